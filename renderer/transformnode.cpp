/*
 * Composes each node's pose onto its parent's in render() and passes the result down; the base
 * draw and initialize do nothing.
 */
#include "transformnode.h"

TransformNode::TransformNode() = default;

TransformNode::~TransformNode() = default;

void TransformNode::render(const Camera& camera, QMatrix4x4 parent)
{
    const QMatrix4x4 world = parent * ((translationMatrix * rotationMatrix) * scaleMatrix);
    // A hidden node skips both its own draw and its whole subtree.
    if (!visible)
        return;
    draw(camera, world);
    for (RenderNode* child : children)
        child->render(camera, world);
}

void TransformNode::draw(const Camera& /*camera*/, QMatrix4x4 /*world*/)
{
}

void TransformNode::initialize()
{
}
