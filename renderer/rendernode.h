#pragma once

#include <QMatrix4x4>

#include <memory>
#include <vector>

class Camera;
class Material;

// Abstract node of a preview's scene graph. Children are not owned.
class RenderNode
{
public:
    RenderNode();
    virtual ~RenderNode();

    RenderNode(const RenderNode&) = delete;
    RenderNode& operator=(const RenderNode&) = delete;

    virtual void render(const Camera& camera, QMatrix4x4 parent) = 0;
    virtual void draw(const Camera& camera, QMatrix4x4 world) = 0;
    virtual void initialize();
    // Frees the node's GL objects, with the context they were made in current;
    // a later initialize() makes them again. Does nothing here.
    virtual void releaseGlObjects();

    // Gives this node and its present subtree one material.
    void setMaterial(std::shared_ptr<Material> material);
    // Pre-order initialize() over the subtree.
    void initializeTree();
    // Pre-order releaseGlObjects() over the subtree.
    void releaseTree();

    std::shared_ptr<Material> material;
    std::vector<RenderNode*> children;
    bool visible = true;
};
