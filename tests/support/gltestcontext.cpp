/*
 * Gives tests an offscreen OpenGL 4.3 core context that renders into a framebuffer object, and
 * reports the first failing set-up step as text instead of failing hard. The constructor goes
 * surface, context, current, version check, framebuffer, then binds the framebuffer. It stops at
 * the first failure and leaves the later pointers null, which isValid, makeCurrent, image and the
 * destructor all allow for. makeCurrent is the one place that binds the framebuffer and sets the
 * viewport, and image() calls it again when another context is current.
 */
#include "gltestcontext.h"

#include "gldriverpin.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QOpenGLFunctions>

GlTestContext::GlTestContext(const QSize& size, int samples)
    : m_size(size)
{
    // One format for both the surface and the context, so that the context can be made current on
    // that surface.
    const QSurfaceFormat format = requestedFormat();

    m_surface = new QOffscreenSurface;
    m_surface->setFormat(format);
    m_surface->create();
    if (!m_surface->isValid()) {
        m_error = QStringLiteral("offscreen surface could not be created");
        return;
    }

    m_context = new QOpenGLContext;
    m_context->setFormat(format);
    if (!m_context->create()) {
        m_error = QStringLiteral("OpenGL context could not be created");
        return;
    }
    if (!m_context->makeCurrent(m_surface)) {
        m_error = QStringLiteral("OpenGL context could not be made current");
        return;
    }
    keepGlDriversLoaded();
    const QSurfaceFormat actual = m_context->format();
    // The context may give a lower version than requested, so its actual format is checked. The
    // pairs compare major first, then minor: (4, 2) is below (4, 3).
    if (actual.version() < qMakePair(4, 3)) {
        m_error = QStringLiteral("OpenGL 4.3 not available (got %1.%2)")
                      .arg(actual.majorVersion())
                      .arg(actual.minorVersion());
        return;
    }

    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    // With 0 samples the framebuffer is not multisampled.
    fboFormat.setSamples(samples);
    m_framebuffer = new QOpenGLFramebufferObject(m_size, fboFormat);
    if (!m_framebuffer->isValid()) {
        m_error = QStringLiteral("framebuffer object is incomplete");
        return;
    }
    // Without this bind, drawing would go to the surface's default framebuffer instead of the
    // object.
    makeCurrent();
}

GlTestContext::~GlTestContext()
{
    // The framebuffer is deleted first, with its own context current, then the context, then the
    // surface that the context was current on.
    if (m_framebuffer) {
        // The framebuffer's GL object goes with its own context.
        if (m_context && m_context->isValid())
            m_context->makeCurrent(m_surface);
        delete m_framebuffer;
    }
    if (m_context) {
        m_context->doneCurrent();
        delete m_context;
    }
    delete m_surface;
}

QSurfaceFormat GlTestContext::requestedFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

bool GlTestContext::isValid() const
{
    return m_error.isEmpty() && m_framebuffer && m_framebuffer->isValid();
}

QString GlTestContext::errorString() const
{
    return m_error;
}

QOpenGLContext* GlTestContext::context() const
{
    return m_context;
}

QOffscreenSurface* GlTestContext::surface() const
{
    return m_surface;
}

QOpenGLFramebufferObject* GlTestContext::framebuffer() const
{
    return m_framebuffer;
}

QOpenGLFunctions* GlTestContext::functions() const
{
    return m_context ? m_context->functions() : nullptr;
}

QSize GlTestContext::size() const
{
    return m_size;
}

bool GlTestContext::makeCurrent()
{
    // Fails when the constructor stopped before a valid context existed.
    if (!m_context || !m_context->isValid() || !m_context->makeCurrent(m_surface))
        return false;
    if (m_framebuffer) {
        m_framebuffer->bind();
        m_context->functions()->glViewport(0, 0, m_size.width(), m_size.height());
    }
    return true;
}

void GlTestContext::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

QImage GlTestContext::image()
{
    if (!m_framebuffer)
        return QImage();
    // Switches only when another context, or none, is current. If that switch fails, the result is
    // a null image.
    if (QOpenGLContext::currentContext() != m_context && !makeCurrent())
        return QImage();
    // Waits for queued drawing to finish before the contents are copied out.
    m_context->functions()->glFinish();
    return m_framebuffer->toImage();
}

QColor GlTestContext::pixel(int x, int y)
{
    const QImage frame = image();
    // Out of range, or a null frame, gives an invalid QColor, which compares unequal to any real
    // colour.
    if (!frame.valid(x, y))
        return QColor();
    return QColor::fromRgba(frame.pixel(x, y));
}
