// The letterboxed viewport of the preview widget and its camera copy.
#include "basic3dwidget.h"
#include "gldriverpin.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

// Counts the toolkit's paints and notes the camera each one drew with.
class PaintCountingWidget : public Basic3dWidget
{
public:
    // Reset to zero by setCameraSchedulesRepaint to see when painting has settled, then read to
    // see whether a new paint came.
    int paints = 0;
    float paintedAspectRatio = 0;

protected:
    void paintGL() override
    {
        ++paints;
        // Read before the base paint runs, so it records the camera that this paint draws with.
        paintedAspectRatio = currentCamera().aspectRatio;
        Basic3dWidget::paintGL();
    }
};

// The same camera as the pixel tests. Its 2560 by 1920 image sets the aspect ratio that the
// viewport is fitted to.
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
    // Runs after every slot, once GL has been used, so the leak check at exit can still name the
    // driver's frames.
    void cleanupTestCase() { keepGlDriversLoaded(); }
    void letterbox_data();
    void letterbox();
    void setCameraCopiesAndFitsWithoutGl();
    void viewportAfterInitializeIsWholeWidget();
    void emptyPaintOnlySetsViewport();
    void setCameraSchedulesRepaint();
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
    // Height limits here: 600 rows times the ratio is just over 800 columns. The spare width, just
    // under 50, is halved and truncated to 24 rather than 25.
    QTest::newRow("4:3 camera, 850 x 600") << true << QSize(850, 600) << QRect(24, 0, 800, 600);
    // Width limits: 800 columns give just under 600 rows, kept as 599. The spare 101 rows, halved
    // and truncated, put the viewport at y = 50.
    QTest::newRow("4:3 camera, 800 x 700") << true << QSize(800, 700) << QRect(0, 50, 800, 599);
    // The default camera has aspect ratio 1 (see setCameraCopiesAndFitsWithoutGl), so the viewport
    // is the largest centred square: 500 wide at x = 250.
    QTest::newRow("default camera, 1000 x 500") << false << QSize(1000, 500) << QRect(250, 0, 500, 500);
    QTest::newRow("default camera, 800 x 600") << false << QSize(800, 600) << QRect(100, 0, 600, 600);
    // The fitted width is 0 too. The offset is half of 301, truncated to 150.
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
    // Called directly on a widget that is never shown, so the viewport comes from the size and the
    // camera alone, with no GL context.
    widget.resizeGL(size.width(), size.height());
    QCOMPARE(widget.currentViewport(), viewport);
}

void TestWidgetViewport::setCameraCopiesAndFitsWithoutGl()
{
    ProbeWidget widget;
    // Before any resize or camera, the viewport is the null rectangle and the camera is the
    // default one.
    QCOMPARE(widget.currentViewport(), QRect());
    QCOMPARE(widget.currentCamera().aspectRatio, 1.0f);
    QVERIFY(widget.currentCamera().viewMatrix.isIdentity());

    widget.resize(850, 600);
    Camera camera = plannerCamera();
    camera.setClipping(0.008f, 0.35f);
    widget.setCamera(camera);
    // Changing the local camera after setCamera must not reach the widget, which the next checks
    // confirm.
    camera.setClipping(1, 2); // the widget holds its own copy

    QVERIFY(!widget.context());
    QCOMPARE(widget.currentCamera().nearPlane, 0.008f);
    QCOMPARE(widget.currentCamera().farPlane, 0.35f);
    QCOMPARE(widget.currentCamera().aspectRatio, camera.aspectRatio);
    // setCamera refits the viewport to the widget's current size even though no context exists
    // yet.
    QCOMPARE(widget.currentViewport(), QRect(24, 0, 800, 600));
}

void TestWidgetViewport::viewportAfterInitializeIsWholeWidget()
{
    ProbeWidget widget;
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.grabFramebuffer(); // initialised, sized and painted once
    // After the first paint, the default camera's ratio 1 letterboxes 400 by 200 to a centred 200
    // by 200 square.
    QCOMPARE(widget.currentViewport(), QRect(100, 0, 200, 200));

    widget.makeCurrent();
    // Calling initializeGL again resets the viewport to the whole widget, undoing the letterbox
    // until the next resize. GL calls need the context current first.
    widget.initializeGL();
    QCOMPARE(widget.currentViewport(), QRect(0, 0, 400, 200));
    widget.doneCurrent();
}

void TestWidgetViewport::emptyPaintOnlySetsViewport()
{
    ProbeWidget widget;
    // Keeps the frame between paints instead of invalidating it.
    widget.setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.grabFramebuffer();
    // With ratio 1, logical pixels equal GL pixels, so the GL viewport can be compared with
    // currentViewport as it stands.
    QCOMPARE(widget.devicePixelRatioF(), 1.0);
    QCOMPARE(widget.currentViewport(), QRect(100, 0, 200, 200));

    // Magenta everywhere, another viewport and another clear colour.
    widget.makeCurrent();
    QOpenGLFunctions* gl = widget.context()->functions();
    // A 1 by 1 viewport shows whether paintGL sets its own viewport again.
    gl->glViewport(0, 0, 1, 1);
    gl->glClearColor(1, 0, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // If paintGL cleared, the pixels would turn black rather than stay magenta.
    gl->glClearColor(0, 0, 0, 1);

    widget.paintGL();
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE(QRect(viewport[0], viewport[1], viewport[2], viewport[3]), QRect(100, 0, 200, 200));
    QCOMPARE(gl->glIsEnabled(GL_DEPTH_TEST), GLboolean(GL_FALSE));
    widget.doneCurrent();

    // Qt's read-back paints once more, again drawing nothing.
    const QImage frame = widget.grabFramebuffer();
    // One point is inside the viewport and two are in the side bands; all keep the magenta, so
    // nothing was drawn or cleared.
    for (const QPoint& at : {QPoint(10, 100), QPoint(200, 100), QPoint(390, 10)})
        QCOMPARE(frame.pixelColor(at), QColor(Qt::magenta));
}

void TestWidgetViewport::setCameraSchedulesRepaint()
{
    PaintCountingWidget widget;
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints > 0);
    // Settled: a fifth of a second without a paint.
    for (int tries = 0; tries < 10; ++tries) {
        widget.paints = 0;
        QTest::qWait(200);
        if (widget.paints == 0)
            break;
    }
    QCOMPARE(widget.paints, 0);

    widget.setCamera(plannerCamera());
    // setCamera only schedules a paint; nothing is drawn inside the call.
    QCOMPARE(widget.paints, 0); // scheduled, not painted at once
    QTRY_VERIFY_WITH_TIMEOUT(widget.paints > 0, 2000);
    // The scheduled paint already draws with the new camera's ratio.
    QCOMPARE(widget.paintedAspectRatio, plannerCamera().aspectRatio);
}

void TestWidgetViewport::requestedFormat()
{
    // The widget is never shown, so format() gives what the constructor asked for.
    const Basic3dWidget widget;
    QCOMPARE(widget.format().samples(), 16);
    QCOMPARE(widget.format().profile(), QSurfaceFormat::CoreProfile);
    QCOMPARE(widget.format().version(), qMakePair(4, 3));
}

QTEST_MAIN(TestWidgetViewport)
#include "test_widget_viewport.moc"
