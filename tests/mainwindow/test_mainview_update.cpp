// Every input change reaches both cameras, both scenes and the three plots.

#include "exactcompare.h"
#include "basic3dscene.h"
#include "camera.h"
#include "mainviewparts.h"
#include "mathcompare.h"

#include <QScreen>
#include <QSlider>
#include <QWindow>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>

namespace {


QVector3D viewingDirection(const Camera& camera)
{
    // The camera looks along its local -Z, so rotating -Z by the orientation gives the world
    // direction.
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
    // The graph data is kept sorted by key, so the curve comes out in key order.
    const auto data = plot->graph(0)->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
        curve.keys.append(it->key);
        curve.values.append(it->value);
    }
    return curve;
}

// The fourteen inputs in display units, as a user enters them.
struct Inputs
{
    double baseline, vergence, focalLength, fNumber, horizontalPx, verticalPx, pixelSize;
    double distance, width, height, depth, roll, pitch, yaw;

    // The order in which everyInputReachesEverything enters the values; the labels must match the
    // form labels exactly.
    std::array<std::pair<const char*, double>, 14> byLabel() const
    {
        return {{{"Camera baseline", baseline}, {"Vergence angle", vergence},
                 {"Focal length", focalLength}, {"F-Number: ", fNumber},
                 {"Horizontal resolution", horizontalPx}, {"Vertical resolution", verticalPx},
                 {"Pixel size", pixelSize}, {"Object distance", distance},
                 {"Object width", width}, {"Object height", height}, {"Object depth", depth},
                 {"Object roll", roll}, {"Object pitch: ", pitch}, {"Object yaw", yaw}}};
    }
};

// Compares with exact ==, and on a mismatch prints both matrices through the text() helper.
#define VERIFY_SAME_MATRIX(actual, expected)                                                \
    QVERIFY2((actual) == (expected),                                                        \
             qPrintable(QStringLiteral(#actual ":") + text(actual)                          \
                        + QStringLiteral("\nexpected:") + text(expected)))

// Counts the paint events that reach each preview.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(const MainView& window)
        : views{parts::view(window, 0), parts::view(window, 1)}
    {
        for (QObject* view : views)
            view->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any watched object that is not views[0] counts as view 1, which holds because only the
        // two previews have the filter.
        if (event->type() == QEvent::Paint)
            ++counts[watched == views[0] ? 0 : 1];
        // Returning false lets every event, paint events included, still reach the preview.
        return false;
    }

    std::array<QObject*, 2> views;
    std::array<int, 2> counts{};
};

// Where a world point shows in the window, through preview i's camera and
// letterboxed viewport.
QPoint inWindow(const MainView& window, int i, const QVector3D& world)
{
    Basic3dWidget* view = parts::view(window, i);
    const Camera& camera = view->currentCamera();
    // World point to clip space through the camera's view and projection; dividing by w gives
    // normalised coordinates in [-1, 1].
    const QVector4D clip = camera.projectionMatrix * camera.viewMatrix * QVector4D(world, 1.0f);
    const QRect vp = view->currentViewport();
    // A 600 px tall widget with a viewport at y = 50 and 500 px tall gives a top edge of 600 - 50
    // - 500 = 50.
    const double top = view->height() - vp.y() - vp.height();   // GL counts y from the bottom
    // Normalised x of -1 maps to the viewport's left edge and 1 to its right edge, so 0 falls at
    // the centre.
    const double x = vp.x() + (clip.x() / clip.w() + 1.0) * 0.5 * vp.width();
    // Normalised y grows upwards, so it is flipped to count down from the top.
    const double y = top + (1.0 - clip.y() / clip.w()) * 0.5 * vp.height();
    return view->mapTo(&window, QPoint(int(x), int(y)));
}

// The window as the X server holds it; reading it renders nothing.
QImage onScreen(const MainView& window)
{
    return window.windowHandle()->screen()->grabWindow(window.winId()).toImage();
}

