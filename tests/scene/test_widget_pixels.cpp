// What a shown preview draws: gradient, letterbox bands, the lit box, the
// grid's highlight strip, read back from the widget's framebuffer.
#include "basic3dscene.h"
#include "basic3dwidget.h"
#include "gldriverpin.h"

#include <QtTest>

#include <memory>

namespace {

const QVector3D gradientBottom(0.318f, 0.498f, 0.643f);
const QVector3D gradientTop(0.141f, 0.224f, 0.286f);

Camera camera(const QVector3D& position, const QVector3D& direction, const QVector3D& up)
{
    return Camera(position, direction, up, 0.008, 2560, 1920, 2.2e-6);
}

Camera lookingAhead()
{
    return camera(QVector3D(0, 0, 0), QVector3D(0, 0, -1), QVector3D(0, 1, 0));
}

// Beyond the start-up box and grid, looking away from them: nothing in view.
Camera lookingBack()
{
    return camera(QVector3D(0, 0, 5), QVector3D(0, 0, 1), QVector3D(0, 1, 0));
}

// A preview of one scene, shown and painted once (so the scene is initialised).
struct Preview
{
    Preview(const QSize& size, const Camera& camera,
            std::shared_ptr<Basic3dScene> content = std::make_shared<Basic3dScene>())
        : scene(std::move(content))
    {
        widget.addScene(scene);
        widget.resize(size);
        widget.setCamera(camera);
        widget.show();
        exposed = QTest::qWaitForWindowExposed(&widget);
        widget.grabFramebuffer();
    }

    QImage frame() { return widget.grabFramebuffer(); }

    // Gradient colour expected at an image row: linear from the bottom edge
    // of the viewport to its top edge, sampled at the pixel's centre.
    QColor gradientAt(int imageY) const
    {
        const double ratio = widget.devicePixelRatioF();
        const QRect vp = widget.currentViewport();
        const double glRow = widget.height() * ratio - 1 - imageY;
        const double f = (glRow + 0.5 - vp.y() * ratio) / (vp.height() * ratio);
        const QVector3D c = gradientBottom + (gradientTop - gradientBottom) * float(f);
        return QColor::fromRgbF(double(c.x()), double(c.y()), double(c.z()));
    }

    std::shared_ptr<Basic3dScene> scene;
    Basic3dWidget widget;
    bool exposed = false;
};

bool similar(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
           && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QString text(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Empty when both images hold the same colours; else the first pixel that differs.
QString firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 against %4")
                    .arg(x).arg(y).arg(text(QColor(a.pixel(x, y)))).arg(text(QColor(b.pixel(x, y))));
            }
        }
    }
    return QString();
}

#define COMPARE_PIXEL(image, x, y, expected)                                               \
    do {                                                                                   \
        const QColor actual_ = QColor((image).pixel((x), (y)));                            \
        QVERIFY2(similar(actual_, (expected)),                                               \
                 qPrintable(QStringLiteral("pixel (%1, %2): %3, expected %4")              \
                                .arg(x).arg(y).arg(text(actual_)).arg(text(expected))));   \
    } while (false)

// Renders the scene below an extra parent matrix.
class ParentedScene : public Basic3dScene
{
public:
    explicit ParentedScene(const QMatrix4x4& extra) : extra(extra) {}

    void render(const Camera& camera, QMatrix4x4 parent) override
    {
        Basic3dScene::render(camera, extra * parent);
    }

    QMatrix4x4 extra;
};

} // namespace

class TestWidgetPixels : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { keepGlDriversLoaded(); }
    void gradientFillsViewport();
    void letterboxBands();
    void gradientIgnoresCameraAndParent();
    void litFaces_data();
    void litFaces();
    void highlightStripSeenFromAbove();
    void gradientSurvivesStaleDepth();
    void deviceScaledViewport();
    void scaledFrameFillsWidget();
};

