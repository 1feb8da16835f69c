#pragma once

#include "camera.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QRect>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

class Basic3dScene;

// OpenGL preview: draws its scenes through its camera in the largest centred
// viewport of the camera's aspect ratio.
class Basic3dWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    Basic3dWidget();
    ~Basic3dWidget() override;

    // The context format every preview asks for.
    static QSurfaceFormat surfaceFormat();

    void addScene(std::shared_ptr<Basic3dScene> scene);
    // Copies the camera, recomputes the viewport and schedules a repaint.
    void setCamera(const Camera& camera);

    const Camera& currentCamera() const { return camera; }
    // Letterboxed viewport in logical pixels (scaled to device pixels for GL).
    QRect currentViewport() const { return viewport; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // Frees the scenes' GL objects while their context is still current;
    // the next initializeGL makes them again.
    void releaseSceneGlObjects();
    // Lets go of the scenes with this widget's context current.
    void releaseScenes();

    std::vector<std::shared_ptr<Basic3dScene>> scenes;
    Camera camera;
    QRect viewport;
    QMetaObject::Connection contextConnection;
    bool glObjectsReleased = false;   // the scenes lost their GL objects with a context
};
