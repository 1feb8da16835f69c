#pragma once

#include "backgroundnode.h"
#include "coordboxnode2.h"
#include "quadnode.h"
#include "rendernode.h"

#include <map>
#include <memory>
#include <string>

class Material;

// Content of one preview: materials "bg", "default", "phong" and the tree
// background -> (box with six faces, grid).
class Basic3dScene : public RenderNode
{
public:
    Basic3dScene();
    ~Basic3dScene();

    // createGlObjects(), then the start-up pose of box and grid.
    // Needs the widget's GL context current. Throws std::runtime_error.
    void initialize() override;
    // Builds the materials and the nodes' GL objects; moves nothing.
    // Needs the widget's GL context current. Throws std::runtime_error.
    virtual void createGlObjects();
    // Frees the materials' and nodes' GL objects, with the context they were
    // made in current; the scene keeps its pose for createGlObjects().
    void releaseGlObjects() override;
    void render(const Camera& camera, QMatrix4x4 parent) override;
    void draw(const Camera& camera, QMatrix4x4 world) override;
    virtual void prepare();

    // Sizes in metres, angles in degrees. No GL call, no repaint.
    void setObject(double distance, double width, double height, double depth,
                   double roll, double pitch, double yaw);

    std::map<std::string, std::shared_ptr<Material>> materials;
    BackgroundNode background;
    CoordBoxNode2 box;
    QuadNode grid;
};
