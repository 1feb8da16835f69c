#pragma once

#include "geometrynode.h"

#include <QVector3D>

#include <cstdint>
#include <vector>

// Ground grid: a plane with lineCount strips in each direction and one
// highlighted edge strip, all as byte-indexed triangles.
class QuadNode final : public GeometryNode
{
public:
    QuadNode(const QVector3D& highlightColor, int lineCount, double lineWidth,
             const QVector3D& planeColor);
    ~QuadNode();

    std::vector<QVector3D> positions;
    std::vector<QVector3D> colors;
    std::vector<std::uint8_t> indices;

private:
    void fillDescriptors();
};
