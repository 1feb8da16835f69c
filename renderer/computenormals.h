#pragma once

#include <QVector3D>

#include <cstdint>
#include <vector>

// Vertex normals of an indexed triangle list: each vertex gets the unit-length
// sum of the unit normals of the whole triangles that use it.
// Throws std::out_of_range for an index outside positions.
void computeNormals(const std::vector<QVector3D>& positions,
                    const std::vector<std::uint32_t>& indices,
                    std::vector<QVector3D>& normals);
