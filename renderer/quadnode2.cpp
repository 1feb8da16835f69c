/*
 * Fills one square face with grey vertices and two triangles, derives normals from them with
 * computeNormals(), then describes all four arrays for upload by GeometryNode.
 */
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
    // Both triangles face +z, e.g. (0, 2, 1) has a cross product of z 4, so every vertex normal
    // comes out (0, 0, 1).
    computeNormals(positions, indices, normals);
    fillDescriptors();
}

QuadNode2::~QuadNode2() = default;

void QuadNode2::fillDescriptors()
{
    describeArray(vertexData, positions);
    describeArray(colorData, colors);
    describeArray(indexData, indices, GL_UNSIGNED_INT);
    describeArray(normalData, normals);
}
