/*
 * Holds one preview's materials and node tree. The constructor creates three named materials and
 * hangs the box and grid under the background node. initialize builds the GL objects and sets a
 * start-up pose. render sets the headlight uniform through prepare, then draws the tree starting
 * from the background. setObject rewrites the box and grid transforms from the object's distance,
 * size and angles without touching GL.
 */
#include "basic3dscene.h"

#include "material.h"

#include <QQuaternion>
#include <QVector3D>

Basic3dScene::Basic3dScene()
    : grid(QVector3D(1.0f, 0.0f, 0.0f), 10, 0.005, QVector3D(0.5f, 0.5f, 0.5f))
{
    materials.emplace("default", std::make_shared<Material>());
    materials.emplace("bg", std::make_shared<Material>(":/resources/shader/background/bg.vert"));
    materials.emplace("phong", std::make_shared<Material>(":/resources/shader/phong/phong.vert",
                                                          ":/resources/shader/phong/phong.frag"));
    // Lists light_dir on the phong material, which prepare sets every frame.
    materials.at("phong")->addUniforms({"light_dir"});

    // Materials before children: "bg" must not reach the box and the grid.
    background.setMaterial(materials.at("bg"));
    box.setMaterial(materials.at("phong"));
    grid.setMaterial(materials.at("default"));

    // The box and grid are children of the background, so they draw after it clears the frame. The
    // pointers refer to members of this scene, which outlive the tree.
    background.children.push_back(&box);
    background.children.push_back(&grid);
}

Basic3dScene::~Basic3dScene() = default;

void Basic3dScene::initialize()
{
    createGlObjects();

    box.rotationMatrix.setToIdentity();
    // Start-up pose: fromEulerAngles takes pitch, yaw, roll, so the box is turned 45 degrees in
    // pitch and 45 in roll, placed 3 units along -z, and scaled by half.
    box.rotationMatrix.rotate(QQuaternion::fromEulerAngles(45.0f, 0.0f, 45.0f));
    box.translationMatrix.setToIdentity();
    box.translationMatrix.translate(QVector3D(0.0f, 0.0f, -3.0f));
    box.scaleMatrix.setToIdentity();
    box.scaleMatrix.scale(QVector3D(0.5f, 0.5f, 0.5f));
    // Lays the grid's xy plane into the world's xz plane, its lines facing up.
    grid.rotationMatrix.setToIdentity();
    grid.rotationMatrix.rotate(QQuaternion::fromEulerAngles(-90.0f, 0.0f, 0.0f));
}

void Basic3dScene::createGlObjects()
{
    // Nodes bind their material while recording attributes: build materials first.
    for (auto& entry : materials)
        entry.second->build();

    background.initialize();
    for (RenderNode* child : background.children)
        child->initializeTree();
}

void Basic3dScene::releaseGlObjects()
{
    // Node objects are freed before the materials' programs, the reverse of the build order in
    // createGlObjects.
    background.releaseTree();
    for (auto& entry : materials)
        entry.second->releaseGlObjects();
}

void Basic3dScene::render(const Camera& camera, QMatrix4x4 parent)
{
    prepare();
    // prepare binds phong and sets light_dir before any node in the tree draws.
    background.render(camera, parent);
}

void Basic3dScene::draw(const Camera& /*camera*/, QMatrix4x4 /*world*/)
{
}

void Basic3dScene::prepare()
{
    // Headlight: view-space direction towards the viewer.
    const std::shared_ptr<Material>& phong = materials.at("phong");
    phong->bind();
    phong->setUniform("light_dir", QVector3D(0.0f, 0.0f, 1.0f));
}

void Basic3dScene::setObject(double distance, double width, double height, double depth,
                             double roll, double pitch, double yaw)
{
    box.translationMatrix.setToIdentity();
    // The distance is applied along -z.
    box.translationMatrix.translate(QVector3D(0.0f, 0.0f, static_cast<float>(-distance)));
    box.scaleMatrix.setToIdentity();
    // Each factor is half the given size. Example: width 0.4 gives an x factor of 0.2.
    box.scaleMatrix.scale(QVector3D(static_cast<float>(width * 0.5),
                                    static_cast<float>(height * 0.5),
                                    static_cast<float>(depth * 0.5)));
    box.rotationMatrix.setToIdentity();
    // fromEulerAngles takes pitch, yaw, roll in that order, so the method's roll, pitch, yaw
    // arguments are reordered here.
    box.rotationMatrix.rotate(QQuaternion::fromEulerAngles(
        static_cast<float>(pitch), static_cast<float>(yaw), static_cast<float>(roll)));

    grid.translationMatrix.setToIdentity();
    // The grid sits one full object height below the box centre, at the same distance along -z.
    grid.translationMatrix.translate(QVector3D(0.0f, static_cast<float>(-height),
                                               static_cast<float>(-distance)));
    grid.scaleMatrix.setToIdentity();
    grid.scaleMatrix.scale(QVector3D(static_cast<float>(width),
                                     static_cast<float>(depth * 0.5), 1.0f));
}
