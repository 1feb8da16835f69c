/*
 * Builds a pinhole camera from pose, focal length and sensor geometry. The full constructor turns
 * a look-at into an orientation quaternion and derives aspect ratio and vertical field of view
 * from the pixel grid. It then fills both matrices. setClipping and updateProjection rebuild the
 * projection; updateView rebuilds the view from position and orientation.
 */
#include "camera.h"

#include <QMatrix3x3>

#include <cmath>

Camera::Camera() = default;

Camera::Camera(const QVector3D& position, const QVector3D& direction, const QVector3D& up,
               double focalLength, int widthPx, int heightPx, double pixelSize)
{
    nearPlane = 0.1f;
    farPlane = 10.0f;
    principalX = 0.0f;
    principalY = 0.0f;
    viewMatrix.setToIdentity();
    projectionMatrix.setToIdentity();

    // The look-at rotation maps world to camera; its transpose is camera to world.
    QMatrix4x4 lookAt;
    lookAt.lookAt(position, position + direction, up);
    orientation = QQuaternion::fromRotationMatrix(lookAt.normalMatrix().transposed());

    // Example: 1920 by 1080 pixels give an aspect ratio of about 1.778.
    aspectRatio = static_cast<float>(double(widthPx) / double(heightPx));

    const float sensorHeight = static_cast<float>(double(heightPx) * pixelSize);
    const float focal = static_cast<float>(focalLength);
    // Example: 1080 pixels of 5e-6 m make a 5.4 mm sensor. With an 8 mm focal length the half
    // angle is atan(0.3375), about 18.65 degrees, so verticalFov is about 37.3 degrees.
    const float halfAngle = std::atan(sensorHeight / (focal + focal));
    verticalFov = static_cast<float>(((double(halfAngle) + double(halfAngle)) * 180.0)
                                     / 3.141592653589793);

    this->position = position;

    updateProjection();
    updateView();
}

void Camera::setClipping(float nearPlane, float farPlane)
{
    this->nearPlane = nearPlane;
    this->farPlane = farPlane;
    updateProjection();
}

void Camera::updateProjection()
{
    projectionMatrix.setToIdentity();
    projectionMatrix.perspective(verticalFov, aspectRatio, nearPlane, farPlane);
    // The principal offsets go into the third column of the projection and shift the image centre
    // in clip space; both are 0 here.
    projectionMatrix(0, 2) = principalX;
    projectionMatrix(1, 2) = principalY;
}

void Camera::updateView()
{
    viewMatrix.setToIdentity();
    viewMatrix.rotate(orientation.conjugated());
    viewMatrix.translate(-position);
}
