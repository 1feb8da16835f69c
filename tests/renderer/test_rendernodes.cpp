/*
 * Checks the render tree: TransformNode composes the parent matrix with translation, rotation and
 * scale, initializeTree visits nodes in pre-order, setMaterial reaches the subtree present at the
 * time, and invisible nodes skip their subtree. RecordingNode appends its name to a shared log on
 * draw and initialize, so the log shows order, while the GL tests draw TestGeometry into a 64 by
 * 64 offscreen image and read pixels back. renderFrame clears to black and renders with a default
 * Camera and an identity parent. The last tests follow buffer and vertex-array lifetime,
 * destruction with no context current, and re-initialization in a second, non-sharing context.
 */
#include "camera.h"
#include "material.h"
#include "transformnode.h"

#include "gltestcontext.h"
#include "mathcompare.h"
#include "testgeometry.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLVertexArrayObject>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what the tree does to it.
struct RecordingNode : TransformNode
{
    // log is not owned; it must outlive the node.
    RecordingNode(std::string name, std::vector<std::string>* log)
        : name(std::move(name)), log(log)
    {
    }
    // Records the world matrix the tree hands down, so tests can check how it was composed.
    void draw(const Camera&, QMatrix4x4 world) override
    {
        log->push_back(name);
        lastWorld = world;
    }
    void initialize() override { log->push_back(name); }

    std::string name;
    std::vector<std::string>* log;
    QMatrix4x4 lastWorld;
};

// root -> A -> A1, root -> B
struct Tree
{
    // children point at this object's own members, so a copied Tree would still point into the
    // original.
    Tree()
    {
        root.children = {&a, &b};
        a.children = {&a1};
    }
    // Declared before the nodes, so the log is built first and destroyed last.
    std::vector<std::string> log;
    RecordingNode root{"root", &log};
    RecordingNode a{"A", &log};
    RecordingNode a1{"A1", &log};
    RecordingNode b{"B", &log};
};

const QVector3D red(1, 0, 0);
const QVector3D green(0, 1, 0);

} // namespace

class TestRenderNodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void worldIsParentTimesTranslationRotationScale();
    void initializeTreeIsPreOrder();
    void setMaterialCoversPresentSubtree();
    void hiddenSubtreeIsNotDrawn();

    void drawsPlainTriangle();
    void drawsIndexedThroughParentTransform();
    void releasesGlObjects();
    void releaseWithoutContext();
    void initializeInAnotherContext();

private:
    // Clears the framebuffer to black, renders root through a default camera.
    QImage renderFrame(RenderNode& root);
    std::shared_ptr<Material> builtDefaultMaterial();

    std::unique_ptr<GlTestContext> m_gl;
};

void TestRenderNodes::initTestCase()
{
    // At 64 by 64, an NDC coordinate x maps to pixel column (x + 1) * 32 and y to row (1 - y) *
    // 32.
    m_gl = std::make_unique<GlTestContext>(QSize(64, 64));
    QVERIFY2(m_gl->isValid(), qPrintable(m_gl->errorString()));
}

void TestRenderNodes::cleanupTestCase()
{
    m_gl.reset();
}

QImage TestRenderNodes::renderFrame(RenderNode& root)
{
    m_gl->makeCurrent();
    QOpenGLFunctions* gl = m_gl->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    root.render(Camera(), QMatrix4x4());
    return m_gl->image();
}

// build runs with the context current, as Material needs.
std::shared_ptr<Material> TestRenderNodes::builtDefaultMaterial()
{
    m_gl->makeCurrent();
    auto material = std::make_shared<Material>();
    material->build();
    return material;
}

void TestRenderNodes::worldIsParentTimesTranslationRotationScale()
{
    std::vector<std::string> log;
    RecordingNode node("node", &log);
    // World is parent * T * R * S: (1, 0, 0) scales to (0.5, 0, 0), turning 90 degrees about y
    // gives (0, 0, -0.5), and translating gives (0, 0, -3.5).
    node.translationMatrix.translate(QVector3D(0, 0, -3));
    node.rotationMatrix.rotate(QQuaternion::fromAxisAndAngle(0, 1, 0, 90));
    node.scaleMatrix.scale(QVector3D(0.5f, 0.5f, 0.5f));
    TransformNode passThrough;
    RecordingNode leaf("leaf", &log);
    node.children = {&passThrough};
    passThrough.children = {&leaf};

    node.render(Camera(), QMatrix4x4());
    QVERIFY(fuzzyEqual(node.lastWorld.map(QVector3D(1, 0, 0)), QVector3D(0, 0, -3.5f)));
    // An identity transform node hands its parent's matrix on unchanged.
    QCOMPARE(leaf.lastWorld, node.lastWorld);

    QMatrix4x4 parent;
    parent.translate(1, 2, 0);
    // The parent matrix is applied last: the same point lands at (1, 2, -3.5).
    node.render(Camera(), parent);
    QVERIFY(fuzzyEqual(node.lastWorld.map(QVector3D(1, 0, 0)), QVector3D(1, 2, -3.5f)));
    // passThrough is a plain TransformNode and logs nothing, so each render contributes node then
    // leaf.
    QCOMPARE(log, (std::vector<std::string>{"node", "leaf", "node", "leaf"}));
}

