/*
 * Tests the stereo planner's curve functions for Z accuracy, defocus blur and disparity, and the
 * sample range they are plotted over. The expected curves are recomputed here with the operations
 * in a fixed order and compared bit for bit through VERIFY_EXACT, so any regrouping of an
 * expression in the functions under test is caught. Worked values of the default set-up check the
 * magnitudes. Further cases cover zero distance, a focus equal to the focal length, negative
 * distances, parallel cameras and the point where disparity changes sign.
 */
#include "exactcompare.h"
#include "stereoaccuracy.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// Lets std::vector<double> serve as a test data column.
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// The planner's default set-up in metres and radians.
constexpr double baseline = 0.1;
// 9 degrees in radians.
constexpr double vergence = (9.0 * 3.141592653589793) / 180;
constexpr double focalLength = 0.008;
constexpr double fNumber = 2.8;
constexpr double pixelSize = 2.2e-6;
constexpr double focusDistance = 0.25;

// The tolerance is relative to the expected value, so an expected 0 accepts only an exact 0.
bool closeTo(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

} // namespace

class TestStereoAccuracy : public QObject
{
    Q_OBJECT

private slots:
    void sampleRangeCases_data();
    void sampleRangeCases();
    void sampleRangeOfPlottedSpan();
    void workedValuesOfDefaultSetUp();
    void curvesInFormulaOrder_data();
    void curvesInFormulaOrder();
    void disparityCrossesZeroAtConvergence();
    void parallelCamerasGiveInverseDistanceDisparity();
    void zeroDistancePassesInfinityAndNaN();
    void focusAtFocalLengthPassesInfinityAndNaN();
    void negativeDistancesAndNearFocus();
};

void TestStereoAccuracy::sampleRangeCases_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<double>>("expected");

    // The samples cover [first, last) in count equal steps: 0 to 1 with 4 gives a step of 0.25 and
    // ends at 0.75, and a count of 0 or below gives an empty vector.
    QTest::newRow("empty") << 1.0 << 2.0 << 0 << std::vector<double>{};
    QTest::newRow("negative count") << 1.0 << 2.0 << -3 << std::vector<double>{};
    QTest::newRow("one") << 1.0 << 2.0 << 1 << std::vector<double>{1.0};
    QTest::newRow("constant") << 1.0 << 1.0 << 3 << std::vector<double>{1.0, 1.0, 1.0};
    QTest::newRow("falling") << 2.0 << 1.0 << 2 << std::vector<double>{2.0, 1.5};
    QTest::newRow("last excluded") << 0.0 << 1.0 << 4 << std::vector<double>{0.0, 0.25, 0.5, 0.75};
}

void TestStereoAccuracy::sampleRangeCases()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(int, count);
    QFETCH(std::vector<double>, expected);

    QCOMPARE(sampleRange(first, last, count), expected);
}

void TestStereoAccuracy::sampleRangeOfPlottedSpan()
{
    // Step (0.3 - 0.2) / 1025 ≈ 9.7561e-5, and the last sample is 0.2 + 1024 × step ≈ 0.29990,
    // below the end.
    const std::vector<double> range = sampleRange(0.2, 0.3, 1025);
    QCOMPARE(range.size(), std::size_t(1025));
    QCOMPARE(range.front(), 0.2);
    QVERIFY(closeTo(range[1] - range[0], 9.7561e-5, 1e-5));
    QVERIFY(closeTo(range.back(), 0.29990, 1e-5));
    QVERIFY(range.back() < 0.3);
    // Each element is i x step + first to the last bit; a running sum drifts.
    const double step = (0.3 - 0.2) / 1025.0;
    for (int i : {1, 512, 1000, 1024})
        QVERIFY(range[std::size_t(i)] == static_cast<double>(i) * step + 0.2);
}

