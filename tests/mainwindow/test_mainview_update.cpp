// Every input change reaches both cameras, both scenes and the three plots.

#include "basic3dscene.h"
#include "camera.h"
#include "mainviewparts.h"
#include "mathcompare.h"

#include <QSlider>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {


QVector3D viewingDirection(const Camera& camera)
{
    return camera.orientation.rotatedVector(QVector3D(0.0f, 0.0f, -1.0f));
}

struct Curve
{
    QVector<double> keys;
    QVector<double> values;
};

Curve curveOf(QCustomPlot* plot)
{
    Curve curve;
    const auto data = plot->graph(0)->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
        curve.keys.append(it->key);
        curve.values.append(it->value);
    }
    return curve;
}

bool hasBothSigns(const QVector<double>& values)
{
    bool negative = false;
    bool positive = false;
    for (double v : values) {
        negative = negative || v < 0.0;
        positive = positive || v > 0.0;
    }
    return negative && positive;
}

} // namespace

class TestMainViewUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultCameras();
    void defaultScenes();
    void defaultPlots();
    void inputChangeReachesEverything();
    void fractionalResolutionIsTruncated();
    void deepObject_data();
    void deepObject();

private:
    std::unique_ptr<MainView> window;
};

void TestMainViewUpdate::init()
{
    window = std::make_unique<MainView>();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainViewUpdate::cleanup()
{
    window.reset();
}

void TestMainViewUpdate::defaultCameras()
{
    const float a = float(std::sin(9.0 * M_PI / 180.0));
    const float c = float(std::cos(9.0 * M_PI / 180.0));
    const QVector3D positions[2] = {{-0.05f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f}};
    const QVector3D directions[2] = {{a, 0.0f, -c}, {-a, 0.0f, -c}};

    for (int i = 0; i < 2; ++i) {
        const Camera& camera = parts::view(*window, i)->currentCamera();
        VERIFY_NEAR(camera.position, positions[i]);
        VERIFY_NEAR(viewingDirection(camera), directions[i]);
        VERIFY_NEAR(camera.orientation.rotatedVector(QVector3D(0, 1, 0)), QVector3D(0, 1, 0));
        QCOMPARE(camera.nearPlane, 0.008f);
        QCOMPARE(camera.farPlane, 0.35f);
        QCOMPARE(camera.aspectRatio, float(2560.0 / 1920.0));
        QVERIFY(std::abs(camera.verticalFov - 29.57736f) < 1e-4f);

        // Same matrices as a camera built from the expected set-up.
        Camera expected(positions[i], directions[i], QVector3D(0, 1, 0), 0.008, 2560, 1920,
                        2.2e-6);
        expected.setClipping(0.008f, 0.35f);
        VERIFY_NEAR(camera.viewMatrix, expected.viewMatrix);
        VERIFY_NEAR(camera.projectionMatrix, expected.projectionMatrix);
    }
}

void TestMainViewUpdate::defaultScenes()
{
    // A change and its undo make sure the scenes are past their GL set-up.
    parts::enter(*window, "Object yaw", 1.0);
    parts::enter(*window, "Object yaw", 0.0);

    for (const std::shared_ptr<Basic3dScene>& scene : window->sceneList()) {
        VERIFY_NEAR(scene->box.translationMatrix, translation(0.0f, 0.0f, -0.25f));
        VERIFY_NEAR(scene->box.scaleMatrix, scaling(0.025f, 0.025f, 0.025f));
        VERIFY_NEAR(scene->box.rotationMatrix, rotation(45.0f, 0.0f, 45.0f));
        VERIFY_NEAR(scene->grid.translationMatrix, translation(0.0f, -0.05f, -0.25f));
        VERIFY_NEAR(scene->grid.scaleMatrix, scaling(0.05f, 0.025f, 1.0f));
    }
}

void TestMainViewUpdate::defaultPlots()
{
    struct Expected
    {
        QCustomPlot* plot;
        QString label;
        double first;   // value at 0.2 m
    };
    const Expected expected[] = {
        {parts::zAccuracyPlot(*window), "z accuracy in mm", 0.11},
        {parts::defocusPlot(*window), "Defocus blur in px", 10.733},
        {parts::disparityPlot(*window), "Disparity in px", 640.92},
    };
    for (const Expected& e : expected) {
        const Curve curve = curveOf(e.plot);
        QCOMPARE(curve.keys.size(), 1025);
        QCOMPARE(curve.keys.first(), 0.2);
        QVERIFY(std::abs(curve.keys.last() - (0.2 + 1024 * 0.1 / 1025)) < 1e-12);
        QVERIFY(std::abs(curve.keys.last() - 0.29990) < 1e-5);
        QVERIFY2(std::abs(curve.values.first() - e.first) < 1e-3 * e.first,
                 qPrintable(QString::number(curve.values.first())));
        QCOMPARE(e.plot->xAxis->label(), QStringLiteral("Distance in m"));
        QCOMPARE(e.plot->yAxis->label(), e.label);
        // Axes fitted to the data.
        QCOMPARE(e.plot->xAxis->range().lower, 0.2);
        QCOMPARE(e.plot->xAxis->range().upper, curve.keys.last());
    }

    // The object distance itself lies between two samples: the blur never
    // reaches 0 there.
    const Curve blur = curveOf(parts::defocusPlot(*window));
    QVERIFY(std::abs(blur.keys[512] - 0.249951) < 1e-6);
    QVERIFY(std::abs(blur.keys[513] - 0.250049) < 1e-6);
    const double minimum = *std::min_element(blur.values.begin(), blur.values.end());
    QVERIFY2(minimum > 0.008 && minimum < 0.009, qPrintable(QString::number(minimum)));
}

void TestMainViewUpdate::inputChangeReachesEverything()
{
    // Object distance: far plane, both scenes and all plots move.
    parts::enter(*window, "Object distance", 0.5);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(parts::view(*window, i)->currentCamera().farPlane, 0.6f);
    for (const auto& scene : window->sceneList()) {
        VERIFY_NEAR(scene->box.translationMatrix, translation(0.0f, 0.0f, -0.5f));
        VERIFY_NEAR(scene->grid.translationMatrix, translation(0.0f, -0.05f, -0.5f));
    }
    for (int i = 0; i < 3; ++i) {
        const Curve curve = curveOf(parts::plot(*window, i));
        QCOMPARE(curve.keys.size(), 1025);
        QVERIFY(std::abs(curve.keys.first() - 0.45) < 1e-12);
        QCOMPARE(parts::plot(*window, i)->xAxis->range().lower, curve.keys.first());
    }
    parts::enter(*window, "Object distance", 0.25);

    // Vergence 0: parallel cameras, disparity B f / (p z).
    parts::enter(*window, "Vergence angle", 0.0);
    for (int i = 0; i < 2; ++i)
        VERIFY_NEAR(viewingDirection(parts::view(*window, i)->currentCamera()),
                    QVector3D(0.0f, 0.0f, -1.0f));
    const Curve disparity = curveOf(parts::disparityPlot(*window));
    for (int k : {0, 512, 1024}) {
        const double expected = 0.1 * 0.008 / (2.2e-6 * disparity.keys[k]);
        QVERIFY(std::abs(disparity.values[k] - expected) < 1e-9 * expected);
    }
    parts::enter(*window, "Vergence angle", 9.0);

    // Baseline and sensor reach the cameras and the depth accuracy.
    parts::enter(*window, "Camera baseline", 20.0);
    parts::enter(*window, "Horizontal resolution", 1280.0);
    parts::enter(*window, "Pixel size", 4.4);
    const Camera& left = parts::view(*window, 0)->currentCamera();
    VERIFY_NEAR(left.position, QVector3D(-0.1f, 0.0f, 0.0f));
    QCOMPARE(left.aspectRatio, float(1280.0 / 1920.0));
    Camera expected(QVector3D(-0.1f, 0, 0), viewingDirection(left), QVector3D(0, 1, 0), 0.008,
                    1280, 1920, 4.4e-6);
    expected.setClipping(0.008f, 0.35f);
    VERIFY_NEAR(left.projectionMatrix, expected.projectionMatrix);
    const Curve accuracy = curveOf(parts::zAccuracyPlot(*window));
    QVERIFY(std::abs(accuracy.values.first() - 0.11) < 1e-9);   // baseline x2, pixel x2

    // Object pose reaches both scenes, angles in degrees.
    parts::enter(*window, "Object roll", 10.0);
    parts::enter(*window, "Object pitch: ", 20.0);
    parts::enter(*window, "Object yaw", 30.0);
    parts::enter(*window, "Object width", 0.2);
    for (const auto& scene : window->sceneList()) {
        VERIFY_NEAR(scene->box.rotationMatrix, rotation(20.0f, 30.0f, 10.0f));
        VERIFY_NEAR(scene->box.scaleMatrix, scaling(0.1f, 0.025f, 0.025f));
        VERIFY_NEAR(scene->grid.scaleMatrix, scaling(0.2f, 0.025f, 1.0f));
    }
}

void TestMainViewUpdate::fractionalResolutionIsTruncated()
{
    // One slider position left of 2560 stores 2559.99: the spin box still
    // shows 2560, the cameras get 2559 whole pixels.
    SliderDoubleSpin* input = parts::input(*window, "Horizontal resolution");
    auto* slider = input->findChild<QSlider*>();
    QVERIFY(slider);
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QVERIFY(std::abs(input->value() - 2559.99) < 1e-9);
    QCOMPARE(parts::spinBox(input)->value(), 2560.0);

    for (int i = 0; i < 2; ++i)
        QCOMPARE(parts::view(*window, i)->currentCamera().aspectRatio, float(2559.0 / 1920.0));
}

void TestMainViewUpdate::deepObject_data()
{
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("firstKey");
    QTest::addColumn<double>("lastKey");

    QTest::newRow("depth above distance") << 0.3 << -0.05 << 0.54941;
    QTest::newRow("depth equal to distance") << 0.25 << 0.0 << 0.49951;
}

void TestMainViewUpdate::deepObject()
{
    QFETCH(double, depth);
    QFETCH(double, firstKey);
    QFETCH(double, lastKey);

    parts::enter(*window, "Object depth", depth);
    QCOMPARE(parts::view(*window, 0)->currentCamera().farPlane, float(0.25 + 2 * depth));

    const Curve accuracy = curveOf(parts::zAccuracyPlot(*window));
    const Curve blur = curveOf(parts::defocusPlot(*window));
    const Curve disparity = curveOf(parts::disparityPlot(*window));
    for (const Curve* curve : {&accuracy, &blur, &disparity}) {
        QCOMPARE(curve->keys.size(), 1025);
        QVERIFY(std::abs(curve->keys.first() - firstKey) < 1e-12);
        QVERIFY(std::abs(curve->keys.last() - lastKey) < 1e-5);
    }
    for (double v : accuracy.values)
        QVERIFY(v >= 0.0);

    if (firstKey < 0.0) {
        // Values pass through unchanged, across the sign changes.
        QVERIFY(hasBothSigns(blur.values));
        QVERIFY(hasBothSigns(disparity.values));
        QVERIFY(std::abs(blur.keys[85]) < 3e-4);   // the sample nearest 0
        QVERIFY(std::abs(blur.values[85]) > 100.0);
    } else {
        QCOMPARE(accuracy.values.first(), 0.0);
        QVERIFY(std::isinf(blur.values.first()));
    }
}

QTEST_MAIN(TestMainViewUpdate)
#include "test_mainview_update.moc"