void TestRenderNodes::initializeTreeIsPreOrder()
{
    Tree tree;
    // Pre-order: each parent before its children, and children in vector order.
    tree.root.initializeTree();
    QCOMPARE(tree.log, (std::vector<std::string>{"root", "A", "A1", "B"}));
}

void TestRenderNodes::setMaterialCoversPresentSubtree()
{
    Tree tree;
    auto material = std::make_shared<Material>();
    tree.root.setMaterial(material);
    for (RenderNode* node : {&tree.root, &tree.a, &tree.a1, &tree.b})
        QCOMPARE(node->material, material);
    // Five owners, the local one plus one per node, show that each node stores its own shared_ptr.
    QCOMPARE(material.use_count(), 5L);

    // A child added after setMaterial gets no material; propagation is not remembered.
    RecordingNode late("late", &tree.log);
    tree.b.children.push_back(&late);
    QVERIFY(!late.material);

    auto other = std::make_shared<Material>();
    // Setting a material on A replaces it for A's subtree only; the root keeps the first one.
    tree.a.setMaterial(other);
    QCOMPARE(tree.a1.material, other);
    QCOMPARE(tree.root.material, material);
}

void TestRenderNodes::hiddenSubtreeIsNotDrawn()
{
    Tree tree;
    tree.root.render(Camera(), QMatrix4x4());
    QCOMPARE(tree.log, (std::vector<std::string>{"root", "A", "A1", "B"}));

    tree.log.clear();
    // Hiding A drops A and A1; hiding the root drops everything, itself included.
    tree.a.visible = false;
    tree.root.render(Camera(), QMatrix4x4());
    QCOMPARE(tree.log, (std::vector<std::string>{"root", "B"}));

    tree.log.clear();
    tree.root.visible = false;
    tree.root.render(Camera(), QMatrix4x4());
    QVERIFY(tree.log.empty());
}

