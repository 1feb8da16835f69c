// The scene's materials and node tree, its start-up pose and setObject.
#include "basic3dscene.h"
#include "gltestcontext.h"
#include "material.h"
#include "mathcompare.h"

#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QtTest>

#include <stdexcept>

namespace {

// Matrices are compared element by element within 1e-6 using the helper from mathcompare.h.
#define COMPARE_MATRIX(actual, expected) VERIFY_NEAR_TOL(actual, expected, 1e-6f)

} // namespace

class TestSceneTree : public QObject
{
    Q_OBJECT

private slots:
    void constructionTree();
    void setObjectPose_data();
    void setObjectPose();
    void initializeSetsStartUpPose();
    void setObjectBeforeAndAfterInitialize();
    void materialsBuildInKeyOrder();
};

// Only construction is exercised: no context exists, so shader paths and the node tree are set
// while nothing is compiled.
void TestSceneTree::constructionTree()
{
    const Basic3dScene scene;

    QStringList keys;
    for (const auto& entry : scene.materials)
        keys << QString::fromStdString(entry.first);
    // Materials are expected to iterate in key order, whatever order they were added in.
    QCOMPARE(keys, (QStringList{"bg", "default", "phong"}));

    const auto& bg = scene.materials.at("bg");
    const auto& def = scene.materials.at("default");
    const auto& phong = scene.materials.at("phong");
    // The background material pairs its own vertex shader with the default fragment shader.
    QCOMPARE(bg->vertexPath, std::string(":/resources/shader/background/bg.vert"));
    QCOMPARE(bg->fragmentPath, std::string(":/resources/shader/default/default.frag"));
    QCOMPARE(def->vertexPath, std::string(":/resources/shader/default/default.vert"));
    QCOMPARE(def->fragmentPath, std::string(":/resources/shader/default/default.frag"));
    QCOMPARE(phong->vertexPath, std::string(":/resources/shader/phong/phong.vert"));
    QCOMPARE(phong->fragmentPath, std::string(":/resources/shader/phong/phong.frag"));
    for (const auto& entry : scene.materials)
        QVERIFY(entry.second->geometryPath.empty());
    // light_dir is declared with location -1 until the program links; after initialize it must be
    // 0 or more.
    QCOMPARE(phong->uniformLocations, (std::map<std::string, int>{{"light_dir", -1}}));
    QVERIFY(bg->uniformLocations.empty());
    QVERIFY(def->uniformLocations.empty());

    // Nodes share the very material objects held in the map, not copies.
    QCOMPARE(scene.background.material, bg);
    QCOMPARE(scene.box.material, phong);
    for (const auto& face : scene.box.faces)
        QCOMPARE(face->material, phong);
    QCOMPARE(scene.grid.material, def);

    // The background is the single root, with box and grid under it; const_cast is needed because
    // the vector holds non-const pointers while scene is const.
    QCOMPARE(scene.background.children,
             (std::vector<RenderNode*>{const_cast<CoordBoxNode2*>(&scene.box),
                                       const_cast<QuadNode*>(&scene.grid)}));
    QVERIFY(scene.grid.children.empty());
    QVERIFY(scene.children.empty());
    QVERIFY(!scene.material);
}

void TestSceneTree::setObjectPose_data()
{
    // Expected pose: the box moves to z = -distance and scales by half of width, height and depth;
    // the grid moves to (0, -height, -distance) and scales by (width, depth / 2, 1); rotation
    // receives pitch, yaw, roll in that order.
    QTest::addColumn<QVector<double>>("args"); // distance, width, height, depth, roll, pitch, yaw
    QTest::addColumn<QMatrix4x4>("boxTranslation");
    QTest::addColumn<QMatrix4x4>("boxScale");
    QTest::addColumn<QMatrix4x4>("boxRotation");
    QTest::addColumn<QMatrix4x4>("gridTranslation");
    QTest::addColumn<QMatrix4x4>("gridScale");

    // E.g. width 0.05 and depth 0.05 give box scale 0.025 and grid scale (0.05, 0.025, 1); the
    // height 0.05 puts the grid at y -0.05.
    QTest::newRow("planner start values")
        << QVector<double>{0.25, 0.05, 0.05, 0.05, 45, 45, 0} << translation(0, 0, -0.25f)
        << scaling(0.025f, 0.025f, 0.025f) << rotation(45, 0, 45)
        << translation(0, -0.05f, -0.25f) << scaling(0.05f, 0.025f, 1);
    QTest::newRow("roll 10, pitch 20, yaw 30")
        << QVector<double>{2, 0.4, 0.6, 0.8, 10, 20, 30} << translation(0, 0, -2)
        << scaling(0.2f, 0.3f, 0.4f) << rotation(20, 30, 10) << translation(0, -0.6f, -2)
        << scaling(0.4f, 0.4f, 1);
}