void TestStereoAccuracy::workedValuesOfDefaultSetUp()
{
    const std::vector<double> distances{0.2, 0.25, 0.3};
    // Accuracy is z² × unitScale × disparityStep × pixelSize / (baseline × focalLength): at 0.25
    // that is 62.5 × 2.2e-6 / 8e-4 = 0.171875.
    const std::vector<double> accuracy =
        zAccuracyCurve(distances, baseline, focalLength, pixelSize, 1000.0, 1.0);
    const std::vector<double> blur =
        defocusBlurCurve(distances, focusDistance, focalLength, fNumber, pixelSize);
    const std::vector<double> disparity =
        disparityCurve(distances, baseline, vergence, focalLength, pixelSize);

    QCOMPARE(accuracy.size(), distances.size());
    QCOMPARE(blur.size(), distances.size());
    QCOMPARE(disparity.size(), distances.size());

    // The products and the quotient in their fixed order: 0.2 m gives the
    // double just below 0.11, another order the one just above it.
    VERIFY_EXACT(accuracy[0], 0.10999999999999999);
    QVERIFY(closeTo(accuracy[1], 0.171875, 1e-15));
    QVERIFY(closeTo(accuracy[2], 0.2475, 1e-15));

    // At 0.2: (0.05 / 0.2) / 2.2e-6 × 0.008² / ((0.25 - 0.008) × 2.8) ≈ 10.733; at the focus
    // distance the numerator is 0.
    QVERIFY(closeTo(blur[0], 10.733, 5e-5));
    QCOMPARE(blur[1], 0.0);
    QVERIFY(closeTo(blur[2], 7.1554, 5e-5));

    QVERIFY(closeTo(disparity[0], 640.92, 5e-5));
    QVERIFY(closeTo(disparity[1], 293.37, 5e-5));
    QVERIFY(closeTo(disparity[2], 58.685, 5e-5));
    // The curve and the single-point function agree bit for bit.
    for (std::size_t i = 0; i < distances.size(); ++i)
        VERIFY_EXACT(disparity[i],
                     disparityAt(distances[i], baseline, vergence, focalLength, pixelSize));
}

void TestStereoAccuracy::curvesInFormulaOrder_data()
{
    QTest::addColumn<double>("baseline");
    QTest::addColumn<double>("vergence");
    QTest::addColumn<double>("focalLength");
    QTest::addColumn<double>("fNumber");
    QTest::addColumn<double>("pixelSize");
    QTest::addColumn<double>("focus");
    QTest::addColumn<double>("unitScale");
    QTest::addColumn<double>("disparityStep");

    QTest::newRow("default set-up") << baseline << vergence << focalLength << fNumber
                                    << pixelSize << focusDistance << 1000.0 << 1.0;
    // This row uses a vergence other than the default 9 degrees.
    QTest::newRow("distinct set-up") << 0.137 << 0.109955742875642763 << 0.0125 << 4.5
                                     << 3.45e-6 << 0.62 << 1000.0 << 1.0;
    // A vergence of 0 with other scale and step values exercises the parallel case under exact
    // comparison.
    QTest::newRow("other scale and step") << 0.37 << 0.0 << 0.035 << 11.0 << 6.1e-6 << 2.2
                                          << 39.37 << 0.25;
}

void TestStereoAccuracy::curvesInFormulaOrder()
{
    QFETCH(double, baseline);
    QFETCH(double, vergence);
    QFETCH(double, focalLength);
    QFETCH(double, fNumber);
    QFETCH(double, pixelSize);
    QFETCH(double, focus);
    QFETCH(double, unitScale);
    QFETCH(double, disparityStep);

    // The distances include a negative one, zero, the focus itself and distant ones; at zero the
    // blur division gives infinity.
    const std::vector<double> distances{-0.31, 0.0, 0.004, 0.2, focus, 0.3, 0.4567, 1.9, 37.0};

    std::vector<double> accuracy;
    std::vector<double> blur;
    std::vector<double> disparity;
    // The shared factors are formed once, so every value below is rounded in one fixed grouping.
    const double b = baseline * focalLength;
    const double k = 1.0 / pixelSize;
    const double f2 = focalLength * focalLength;
    const double m = (focus - focalLength) * fNumber;
    for (double z : distances) {
        accuracy.push_back(((((z * unitScale) * z) * disparityStep) * pixelSize) / b);
        blur.push_back((((std::fabs(z - focus) / z) * k) * f2) / m);

        // Rotates the point (baseline/2, z) by vergence for the left camera and (-baseline/2, z)
        // by -vergence for the right one; disparity is the difference of their projected image x
        // in pixels.
        const double xL = (baseline * 0.5) * std::cos(vergence) - std::sin(vergence) * z;
        const double zL = std::sin(vergence) * (baseline * 0.5) + std::cos(vergence) * z;
        const double xR = (baseline * (-0.5)) * std::cos(-vergence) - std::sin(-vergence) * z;
        const double zR = std::sin(-vergence) * (baseline * (-0.5)) + std::cos(-vergence) * z;
        disparity.push_back(((xL / zL) * focalLength) / pixelSize
                            - ((xR / zR) * focalLength) / pixelSize);
    }

    VERIFY_EXACT_LIST(zAccuracyCurve(distances, baseline, focalLength, pixelSize, unitScale,
                                     disparityStep),
                      accuracy);
    VERIFY_EXACT_LIST(defocusBlurCurve(distances, focus, focalLength, fNumber, pixelSize), blur);
    VERIFY_EXACT_LIST(disparityCurve(distances, baseline, vergence, focalLength, pixelSize),
                      disparity);
    for (std::size_t i = 0; i < distances.size(); ++i)
        VERIFY_EXACT(disparityAt(distances[i], baseline, vergence, focalLength, pixelSize),
                     disparity[i]);
}

