#pragma once

#include "quadnode2.h"
#include "transformnode.h"

#include <array>
#include <memory>

// The object box: six owned faces closing the cube -1..1, normals outwards.
class CoordBoxNode2 final : public TransformNode
{
public:
    CoordBoxNode2();
    ~CoordBoxNode2();

    std::array<std::unique_ptr<QuadNode2>, 6> faces;
};