// The box's lit front face: bright grey.
bool litFace(QRgb p)
{
    // Within 6 levels between channels, so nearly grey, and green at least 200, so bright.
    return qAbs(qRed(p) - qGreen(p)) <= 6 && qAbs(qGreen(p) - qBlue(p)) <= 6 && qGreen(p) >= 200;
}

// The background gradient: clearly blue.
bool background(QRgb p)
{
    return qBlue(p) - qRed(p) >= 25 && qBlue(p) >= 60;
}

} // namespace

// Lets QFETCH carry an Inputs value as a data column.
Q_DECLARE_METATYPE(Inputs)

class TestMainViewUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultCameras();
    void defaultScenes();
    void defaultPlots();
    void everyInputReachesEverything_data();
    void everyInputReachesEverything();
    void previewsRepaintWithNewPose();
    void fractionalResolutionIsTruncated();

private:
    // Created anew in init and destroyed in cleanup, so every test function starts from the
    // default inputs.
    std::unique_ptr<MainView> window;
};

void TestMainViewUpdate::init()
{
    window = std::make_unique<MainView>();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Past the previews' GL set-up, which poses the box once on its own.
    QTRY_VERIFY(parts::view(*window, 0)->isValid() && parts::view(*window, 1)->isValid());
}

void TestMainViewUpdate::cleanup()
{
    window.reset();
}

