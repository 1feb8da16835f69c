#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions;

// An OpenGL 4.3 core context on an offscreen surface, made current on
// construction, with a framebuffer object (colour plus depth/stencil) bound
// as the render target. Needs a QGuiApplication and a platform with OpenGL
// (xcb under Xvfb; Qt's "offscreen" platform has none here).
//
//   GlTestContext gl(QSize(64, 64));
//   QVERIFY2(gl.isValid(), qPrintable(gl.errorString()));
//   ... draw ...
//   QCOMPARE(gl.pixel(32, 32), QColor(Qt::red));
class GlTestContext
{
public:
    // samples > 0 gives a multisampled framebuffer (resolved when read back).
    explicit GlTestContext(const QSize& size = QSize(64, 64), int samples = 0);
    ~GlTestContext();

    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // The format asked for: OpenGL 4.3 core profile, 24-bit depth, 8-bit stencil.
    static QSurfaceFormat requestedFormat();

    // True when the context, the surface and the framebuffer were all made.
    bool isValid() const;
    QString errorString() const;

    QOpenGLContext* context() const;
    QOffscreenSurface* surface() const;
    QOpenGLFramebufferObject* framebuffer() const;
    // The context's functions; valid while the context exists.
    QOpenGLFunctions* functions() const;
    QSize size() const;

    // Makes the context current and binds the framebuffer with a viewport
    // over all of it. Returns false if the context cannot be made current.
    bool makeCurrent();
    // Leaves no context current (to test code that runs without one).
    void doneCurrent();

    // Framebuffer contents, top row first (as a widget would show them).
    // Makes the context current if needed.
    QImage image();
    // One pixel in image coordinates (y grows downwards), alpha included.
    QColor pixel(int x, int y);

private:
    QSize m_size;
    QString m_error;
    QOffscreenSurface* m_surface = nullptr;
    QOpenGLContext* m_context = nullptr;
    QOpenGLFramebufferObject* m_framebuffer = nullptr;
};
