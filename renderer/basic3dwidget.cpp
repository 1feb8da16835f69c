#include "basic3dwidget.h"

#include "basic3dscene.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <cstdlib>
#include <exception>
#include <iostream>

Basic3dWidget::Basic3dWidget()
    : QOpenGLWidget(nullptr, Qt::WindowFlags())
{
    setFormat(surfaceFormat());
}

QSurfaceFormat Basic3dWidget::surfaceFormat()
{
    // The shaders are GLSL 4.30 core and draw through vertex arrays.
    QSurfaceFormat format;
    format.setVersion(4, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(16);
    return format;
}

Basic3dWidget::~Basic3dWidget()
{
    // The context is about to go with the QOpenGLWidget part; release the
    // scenes now, inside it, and take no more notice of it.
    QObject::disconnect(contextConnection);
    releaseScenes();
}

void Basic3dWidget::addScene(std::shared_ptr<Basic3dScene> scene)
{
    scenes.push_back(std::move(scene));
}

void Basic3dWidget::setCamera(const Camera& camera)
{
    this->camera = camera;
    resizeGL(width(), height());
    update();
}

void Basic3dWidget::initializeGL()
{
    QObject::disconnect(contextConnection);
    // Qt replaces the context when the widget moves to another window.
    contextConnection = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                                &Basic3dWidget::releaseSceneGlObjects);

    // A replacement context gets the GL objects back, not the start-up pose.
    const bool recreating = glObjectsReleased;
    glObjectsReleased = false;

    // Set-up failures must not unwind through the toolkit's event loop.
    try {
        initializeOpenGLFunctions();
        for (const auto& scene : scenes) {
            if (recreating)
                scene->createGlObjects();
            else
                scene->initialize();
            for (RenderNode* node : scene->children)
                node->initializeTree();
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        std::exit(EXIT_FAILURE);
    }

    // Qt sends no resize after replacing the context: keep the letterbox.
    if (recreating)
        resizeGL(width(), height());
    else
        viewport = QRect(0, 0, width(), height());
}

void Basic3dWidget::resizeGL(int w, int h)
{
    const double a = camera.aspectRatio;
    const double width = w;
    const double height = h;
    if (width / height > a) {
        viewport = QRect(static_cast<int>((width - height * a) * 0.5), 0,
                         static_cast<int>(height * a), h);
    } else {
        viewport = QRect(0, static_cast<int>((height - width / a) * 0.5), w,
                         static_cast<int>(width / a));
    }
}

void Basic3dWidget::paintGL()
{
    // The viewport is in logical pixels; the framebuffer counts device pixels.
    const qreal ratio = devicePixelRatioF();
    glViewport(qRound(viewport.x() * ratio), qRound(viewport.y() * ratio),
               qRound(viewport.width() * ratio), qRound(viewport.height() * ratio));

    const QMatrix4x4 parent;
    for (const auto& scene : scenes)
        scene->render(camera, parent);
}

void Basic3dWidget::releaseSceneGlObjects()
{
    glObjectsReleased = true;
    if (scenes.empty())
        return;
    makeCurrent();
    for (const auto& scene : scenes)
        scene->releaseTree();
    doneCurrent();
}

void Basic3dWidget::releaseScenes()
{
    if (scenes.empty())
        return;
    // Buffers, vertex arrays and programs are freed in the context they were
    // made in. makeCurrent() does nothing before the first initialisation.
    makeCurrent();
    for (auto& scene : scenes)
        scene.reset();
    scenes.clear();
    doneCurrent();
}