void TestWidgetPixels::gradientFillsViewport()
{
    Preview preview(QSize(900, 600), lookingBack());
    QVERIFY(preview.exposed);
    const QImage image = preview.frame();

    // Viewport 49, 0, 800, 600: its top row, bottom row and middle.
    for (int y : {0, 300, 599}) {
        for (int x : {60, 450, 840})
            COMPARE_PIXEL(image, x, y, preview.gradientAt(y));
    }
    COMPARE_PIXEL(image, 450, 0, QColor(36, 57, 73));
    COMPARE_PIXEL(image, 450, 599, QColor(81, 127, 164));
}

void TestWidgetPixels::letterboxBands()
{
    const QColor clear(0, 0, 0);
    {
        // Side bands: 49 pixels on the left, 51 on the right.
        Preview preview(QSize(900, 600), lookingBack());
        QVERIFY(preview.exposed);
        QCOMPARE(preview.widget.currentViewport(), QRect(49, 0, 800, 600));
        const QImage image = preview.frame();
        for (int y : {0, 300, 599}) {
            COMPARE_PIXEL(image, 0, y, clear);
            COMPARE_PIXEL(image, 47, y, clear);
            COMPARE_PIXEL(image, 51, y, preview.gradientAt(y));
            COMPARE_PIXEL(image, 847, y, preview.gradientAt(y));
            COMPARE_PIXEL(image, 851, y, clear);
            COMPARE_PIXEL(image, 899, y, clear);
        }
    }
    {
        // Top and bottom bands: 51 rows above, 50 below.
        Preview preview(QSize(800, 700), lookingBack());
        QVERIFY(preview.exposed);
        QCOMPARE(preview.widget.currentViewport(), QRect(0, 50, 800, 599));
        const QImage image = preview.frame();
        for (int x : {0, 400, 799}) {
            COMPARE_PIXEL(image, x, 0, clear);
            COMPARE_PIXEL(image, x, 49, clear);
            COMPARE_PIXEL(image, x, 52, preview.gradientAt(52));
            COMPARE_PIXEL(image, x, 647, preview.gradientAt(647));
            COMPARE_PIXEL(image, x, 651, clear);
            COMPARE_PIXEL(image, x, 699, clear);
        }
    }
}

void TestWidgetPixels::gradientIgnoresCameraAndParent()
{
    // The geometry is moved out of sight by the pose and the parent matrix.
    QMatrix4x4 extra;
    extra.translate(0, 50, 0);
    extra.rotate(30, 1, 1, 0);

    Preview plain(QSize(400, 300), lookingBack());
    Preview parented(QSize(400, 300), lookingBack(), std::make_shared<ParentedScene>(extra));
    Preview tilted(QSize(400, 300),
                   camera(QVector3D(0, 20, 0), QVector3D(0, 1, 1), QVector3D(0, 0, 1)));
    QVERIFY(plain.exposed && parented.exposed && tilted.exposed);

    const QImage expected = plain.frame();
    COMPARE_PIXEL(expected, 200, 150, plain.gradientAt(150));
    QCOMPARE(firstDifference(parented.frame(), expected), QString());
    QCOMPARE(firstDifference(tilted.frame(), expected), QString());
}

void TestWidgetPixels::litFaces_data()
{
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<int>("grey");

    // A flat box: the face towards the camera covers the viewport's centre.
    QTest::newRow("front face towards the camera") << 1.0 << 0.0 << 0.0 << 0.0 << 255;
    QTest::newRow("front face turned 60 degrees (yaw)") << 0.02 << 0.0 << 0.0 << 60.0 << 128;
    QTest::newRow("front face turned 60 degrees (pitch)") << 0.02 << 0.0 << 60.0 << 0.0 << 128;
    QTest::newRow("roll keeps the face towards the camera") << 0.02 << 60.0 << 0.0 << 0.0 << 255;
}

