/*
 * Gives the scene graph its recursive walks: setMaterial(), initializeTree() and releaseTree()
 * each act on the node first and then on each child in order.
 */
#include "rendernode.h"

#include "material.h"

#include <utility>

RenderNode::RenderNode() = default;

RenderNode::~RenderNode() = default;

void RenderNode::initialize()
{
}

void RenderNode::releaseGlObjects()
{
}

void RenderNode::setMaterial(std::shared_ptr<Material> newMaterial)
{
    // Children get the same shared_ptr, so the subtree shares one Material object.
    material = std::move(newMaterial);
    for (RenderNode* child : children)
        child->setMaterial(material);
}

void RenderNode::initializeTree()
{
    initialize();
    for (RenderNode* child : children)
        child->initializeTree();
}

void RenderNode::releaseTree()
{
    releaseGlObjects();
    for (RenderNode* child : children)
        child->releaseTree();
}
