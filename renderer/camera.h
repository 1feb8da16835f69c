#pragma once

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

// Pinhole camera of one preview: pose, lens and sensor give the view and
// projection matrices. Plain value type; lengths in metres, angles in degrees.
class Camera
{
public:
    // Defaults only; neither matrix is computed (both stay identities).
    Camera();
    // Complete camera with near plane 0.1 and far plane 10.
    Camera(const QVector3D& position, const QVector3D& direction, const QVector3D& up,
           double focalLength, int widthPx, int heightPx, double pixelSize);

    // Replaces both clipping distances and recomputes the projection only.
    void setClipping(float nearPlane, float farPlane);

    void updateProjection();
    void updateView();

    QVector3D position;
    QQuaternion orientation;        // camera to world
    QMatrix4x4 viewMatrix;          // world to camera
    QMatrix4x4 projectionMatrix;    // camera to clip space
    float principalX = 0.0f;
    float principalY = 0.0f;
    float verticalFov = 45.0f;
    float aspectRatio = 1.0f;
    float nearPlane = 0.1f;
    float farPlane = 10.0f;
};