void TestStereoAccuracy::disparityCrossesZeroAtConvergence()
{
    // The optical axes cross where z = (baseline/2) / tan(vergence), about 0.31569 m, with
    // positive disparity nearer and negative beyond.
    const double convergence = (baseline / 2) / std::tan(vergence);
    QVERIFY(closeTo(convergence, 0.31569, 1e-5));
    QVERIFY(std::fabs(disparityAt(convergence, baseline, vergence, focalLength, pixelSize)) < 1e-9);
    QVERIFY(disparityAt(0.3156, baseline, vergence, focalLength, pixelSize) > 0.0);
    QVERIFY(disparityAt(0.3158, baseline, vergence, focalLength, pixelSize) < 0.0);
    QVERIFY(disparityAt(1.0, baseline, vergence, focalLength, pixelSize) < 0.0);
}

void TestStereoAccuracy::parallelCamerasGiveInverseDistanceDisparity()
{
    const std::vector<double> distances = sampleRange(0.05, 5.0, 17);
    const std::vector<double> disparity =
        disparityCurve(distances, baseline, 0.0, focalLength, pixelSize);
    QCOMPARE(disparity.size(), distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i)
        QVERIFY(closeTo(disparity[i], baseline * focalLength / (pixelSize * distances[i]), 1e-13));
}

void TestStereoAccuracy::zeroDistancePassesInfinityAndNaN()
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> zero{0.0};

    // z² makes the accuracy 0 at zero distance.
    QCOMPARE(zAccuracyCurve(zero, baseline, focalLength, pixelSize, 1000.0, 1.0)[0], 0.0);
    // |0 - 0.25| / 0 is infinite, and with focus 0 the ratio is 0/0, which gives NaN.
    QCOMPARE(defocusBlurCurve(zero, focusDistance, focalLength, fNumber, pixelSize)[0], inf);
    QVERIFY(std::isnan(defocusBlurCurve(zero, 0.0, focalLength, fNumber, pixelSize)[0]));
    // With vergence the rotated depths are ±sin(vergence) × baseline/2, not zero, so the result is
    // finite; parallel cameras divide by zero.
    QVERIFY(std::isfinite(disparityAt(0.0, baseline, vergence, focalLength, pixelSize)));
    QCOMPARE(disparityAt(0.0, baseline, 0.0, focalLength, pixelSize), inf);
    QCOMPARE(disparityCurve(zero, baseline, 0.0, focalLength, pixelSize)[0], inf);
}

void TestStereoAccuracy::focusAtFocalLengthPassesInfinityAndNaN()
{
    // The divisor (focus - focalLength) × fNumber is zero: nonzero numerators give infinity and
    // the distance equal to the focus gives 0/0.
    const std::vector<double> blur = defocusBlurCurve({0.004, focalLength, 0.5}, focalLength,
                                                      focalLength, fNumber, pixelSize);
    QCOMPARE(blur.size(), std::size_t(3));
    QVERIFY(std::isinf(blur[0]));
    QVERIFY(std::isnan(blur[1]));
    QVERIFY(std::isinf(blur[2]));
}

void TestStereoAccuracy::negativeDistancesAndNearFocus()
{
    const std::vector<double> distances{-0.3, 0.3};
    const std::vector<double> accuracy =
        zAccuracyCurve(distances, baseline, focalLength, pixelSize, 1000.0, 1.0);
    // Accuracy depends on z², so ±0.3 agree exactly.
    VERIFY_EXACT(accuracy[0], accuracy[1]);
    QVERIFY(accuracy[0] > 0.0);

    const std::vector<double> blur =
        defocusBlurCurve(distances, focusDistance, focalLength, fNumber, pixelSize);
    // |z - focus| / z takes the sign of z.
    QVERIFY(blur[0] < 0.0);
    QVERIFY(blur[1] > 0.0);

    // A lens focused closer than its focal length gives negative blur everywhere.
    for (double b : defocusBlurCurve({0.2, 0.3, 1.0}, 0.004, focalLength, fNumber, pixelSize))
        QVERIFY(b < 0.0);
}

QTEST_APPLESS_MAIN(TestStereoAccuracy)
#include "test_stereoaccuracy.moc"