void TestWidgetPixels::litFaces()
{
    QFETCH(double, depth);
    QFETCH(double, roll);
    QFETCH(double, pitch);
    QFETCH(double, yaw);
    QFETCH(int, grey);

    Preview preview(QSize(800, 600), lookingAhead());
    QVERIFY(preview.exposed);
    preview.scene->setObject(3, 1, 1, depth, roll, pitch, yaw);
    const QImage image = preview.frame();

    const QColor expected(grey, grey, grey);
    COMPARE_PIXEL(image, 400, 300, expected);
    COMPARE_PIXEL(image, 380, 290, expected);
    COMPARE_PIXEL(image, 415, 312, expected);
    // Around the box: the gradient.
    COMPARE_PIXEL(image, 20, 300, preview.gradientAt(300));
}

void TestWidgetPixels::highlightStripSeenFromAbove()
{
    // Grid at y = -1 spanning x -1..1; the red strip covers x -1..-0.99.
    // The camera hangs half a metre above the strip's middle, looking down,
    // with world +x to the image's right.
    Preview preview(QSize(800, 600),
                    camera(QVector3D(-0.995f, -0.5f, -3), QVector3D(0, -1, 0), QVector3D(0, 0, -1)));
    QVERIFY(preview.exposed);
    preview.scene->setObject(3, 1, 1, 1, 0, 0, 0);
    const QImage image = preview.frame();

    // One centimetre at half a metre is about 22 pixels here.
    COMPARE_PIXEL(image, 400, 300, QColor(255, 0, 0));
    COMPARE_PIXEL(image, 395, 200, QColor(255, 0, 0));
    COMPARE_PIXEL(image, 405, 400, QColor(255, 0, 0));
    // Five centimetres to the right: the grey plane; to the left: off the grid.
    COMPARE_PIXEL(image, 513, 300, QColor(128, 128, 128));
    COMPARE_PIXEL(image, 287, 300, preview.gradientAt(300));
}

void TestWidgetPixels::gradientSurvivesStaleDepth()
{
    Preview preview(QSize(800, 600), lookingAhead());
    QVERIFY(preview.exposed);

    // A front face 0.12 m away fills the view and leaves depth below the
    // gradient's 0.5 everywhere.
    preview.scene->setObject(0.22, 2, 2, 0.2, 0, 0, 0);
    const QImage near = preview.frame();
    COMPARE_PIXEL(near, 10, 10, QColor(255, 255, 255));
    COMPARE_PIXEL(near, 790, 590, QColor(255, 255, 255));

    preview.scene->setObject(3, 0.1, 0.1, 0.1, 0, 0, 0);
    const QImage next = preview.frame();
    for (int y : {10, 150, 450, 590}) {
        COMPARE_PIXEL(next, 10, y, preview.gradientAt(y));
        COMPARE_PIXEL(next, 790, y, preview.gradientAt(y));
    }
    COMPARE_PIXEL(next, 400, 300, QColor(255, 255, 255));
}

void TestWidgetPixels::deviceScaledViewport()
{
    // The toolkit's scale factor is read once at start-up: run the check in a child.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"scaledFrameFillsWidget"});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains("PASS   : TestWidgetPixels::scaledFrameFillsWidget()"), qPrintable(output));
}

void TestWidgetPixels::scaledFrameFillsWidget()
{
    Preview preview(QSize(300, 200), lookingBack());
    QVERIFY(preview.exposed);
    if (preview.widget.devicePixelRatioF() != 2.0)
        QSKIP("needs device-pixel ratio 2 (deviceScaledViewport runs it so)");

    // Logical viewport 16, 0, 266, 200: device pixels 32 to 563 across.
    QCOMPARE(preview.widget.currentViewport(), QRect(16, 0, 266, 200));
    const QImage image = preview.frame();
    QCOMPARE(image.size(), QSize(600, 400));
    const QColor clear(0, 0, 0);
    for (int y : {2, 200, 397}) {
        COMPARE_PIXEL(image, 10, y, clear);
        COMPARE_PIXEL(image, 36, y, preview.gradientAt(y));
        COMPARE_PIXEL(image, 300, y, preview.gradientAt(y));
        COMPARE_PIXEL(image, 559, y, preview.gradientAt(y));
        COMPARE_PIXEL(image, 590, y, clear);
    }
}

QTEST_MAIN(TestWidgetPixels)
#include "test_widget_pixels.moc"
