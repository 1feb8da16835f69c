#pragma once

#include "geometrynode.h"

#include <QVector3D>

#include <vector>

// A geometry node drawing triangles from arrays it owns. Fill the arrays,
// then call describe() before initialize().
struct TestGeometry : GeometryNode
{
    TestGeometry() { drawMode = GL_TRIANGLES; }

    // Appends the rectangle [x0, x1] x [y0, y1] at depth z as two indexed
    // triangles with one colour and one normal.
    void addQuad(float x0, float y0, float x1, float y1, float z, const QVector3D& colour,
                 const QVector3D& normal = QVector3D(0, 0, 1))
    {
        const auto first = static_cast<GLushort>(positions.size());
        positions.insert(positions.end(), {QVector3D(x0, y0, z), QVector3D(x1, y0, z),
                                           QVector3D(x1, y1, z), QVector3D(x0, y1, z)});
        colours.insert(colours.end(), 4, colour);
        normals.insert(normals.end(), 4, normal);
        for (GLushort corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<GLushort>(first + corner));
    }

    void describe(bool withNormals, bool indexed)
    {
        vertexData.data = positions.data();
        vertexData.count = static_cast<int>(positions.size());
        colorData.data = colours.data();
        colorData.count = static_cast<int>(colours.size());
        if (withNormals) {
            normalData.data = normals.data();
            normalData.count = static_cast<int>(normals.size());
        }
        if (indexed) {
            indexData.data = indices.data();
            indexData.count = static_cast<int>(indices.size());
            indexData.elementSize = sizeof(GLushort);
            indexData.type = GL_UNSIGNED_SHORT;
        }
    }

    std::vector<QVector3D> positions;
    std::vector<QVector3D> colours;
    std::vector<QVector3D> normals;
    std::vector<GLushort> indices;
};
