// The letterboxed viewport of the preview widget and its camera copy.
#include "basic3dwidget.h"
#include "gldriverpin.h"

#include <QtTest>

namespace {

// Opens the toolkit overrides to the test.
class ProbeWidget : public Basic3dWidget
{
public:
    using Basic3dWidget::initializeGL;
    using Basic3dWidget::paintGL;
    using Basic3dWidget::resizeGL;
};

Camera plannerCamera()
{
    return Camera(QVector3D(0, 0, 0), QVector3D(0, 0, -1), QVector3D(0, 1, 0), 0.008, 2560, 1920,
                  2.2e-6);
}

} // namespace

class TestWidgetViewport : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { keepGlDriversLoaded(); }
    void letterbox_data();
    void letterbox();
    void setCameraCopiesAndFitsWithoutGl();
    void viewportAfterInitializeIsWholeWidget();
    void requestedFormat();
};

void TestWidgetViewport::letterbox_data()
{
    QTest::addColumn<bool>("planner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("viewport");

    // 2560 x 1920 gives an aspect ratio slightly above 4/3.
    QTest::newRow("4:3 camera, 800 x 600") << true << QSize(800, 600) << QRect(0, 0, 800, 599);
    QTest::newRow("4:3 camera, 640 x 480") << true << QSize(640, 480) << QRect(0, 0, 640, 479);
    QTest::newRow("4:3 camera, 850 x 600") << true << QSize(850, 600) << QRect(24, 0, 800, 600);
    QTest::newRow("4:3 camera, 800 x 700") << true << QSize(800, 700) << QRect(0, 50, 800, 599);
    QTest::newRow("default camera, 1000 x 500") << false << QSize(1000, 500) << QRect(250, 0, 500, 500);
    QTest::newRow("default camera, 800 x 600") << false << QSize(800, 600) << QRect(100, 0, 600, 600);
    QTest::newRow("zero height") << true << QSize(301, 0) << QRect(150, 0, 0, 0);
    QTest::newRow("zero width") << true << QSize(0, 301) << QRect(0, 150, 0, 0);
    QTest::newRow("zero both") << true << QSize(0, 0) << QRect(0, 0, 0, 0);
}

void TestWidgetViewport::letterbox()
{
    QFETCH(bool, planner);
    QFETCH(QSize, size);
    QFETCH(QRect, viewport);

    ProbeWidget widget;
    if (planner)
        widget.setCamera(plannerCamera());
    widget.resizeGL(size.width(), size.height());
    QCOMPARE(widget.currentViewport(), viewport);
}

void TestWidgetViewport::setCameraCopiesAndFitsWithoutGl()
{
    ProbeWidget widget;
    QCOMPARE(widget.currentViewport(), QRect());
    QCOMPARE(widget.currentCamera().aspectRatio, 1.0f);
    QVERIFY(widget.currentCamera().viewMatrix.isIdentity());

    widget.resize(850, 600);
    Camera camera = plannerCamera();
    camera.setClipping(0.008f, 0.35f);
    widget.setCamera(camera);
    camera.setClipping(1, 2); // the widget holds its own copy

    QVERIFY(!widget.context());
    QCOMPARE(widget.currentCamera().nearPlane, 0.008f);
    QCOMPARE(widget.currentCamera().farPlane, 0.35f);
    QCOMPARE(widget.currentCamera().aspectRatio, camera.aspectRatio);
    QCOMPARE(widget.currentViewport(), QRect(24, 0, 800, 600));
}

void TestWidgetViewport::viewportAfterInitializeIsWholeWidget()
{
    ProbeWidget widget;
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.grabFramebuffer(); // initialised, sized and painted once
    QCOMPARE(widget.currentViewport(), QRect(100, 0, 200, 200));

    widget.makeCurrent();
    widget.initializeGL();
    QCOMPARE(widget.currentViewport(), QRect(0, 0, 400, 200));
    widget.paintGL(); // no scene: sets the viewport, draws nothing
    widget.doneCurrent();
}

void TestWidgetViewport::requestedFormat()
{
    const Basic3dWidget widget;
    QCOMPARE(widget.format().samples(), 16);
    QCOMPARE(widget.format().profile(), QSurfaceFormat::CoreProfile);
    QCOMPARE(widget.format().version(), qMakePair(4, 3));
}

QTEST_MAIN(TestWidgetViewport)
#include "test_widget_viewport.moc"
