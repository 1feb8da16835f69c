#include "backgroundnode.h"

BackgroundNode::BackgroundNode()
{
    // Clip-space corners: the quad fills the viewport whatever the camera.
    positions = {QVector3D(-1.0f, -1.0f, 0.0f), QVector3D(1.0f, -1.0f, 0.0f),
                 QVector3D(-1.0f, 1.0f, 0.0f), QVector3D(1.0f, 1.0f, 0.0f)};
    const QVector3D bottom(0.318f, 0.498f, 0.643f);
    const QVector3D top(0.141f, 0.224f, 0.286f);
    colors = {bottom, bottom, top, top};
    indices = {0, 2, 1, 2, 1, 3};

    describeArray(vertexData, positions);
    describeArray(colorData, colors);
    describeArray(indexData, indices, GL_UNSIGNED_BYTE);
    drawMode = GL_TRIANGLES;
}

BackgroundNode::~BackgroundNode() = default;

void BackgroundNode::draw(const Camera& camera, QMatrix4x4 /*world*/)
{
    // Clear depth as well: the gradient must not be tested against the
    // depth that the previous frame left.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GeometryNode::draw(camera, modelMatrix);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
}