void TestSceneTree::setObjectPose()
{
    QFETCH(QVector<double>, args);
    QFETCH(QMatrix4x4, boxTranslation);
    QFETCH(QMatrix4x4, boxScale);
    QFETCH(QMatrix4x4, boxRotation);
    QFETCH(QMatrix4x4, gridTranslation);
    QFETCH(QMatrix4x4, gridScale);

    Basic3dScene scene;
    // The face matrices are saved first so that setObject can be shown to leave them untouched.
    QMatrix4x4 faceRotation[6];
    QMatrix4x4 faceTranslation[6];
    for (int k = 0; k < 6; ++k) {
        faceRotation[k] = scene.box.faces[k]->rotationMatrix;
        faceTranslation[k] = scene.box.faces[k]->translationMatrix;
    }

    scene.setObject(args[0], args[1], args[2], args[3], args[4], args[5], args[6]);

    COMPARE_MATRIX(scene.box.translationMatrix, boxTranslation);
    COMPARE_MATRIX(scene.box.scaleMatrix, boxScale);
    COMPARE_MATRIX(scene.box.rotationMatrix, boxRotation);
    COMPARE_MATRIX(scene.grid.translationMatrix, gridTranslation);
    COMPARE_MATRIX(scene.grid.scaleMatrix, gridScale);
    // Only initialize lays the grid down; background and faces never move.
    QVERIFY(scene.grid.rotationMatrix.isIdentity());
    QVERIFY(scene.background.translationMatrix.isIdentity());
    QVERIFY(scene.background.rotationMatrix.isIdentity());
    QVERIFY(scene.background.scaleMatrix.isIdentity());
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(scene.box.faces[k]->rotationMatrix, faceRotation[k]);
        QCOMPARE(scene.box.faces[k]->translationMatrix, faceTranslation[k]);
        QVERIFY(scene.box.faces[k]->scaleMatrix.isIdentity());
    }
}

void TestSceneTree::initializeSetsStartUpPose()
{
    // initialize compiles shaders and creates vertex arrays, so a valid current context is
    // required before it is called.
    GlTestContext gl;
    QVERIFY2(gl.isValid(), qPrintable(gl.errorString()));

    Basic3dScene scene;
    scene.initialize();

    for (const auto& entry : scene.materials) {
        QVERIFY(entry.second->program);
        QVERIFY(entry.second->program->isLinked());
    }
    QVERIFY(scene.materials.at("phong")->uniformLocations.at("light_dir") >= 0);
    QVERIFY(scene.background.vertexArray);
    QVERIFY(scene.grid.vertexArray);
    for (const auto& face : scene.box.faces) {
        QVERIFY(face->vertexArray);
        QVERIFY(face->normalBuffer);
    }

    // Whatever pose was set before, initialize gives the box a fixed start-up pose and gives the
    // grid only rotation(-90, 0, 0).
    COMPARE_MATRIX(scene.box.rotationMatrix, rotation(45, 0, 45));
    COMPARE_MATRIX(scene.box.translationMatrix, translation(0, 0, -3));
    COMPARE_MATRIX(scene.box.scaleMatrix, scaling(0.5f, 0.5f, 0.5f));
    COMPARE_MATRIX(scene.grid.rotationMatrix, rotation(-90, 0, 0));
    QVERIFY(scene.grid.translationMatrix.isIdentity());
    QVERIFY(scene.grid.scaleMatrix.isIdentity());
}

// The order of calls matters: a pose set before initialize is replaced for the box, while the grid
// keeps its translation and scale and gains the start-up rotation.
void TestSceneTree::setObjectBeforeAndAfterInitialize()
{
    GlTestContext gl;
    QVERIFY2(gl.isValid(), qPrintable(gl.errorString()));

    // Before: the box takes the start-up pose; the grid keeps its placement.
    Basic3dScene early;
    early.setObject(2, 0.4, 0.6, 0.8, 10, 20, 30);
    early.initialize();
    COMPARE_MATRIX(early.box.rotationMatrix, rotation(45, 0, 45));
    COMPARE_MATRIX(early.box.translationMatrix, translation(0, 0, -3));
    COMPARE_MATRIX(early.box.scaleMatrix, scaling(0.5f, 0.5f, 0.5f));
    COMPARE_MATRIX(early.grid.translationMatrix, translation(0, -0.6f, -2));
    COMPARE_MATRIX(early.grid.scaleMatrix, scaling(0.4f, 0.4f, 1));
    COMPARE_MATRIX(early.grid.rotationMatrix, rotation(-90, 0, 0));

    // After: the pose is taken at once; the grid keeps its rotation.
    Basic3dScene late;
    late.initialize();
    late.setObject(2, 0.4, 0.6, 0.8, 10, 20, 30);
    COMPARE_MATRIX(late.box.rotationMatrix, rotation(20, 30, 10));
    COMPARE_MATRIX(late.box.translationMatrix, translation(0, 0, -2));
    COMPARE_MATRIX(late.box.scaleMatrix, scaling(0.2f, 0.3f, 0.4f));
    COMPARE_MATRIX(late.grid.rotationMatrix, rotation(-90, 0, 0));
}

// Both replacement materials fail to compile; because building follows key order, "bg" with its
// broken vertex shader fails first, and the message includes the compiler log naming
// undefined_name.
void TestSceneTree::materialsBuildInKeyOrder()
{
    GlTestContext gl;
    QVERIFY2(gl.isValid(), qPrintable(gl.errorString()));

    // "default" is inserted before "bg", but "bg" comes first by key.
    Basic3dScene scene;
    scene.materials["default"] =
        std::make_shared<Material>(":/resources/shader/default/default.vert",
                                   ":/scenetest/broken.frag");
    scene.materials["bg"] = std::make_shared<Material>(":/scenetest/broken.vert");

    try {
        scene.initialize();
        QFAIL("initialize did not throw");
    } catch (const std::runtime_error& error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.startsWith("Vertex Shader compilation failed: "), error.what());
        QVERIFY2(message.contains("undefined_name"), error.what());
    }
    // The build stopped there: nothing after it was touched.
    QVERIFY(!scene.materials.at("default")->vertexShader);
    QVERIFY(!scene.materials.at("phong")->program);
    QVERIFY(!scene.background.vertexArray);
    QVERIFY(scene.box.rotationMatrix.isIdentity());
}

// The application object is needed before GlTestContext can create a context.
QTEST_MAIN(TestSceneTree)
#include "test_scene_tree.moc"
