/*
 * Checks the shader resources and what the phong and background shaders draw. bundleIsCompiledIn
 * opens each shader from the resource bundle and expects a first line of "#version 430 core". The
 * phong rows draw one quad with a given normal, model rotation and scale, then compare the pixel
 * at its projected centre with 255 times the view-space normal's z, clamped at zero. The
 * background test expects the bg shader to cover the whole viewport whatever model and camera
 * matrices are used. render clears to a 0.2 grey and draws the node with an identity parent.
 */
#include "camera.h"
#include "material.h"

#include "gltestcontext.h"
#include "testgeometry.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const char* const phongVert = ":/resources/shader/phong/phong.vert";
const char* const phongFrag = ":/resources/shader/phong/phong.frag";
const char* const bgVert = ":/resources/shader/background/bg.vert";

} // namespace

class TestShaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bundleIsCompiledIn_data();
    void bundleIsCompiledIn();
    void phongGreyIsViewSpaceNormalZ_data();
    void phongGreyIsViewSpaceNormalZ();
    void backgroundFillsViewportWhateverMatrices();

private:
    QImage render(RenderNode& node, const Camera& camera);

    std::unique_ptr<GlTestContext> m_gl;
};

void TestShaders::initTestCase()
{
    m_gl = std::make_unique<GlTestContext>(QSize(64, 64));
    QVERIFY2(m_gl->isValid(), qPrintable(m_gl->errorString()));
}

void TestShaders::cleanupTestCase()
{
    m_gl.reset();
}

QImage TestShaders::render(RenderNode& node, const Camera& camera)
{
    m_gl->makeCurrent();
    QOpenGLFunctions* gl = m_gl->functions();
    // A 0.2 clear is 51 in eight-bit channels, the value the phong test expects beside the face.
    gl->glClearColor(0.2f, 0.2f, 0.2f, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    node.render(camera, QMatrix4x4());
    return m_gl->image();
}

void TestShaders::bundleIsCompiledIn_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : {":/resources/shader/default/default.vert",
                             ":/resources/shader/default/default.frag", bgVert, phongVert,
                             phongFrag})
        QTest::newRow(path) << path;
}

void TestShaders::bundleIsCompiledIn()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.exists());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first line must be exactly the version directive, apart from surrounding whitespace.
    QCOMPARE(file.readLine().trimmed(), QByteArray("#version 430 core"));
}

void TestShaders::phongGreyIsViewSpaceNormalZ_data()
{
    QTest::addColumn<QVector3D>("normal");
    QTest::addColumn<QMatrix4x4>("rotation");
    QTest::addColumn<QVector3D>("scale");
    QTest::addColumn<QVector3D>("colour");
    QTest::addColumn<int>("grey");

    const QMatrix4x4 none;
    const QVector3D unit(1, 1, 1);
    const QVector3D white(1, 1, 1);
    QMatrix4x4 tilted;
    tilted.rotate(60, 1, 0, 0);

    // Expected greys are 255 * max(0, z): z 0.8 gives 204, a normal of (0, 0, 3) still gives 255
    // after normalising, negative z clamps to 0, and a 60-degree tilt gives 255 * cos 60 = 127.5,
    // rounded to 128.
    QTest::newRow("facing the light") << QVector3D(0, 0, 1) << none << unit << white << 255;
    QTest::newRow("slanted") << QVector3D(0, 0.6f, 0.8f) << none << unit << white << 204;
    QTest::newRow("vertex colour ignored")
        << QVector3D(0, 0.6f, 0.8f) << none << unit << QVector3D(1, 0, 0) << 204;
    QTest::newRow("unnormalised normal") << QVector3D(0, 0, 3) << none << unit << white << 255;
    QTest::newRow("perpendicular") << QVector3D(1, 0, 0) << none << unit << white << 0;
    QTest::newRow("turned away") << QVector3D(0, -0.6f, -0.8f) << none << unit << white << 0;
    QTest::newRow("rotated by model") << QVector3D(0, 0, 1) << tilted << unit << white << 128;
    // Non-uniform scale: the inverse transpose tilts the normal towards z.
    QTest::newRow("stretched in y")
        << QVector3D(0, 0.6f, 0.8f) << none << QVector3D(1, 2, 1) << white
        << int(std::lround(255 * 0.8 / std::sqrt(0.09 + 0.64)));
}

