#pragma once

#include "geometrynode.h"

#include <QVector3D>

#include <cstdint>
#include <vector>

// Starts a frame: clears colour, draws a vertical gradient over the whole
// viewport (ignoring the camera), enables depth testing and clears depth.
class BackgroundNode final : public GeometryNode
{
public:
    BackgroundNode();
    ~BackgroundNode();

    void draw(const Camera& camera, QMatrix4x4 world) override;

    std::vector<QVector3D> positions;
    std::vector<QVector3D> colors;
    std::vector<std::uint8_t> indices;
};
