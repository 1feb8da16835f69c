#pragma once

#include "geometrynode.h"

#include <QVector3D>

#include <cstdint>
#include <vector>

// One lit face of the object box: a 2 x 2 square in the local xy plane,
// normals along +z.
class QuadNode2 final : public GeometryNode
{
public:
    QuadNode2();
    ~QuadNode2();

    std::vector<QVector3D> positions;
    std::vector<QVector3D> colors;
    std::vector<QVector3D> normals;
    std::vector<std::uint32_t> indices;

private:
    void fillDescriptors();
};
