#pragma once

#include "rendernode.h"

// Node with its own pose: world = parent x translation x rotation x scale.
class TransformNode : public RenderNode
{
public:
    TransformNode();
    ~TransformNode();

    void render(const Camera& camera, QMatrix4x4 parent) override;
    void draw(const Camera& camera, QMatrix4x4 world) override;
    void initialize() override;

    QMatrix4x4 modelMatrix;
    QMatrix4x4 scaleMatrix;
    QMatrix4x4 translationMatrix;
    QMatrix4x4 rotationMatrix;
};