void TestShaders::phongGreyIsViewSpaceNormalZ()
{
    QFETCH(QVector3D, normal);
    QFETCH(QMatrix4x4, rotation);
    QFETCH(QVector3D, scale);
    QFETCH(QVector3D, colour);
    QFETCH(int, grey);

    m_gl->makeCurrent();
    auto material = std::make_shared<Material>(phongVert, phongFrag);
    material->addUniforms({"light_dir"});
    material->build();
    material->bind();
    material->setUniform("light_dir", QVector3D(0, 0, 1));
    material->release();

    // A small quad off-centre, in front of a camera at the origin: the grey
    // level does not depend on where the face lies.
    TestGeometry quad;
    // The quad's vertex colour is passed through so the colour-ignored row can show it has no
    // effect on the grey.
    quad.addQuad(-0.25f, -0.25f, 0.25f, 0.25f, 0, colour, normal);
    quad.describe(true, true);
    quad.translationMatrix.translate(QVector3D(0.3f, 0.2f, -2));
    quad.rotationMatrix = rotation;
    quad.scaleMatrix.scale(scale);
    quad.setMaterial(material);
    quad.initialize();

    // The camera sits at the origin, looking down -z with y up; the quad centre is placed at (0.3,
    // 0.2, -2) in front of it.
    const Camera camera(QVector3D(), QVector3D(0, 0, -1), QVector3D(0, 1, 0), 0.008, 640,
                        640, 2.2e-5);
    const QImage frame = render(quad, camera);
    // Projected centre of the quad in image pixels.
    const QVector3D ndc = camera.projectionMatrix.map(QVector3D(0.3f, 0.2f, -2));
    // NDC to pixels as in the 64 by 64 image; y is flipped because image rows run downwards.
    const int x = int((ndc.x() + 1) * 32);
    const int y = int((1 - ndc.y()) * 32);
    const QColor pixel = frame.pixelColor(x, y);
    // A margin of 2 absorbs rounding between the shader and the expected value.
    QVERIFY2(qAbs(pixel.red() - grey) <= 2,
             qPrintable(QString("grey %1 at %2,%3, expected %4").arg(pixel.red()).arg(x).arg(y)
                            .arg(grey)));
    // Equal channels show the output is pure grey, even for the red vertex colour.
    QCOMPARE(pixel.green(), pixel.red());
    QCOMPARE(pixel.blue(), pixel.red());
    // Beside the face only the clear colour.
    QCOMPARE(frame.pixelColor(2, 62).red(), 51);
}

void TestShaders::backgroundFillsViewportWhateverMatrices()
{
    m_gl->makeCurrent();
    // Only the vertex shader is given; the fragment shader is the default one.
    auto material = std::make_shared<Material>(bgVert);
    material->build();

    TestGeometry background;
    // Translation, a 0.01 scale and an off-axis camera would move or shrink this quad if the
    // shader applied them; blue at all four corners and the centre shows it fills the viewport
    // regardless.
    background.addQuad(-1, -1, 1, 1, 0.5f, QVector3D(0, 0, 1));
    background.describe(false, true);
    background.translationMatrix.translate(QVector3D(5, -3, 2));
    background.scaleMatrix.scale(0.01f);
    background.setMaterial(material);
    background.initialize();

    Camera camera(QVector3D(1, 2, 3), QVector3D(1, 0, 0), QVector3D(0, 1, 0), 0.05, 100, 50,
                  1e-5);
    const QImage frame = render(background, camera);
    for (const QPoint& p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63),
                            QPoint(32, 32)})
        QCOMPARE(frame.pixelColor(p), QColor(Qt::blue));
}

QTEST_MAIN(TestShaders)
#include "test_shaders.moc"