void TestMainViewUpdate::defaultCameras()
{
    // The default vergence of 9° turns each camera inwards: the left one looks along (sin 9°, 0,
    // -cos 9°), that is, towards +x.
    const float a = float(std::sin(9.0 * M_PI / 180.0));
    const float c = float(std::cos(9.0 * M_PI / 180.0));
    const QVector3D positions[2] = {{-0.05f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f}};
    const QVector3D directions[2] = {{a, 0.0f, -c}, {-a, 0.0f, -c}};

    for (int i = 0; i < 2; ++i) {
        const Camera& camera = parts::view(*window, i)->currentCamera();
        VERIFY_NEAR(camera.position, positions[i]);
        VERIFY_NEAR(viewingDirection(camera), directions[i]);
        VERIFY_NEAR(camera.orientation.rotatedVector(QVector3D(0, 1, 0)), QVector3D(0, 1, 0));
        // The near plane is the 8 mm focal length in metres; the far plane is 2 × depth + distance
        // = 0.1 + 0.25 = 0.35.
        QCOMPARE(camera.nearPlane, 0.008f);
        QCOMPARE(camera.farPlane, 0.35f);
        QCOMPARE(camera.aspectRatio, float(2560.0 / 1920.0));
        // The sensor is 1920 × 2.2 µm = 4.224 mm tall, atan(4.224 / 16) = 14.789°, which doubles
        // to 29.577°.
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
        // Defaults in metres: the box lies 0.25 away and is scaled by half of 0.05, and its
        // rotation arguments are pitch 45, yaw 0, roll 45.
        VERIFY_NEAR(scene->box.translationMatrix, translation(0.0f, 0.0f, -0.25f));
        VERIFY_NEAR(scene->box.scaleMatrix, scaling(0.025f, 0.025f, 0.025f));
        VERIFY_NEAR(scene->box.rotationMatrix, rotation(45.0f, 0.0f, 45.0f));
        // The grid lies one box height below the box and is scaled by the box's width and half its
        // depth.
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
    // At z = 0.2, accuracy is 0.04 × 1000 × 2.2e-6 / (0.1 × 0.008) = 0.11. Blur is 0.25 × (1 /
    // 2.2e-6) × 6.4e-5 / (0.242 × 2.8) = 10.733.
    const Expected expected[] = {
        {parts::zAccuracyPlot(*window), "z accuracy in mm", 0.11},
        {parts::defocusPlot(*window), "Defocus blur in px", 10.733},
        {parts::disparityPlot(*window), "Disparity in px", 640.92},
    };
    for (const Expected& e : expected) {
        const Curve curve = curveOf(e.plot);
        // 1025 samples from D - d = 0.2 in steps of 2d / 1025, so the last key is 0.2 + 1024 × 0.1
        // / 1025 and D + d itself is never sampled.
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
        // The x axis spans exactly the first and last keys.
        QCOMPARE(e.plot->xAxis->range().upper, curve.keys.last());
    }

    // The object distance itself lies between two samples: the blur never
    // reaches 0 there.
    const Curve blur = curveOf(parts::defocusPlot(*window));
    // Keys 512 and 513 are 0.0000488 m on either side of 0.25.
    QVERIFY(std::abs(blur.keys[512] - 0.249951) < 1e-6);
    QVERIFY(std::abs(blur.keys[513] - 0.250049) < 1e-6);
    const double minimum = *std::min_element(blur.values.begin(), blur.values.end());
    // At those keys, 0.0000488 / 0.25 × 454545 × 6.4e-5 / 0.6776 ≈ 0.00838.
    QVERIFY2(minimum > 0.008 && minimum < 0.009, qPrintable(QString::number(minimum)));
}

void TestMainViewUpdate::everyInputReachesEverything_data()
{
    QTest::addColumn<Inputs>("in");

    // No two inputs share a value, so a swapped or ignored input shows.
    QTest::newRow("every input distinct")
        << Inputs{13.7, 6.3, 12.5, 4.5, 3000, 1700, 3.45, 0.62, 0.11, 0.07, 0.16, 12.5, -33.25,
                  71.75};
    // Distance and depth of 0.01 put the first key at z = 0, where the blur and disparity formulas
    // divide by zero.
    QTest::newRow("lower limits, depth equal to distance")
        << Inputs{0.5, 0, 1, 1, 1, 1, 0.1, 0.01, 0.01, 0.01, 0.01, -179, -179, -179};
    // 10000 × 9999 keeps the two resolutions distinct, and height 199 with depth 150 keeps the box
    // sides distinct.
    QTest::newRow("upper limits")
        << Inputs{200, 45, 125, 12, 10000, 9999, 10, 200, 200, 199, 150, 180, 180, 180};
    // A depth of 0.3 beyond a distance of 0.25 makes the first key negative, -0.05.
    QTest::newRow("depth above distance")
        << Inputs{10, 9, 8, 2.8, 2560, 1920, 2.2, 0.25, 0.05, 0.05, 0.3, 45, 45, 0};
}

void TestMainViewUpdate::everyInputReachesEverything()
{
    QFETCH(Inputs, in);

    for (const auto& entry : in.byLabel()) {
        parts::enter(*window, entry.first, entry.second);
        // Each value must read back exactly as entered, so no input rounds what it is given.
        VERIFY_EXACT(parts::input(*window, entry.first)->value(), entry.second);
    }

    // The inputs in metres, radians and whole pixels.
    const double B = in.baseline / 100.0;
    const double v = (in.vergence * 3.141592653589793) / 180.0;
    const double f = in.focalLength / 1000.0;
    const int W = int(in.horizontalPx);
    const int H = int(in.verticalPx);
    const double p = in.pixelSize / 1000000.0;
    const double N = in.fNumber;
    const double D = in.distance;
    const double w = in.width;
    const double h = in.height;
    const double d = in.depth;

    // Cameras: left at -B/2, right at +B/2, each turned inwards by v.
    const double a = 1.5707963267948966 - v;
    const QVector3D up(0.0f, 1.0f, 0.0f);
    const QVector3D positions[2] = {{float(B * -0.5), 0.0f, 0.0f}, {float(B * 0.5), 0.0f, 0.0f}};
    const QVector3D directions[2] = {{float(std::cos(a)), 0.0f, float(-std::sin(a))},
                                     {float(-std::cos(a)), 0.0f, float(-std::sin(a))}};
    const float nearPlane = float(f);
    const float farPlane = float((d * 2.0) + D);
    const float sensorHeight = float(double(H) * p);
    // The float and double steps stay as written because the comparisons are exact; regrouping
    // could change the last bit.
    const float halfAngle = std::atan(sensorHeight / (float(f) + float(f)));
    const float fov = float(((double(halfAngle) + double(halfAngle)) * 180.0) / 3.141592653589793);
    for (int i = 0; i < 2; ++i) {
        const Camera& camera = parts::view(*window, i)->currentCamera();
        // Compared exactly, without the tolerance used for the defaults.
        QVERIFY(camera.position == positions[i]);
        VERIFY_NEAR(camera.orientation.rotatedVector(QVector3D(0, 0, -1)),
                    QVector3D(float((i == 0 ? 1 : -1) * std::sin(v)), 0.0f, float(-std::cos(v))));
        VERIFY_EXACT(camera.nearPlane, nearPlane);
        VERIFY_EXACT(camera.farPlane, farPlane);
        VERIFY_EXACT(camera.aspectRatio, float(double(W) / double(H)));
        VERIFY_EXACT(camera.verticalFov, fov);

        Camera expected(positions[i], directions[i], up, f, W, H, p);
        expected.setClipping(nearPlane, farPlane);
        QVERIFY(camera.orientation == expected.orientation);
        VERIFY_SAME_MATRIX(camera.viewMatrix, expected.viewMatrix);
        VERIFY_SAME_MATRIX(camera.projectionMatrix, expected.projectionMatrix);
    }

    // Both scenes: the box w x h x d at distance D, turned; the grid below it.
    for (const std::shared_ptr<Basic3dScene>& scene : window->sceneList()) {
        // Box: translated by -D, scaled by half of w, h and d, rotated with arguments in the order
        // pitch, yaw, roll. Grid: lowered by the full h and scaled by w and d / 2.
        VERIFY_SAME_MATRIX(scene->box.translationMatrix, translation(0.0f, 0.0f, float(-D)));
        VERIFY_SAME_MATRIX(scene->box.scaleMatrix,
                           scaling(float(w * 0.5), float(h * 0.5), float(d * 0.5)));
        VERIFY_SAME_MATRIX(scene->box.rotationMatrix,
                           rotation(float(in.pitch), float(in.yaw), float(in.roll)));
        VERIFY_SAME_MATRIX(scene->grid.translationMatrix, translation(0.0f, float(-h), float(-D)));
        VERIFY_SAME_MATRIX(scene->grid.scaleMatrix, scaling(float(w), float(d * 0.5), 1.0f));
    }

    // The curves over 1025 distances from D - d up to D + d.
    const double first = D - d;
    // Written as ((d + D) - first) / 1025 so that the rounding matches the keys computed by the
    // window.
    const double step = ((d + D) - first) / 1025.0;
    const double k = 1.0 / p;
    const double f2 = f * f;
    const double m = (D - f) * N;
    Curve accuracy;
    Curve blur;
    Curve disparity;
    for (int i = 0; i < 1025; ++i) {
        const double z = double(i) * step + first;
        accuracy.keys.append(z);
        // Depth accuracy in millimetres: z² × p / (B × f), scaled by 1000.
        accuracy.values.append(((((z * 1000.0) * z) * 1.0) * p) / (B * f));
        blur.values.append((((std::fabs(z - D) / z) * k) * f2) / m);
        // The point (0, 0, z) is moved by half the baseline and rotated by +v into the left
        // camera's frame, and by -v into the right camera's. x / z × f / p gives pixels, and the
        // disparity is left minus right.
        const double xL = (B * 0.5) * std::cos(v) - std::sin(v) * z;
        const double zL = std::sin(v) * (B * 0.5) + std::cos(v) * z;
        const double xR = (B * -0.5) * std::cos(-v) - std::sin(-v) * z;
        const double zR = std::sin(-v) * (B * -0.5) + std::cos(-v) * z;
        disparity.values.append(((xL / zL) * f) / p - ((xR / zR) * f) / p);
    }
    // All three curves share the same keys.
    blur.keys = disparity.keys = accuracy.keys;

    const Curve shownAccuracy = curveOf(parts::zAccuracyPlot(*window));
    const Curve shownBlur = curveOf(parts::defocusPlot(*window));
    const Curve shownDisparity = curveOf(parts::disparityPlot(*window));
    VERIFY_EXACT_LIST(shownAccuracy.keys, accuracy.keys);
    VERIFY_EXACT_LIST(shownAccuracy.values, accuracy.values);
    VERIFY_EXACT_LIST(shownBlur.keys, blur.keys);
    VERIFY_EXACT_LIST(shownBlur.values, blur.values);
    VERIFY_EXACT_LIST(shownDisparity.keys, disparity.keys);
    VERIFY_EXACT_LIST(shownDisparity.values, disparity.values);
    for (int i = 0; i < 3; ++i) {
        const QCPRange range = parts::plot(*window, i)->xAxis->range();
        VERIFY_EXACT(range.lower, accuracy.keys.first());
        VERIFY_EXACT(range.upper, accuracy.keys.last());
    }
}

void TestMainViewUpdate::previewsRepaintWithNewPose()
{
    // An upright box, so that its front face fills the middle of each view.
    PaintCounter paints(*window);
    parts::enter(*window, "Object roll", 0.0);
    parts::enter(*window, "Object pitch: ", 0.0);

    // Points on the front face (z = -0.225 with the default distance and
    // depth): its centre, and one 0.045 m to the side, outside a box 0.05 m
    // wide and inside one 0.15 m wide.
    const auto look = [this](bool sideLit) {
        const QImage image = onScreen(*window);
        QString problems;
        for (int i = 0; i < 2; ++i) {
            const QPoint centre = inWindow(*window, i, {0.0f, 0.0f, -0.225f});
            // The side point lies on the -x side for view 0 and on +x for view 1.
            const QPoint side = inWindow(*window, i, {i == 0 ? -0.045f : 0.045f, 0.0f, -0.225f});
            const QRgb c = image.pixel(centre);
            const QRgb s = image.pixel(side);
            if (!litFace(c))
                problems += QStringLiteral(" view %1 centre %2;").arg(i).arg(c, 0, 16);
            if (sideLit ? !litFace(s) : !background(s))
                problems += QStringLiteral(" view %1 side %2;").arg(i).arg(s, 0, 16);
        }
        return problems;
    };
    // Polls until both previews show the default pose on screen.
    QTRY_VERIFY2(look(false).isEmpty(), qPrintable(look(false)));

    // Wider, then narrow again: each change repaints both previews with the
    // new pose, without the test asking for a render.
    for (const double width : {0.15, 0.05}) {
        // Reset before each change, so the check below counts only repaints caused by that change.
        paints.counts = {};
        parts::enter(*window, "Object width", width);
        QTRY_VERIFY(paints.counts[0] > 0 && paints.counts[1] > 0);
        // 0.1 lies between the two widths, so only the 0.15 m box reaches the side point.
        const bool sideLit = width > 0.1;
        QTRY_VERIFY2(look(sideLit).isEmpty(), qPrintable(look(sideLit)));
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
    // 2560 is slider position (2560 - 1) × 100 = 255900; one step down, 255899 × 9999 / 999900 + 1
    // = 2559.99.
    VERIFY_EXACT(input->value(), ((10000.0 - 1.0) * 255899) / 999900 + 1.0);
    // The spin box shows 0 decimals, so it rounds 2559.99 to 2560.
    QCOMPARE(parts::spinBox(input)->value(), 2560.0);

    for (int i = 0; i < 2; ++i)
        QCOMPARE(parts::view(*window, i)->currentCamera().aspectRatio, float(2559.0 / 1920.0));
}

QTEST_MAIN(TestMainViewUpdate)
#include "test_mainview_update.moc"
