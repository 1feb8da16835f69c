#pragma once

#include "camera.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QRect>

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

    void addScene(std::shared_ptr<Basic3dScene> scene);
    // Copies the camera, recomputes the viewport and schedules a repaint.
    void setCamera(const Camera& camera);

    const Camera& currentCamera() const { return camera; }
    QRect currentViewport() const { return viewport; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    std::vector<std::shared_ptr<Basic3dScene>> scenes;
    Camera camera;
    QRect viewport;
};