void TestRenderNodes::drawsPlainTriangle()
{
    TestGeometry node;
    // The expected pixels treat these positions as NDC: pixel (16, 48) is (-0.5, -0.5), inside
    // since x + y < 0, while (48, 16) is (0.5, 0.5), outside.
    node.positions = {QVector3D(-0.8f, -0.8f, 0), QVector3D(0.8f, -0.8f, 0),
                      QVector3D(-0.8f, 0.8f, 0)};
    node.colours.assign(3, red);
    // The asserts below show the first flag asks for normals and the second for indices; with
    // neither, only vertex, colour and vertex-array objects exist.
    node.describe(false, false);
    node.setMaterial(builtDefaultMaterial());
    node.initialize();

    QVERIFY(node.vertexBuffer && node.colorBuffer && node.vertexArray);
    QVERIFY(!node.normalBuffer && !node.indexBuffer);

    const QImage frame = renderFrame(node);
    // Lower-left half of the image is the triangle (GL's y points up).
    QCOMPARE(frame.pixelColor(16, 48), QColor(Qt::red));
    QCOMPARE(frame.pixelColor(8, 20), QColor(Qt::red));
    QCOMPARE(frame.pixelColor(48, 16), QColor(Qt::black));
    QCOMPARE(frame.pixelColor(60, 60), QColor(Qt::black));
    QCOMPARE(m_gl->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void TestRenderNodes::drawsIndexedThroughParentTransform()
{
    // A unit quad made of two indexed triangles; drawn without its indices
    // the four vertices would make only the first triangle.
    TestGeometry quad;
    quad.addQuad(0, 0, 1, 1, 0, green);
    quad.describe(false, true);
    quad.setMaterial(builtDefaultMaterial());
    quad.initialize();
    QVERIFY(quad.indexBuffer && !quad.normalBuffer);

    // Parent moves it to the upper-right quadrant at half size.
    TransformNode parent;
    // Scale is applied before translation: x in [0, 1] becomes [0, 0.5] and then [0.25, 0.75].
    parent.translationMatrix.translate(QVector3D(0.25f, 0.25f, 0));
    parent.scaleMatrix.scale(QVector3D(0.5f, 0.5f, 1));
    parent.children = {&quad};

    const QImage frame = renderFrame(parent);
    // Quad covers x, y in [0.25, 0.75]: pixels 40..56 across, 8..24 down.
    QCOMPARE(frame.pixelColor(52, 20), QColor(Qt::green));   // first triangle
    QCOMPARE(frame.pixelColor(44, 12), QColor(Qt::green));   // second triangle
    QCOMPARE(frame.pixelColor(32, 32), QColor(Qt::black));
    QCOMPARE(frame.pixelColor(48, 48), QColor(Qt::black));
    QCOMPARE(frame.pixelColor(60, 4), QColor(Qt::black));
}

void TestRenderNodes::releasesGlObjects()
{
    auto node = std::make_unique<TestGeometry>();
    node->addQuad(-1, -1, 1, 1, 0, red);
    node->describe(true, true);
    node->setMaterial(builtDefaultMaterial());
    node->initialize();
    QVERIFY(node->vertexBuffer && node->vertexArray);
    // Initialising again in the same context replaces the buffers and keeps
    // the vertex array.
    QOpenGLVertexArrayObject* const array = node->vertexArray;
    // The buffer id is kept so that after re-initialization the old buffer can be shown to be
    // deleted.
    const GLuint firstBuffer = node->vertexBuffer->bufferId();
    node->initialize();
    QCOMPARE(node->vertexArray, array);
    QVERIFY(node->vertexBuffer && node->colorBuffer && node->normalBuffer && node->indexBuffer);

    QOpenGLExtraFunctions* gl = m_gl->context()->extraFunctions();
    const std::vector<GLuint> buffers = {node->vertexBuffer->bufferId(),
                                         node->colorBuffer->bufferId(),
                                         node->normalBuffer->bufferId(),
                                         node->indexBuffer->bufferId()};
    // The first upload's buffer is gone (unless its name was handed out again).
    if (std::find(buffers.begin(), buffers.end(), firstBuffer) == buffers.end())
        QVERIFY(!gl->glIsBuffer(firstBuffer));
    const GLuint vertexArray = node->vertexArray->objectId();
    for (GLuint buffer : buffers)
        QVERIFY(gl->glIsBuffer(buffer));
    QVERIFY(gl->glIsVertexArray(vertexArray));

    // Destroying the node deletes all four buffers and its vertex array in the current context.
    node.reset();
    for (GLuint buffer : buffers)
        QVERIFY(!gl->glIsBuffer(buffer));
    QVERIFY(!gl->glIsVertexArray(vertexArray));
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
}

void TestRenderNodes::releaseWithoutContext()
{
    auto material = builtDefaultMaterial();
    auto node = std::make_unique<TestGeometry>();
    node->addQuad(-1, -1, 1, 1, 0, red);
    node->describe(true, true);
    node->setMaterial(material);
    node->initialize();

    // A node without material still gets its buffers.
    TestGeometry bare;
    // A node without a material still gets its buffers.
    bare.addQuad(-1, -1, 1, 1, 0, red);
    bare.describe(false, false);
    bare.initialize();
    QVERIFY(bare.vertexBuffer && bare.colorBuffer && bare.vertexArray);

    // Deleting node and material with no context current makes none current
    // and spoils nothing: the context still draws afterwards.
    m_gl->doneCurrent();
    QVERIFY(!QOpenGLContext::currentContext());
    node.reset();
    material.reset();
    QVERIFY(!QOpenGLContext::currentContext());

    // Drawing after the context-free deletions shows the context was left intact.
    TestGeometry again;
    again.addQuad(-1, -1, 1, 1, 0, green);
    again.describe(false, true);
    again.setMaterial(builtDefaultMaterial());
    again.initialize();
    QCOMPARE(renderFrame(again).pixelColor(32, 32), QColor(Qt::green));
}

void TestRenderNodes::initializeInAnotherContext()
{
    // Set up again in an unrelated context, as after a preview moved to
    // another window: the first context's vertex array is of no use there.
    std::unique_ptr<GlTestContext> other;
    // other is declared before node, so node is destroyed while the second context still exists.
    TestGeometry node;
    node.addQuad(-1, -1, 1, 1, 0, green);
    node.describe(false, true);
    node.setMaterial(builtDefaultMaterial());
    node.initialize();
    QVERIFY(node.vertexArray);

    // From here the test expects other to be current: the new material, the second initialize and
    // the render all run in it.
    other = std::make_unique<GlTestContext>(QSize(64, 64));
    QVERIFY2(other->isValid(), qPrintable(other->errorString()));
    QVERIFY(!QOpenGLContext::areSharing(other->context(), m_gl->context()));
    auto material = std::make_shared<Material>();
    material->build();
    // The first material belongs to the first context, which does not share with other, so a new
    // one is built.
    node.setMaterial(material);
    node.initialize();
    QVERIFY(node.vertexArray);
    // The vertex array must now be a name valid in other's context, not the one left from the
    // first context.
    QVERIFY(other->context()->extraFunctions()->glIsVertexArray(node.vertexArray->objectId()));

    QOpenGLFunctions* gl = other->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    node.render(Camera(), QMatrix4x4());
    QCOMPARE(other->image().pixelColor(32, 32), QColor(Qt::green));
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
}

QTEST_MAIN(TestRenderNodes)
#include "test_rendernodes.moc"
