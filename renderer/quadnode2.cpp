#include "quadnode2.h"

#include "computenormals.h"

QuadNode2::QuadNode2()
{
    positions = {QVector3D(-1.0f, -1.0f, 0.0f), QVector3D(-1.0f, 1.0f, 0.0f),
                 QVector3D(1.0f, 1.0f, 0.0f), QVector3D(1.0f, -1.0f, 0.0f)};
    colors.assign(positions.size(), QVector3D(0.5f, 0.5f, 0.5f));
    // Both triangles wind counter-clockwise seen from +z.
    indices = {0, 2, 1, 0, 3, 2};
    drawMode = GL_TRIANGLES;
    computeNormals(positions, indices, normals);
    fillDescriptors();
}

QuadNode2::~QuadNode2() = default;

void QuadNode2::fillDescriptors()
{
    if (!positions.empty()) {
        vertexData.data = positions.data();
        vertexData.count = static_cast<int>(positions.size());
        vertexData.elementSize = sizeof(QVector3D);
    }
    if (!colors.empty()) {
        colorData.data = colors.data();
        colorData.count = static_cast<int>(colors.size());
        colorData.elementSize = sizeof(QVector3D);
    }
    if (!indices.empty()) {
        indexData.data = indices.data();
        indexData.count = static_cast<int>(indices.size());
        indexData.elementSize = sizeof(std::uint32_t);
        indexData.type = GL_UNSIGNED_INT;
    }
    if (!normals.empty()) {
        normalData.data = normals.data();
        normalData.count = static_cast<int>(normals.size());
        normalData.elementSize = sizeof(QVector3D);
        normalData.type = GL_FLOAT;
        normalData.tupleSize = 3;
    }
}
