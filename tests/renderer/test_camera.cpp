/*
 * Tests Camera's construction from lens and sensor values, its orientation and view matrix, and
 * setClipping. startCamera builds the planner's start camera, whose vertical angle is
 * 2·atan(sensor height / (2 × focal length)) and whose aspect ratio is the ratio of the pixel
 * counts. Rotations are compared by their effect on the three axes, because a quaternion and its
 * negative are the same rotation. The view must map a point one unit ahead to (0, 0, -1).
 */
#include "camera.h"

#include "mathcompare.h"

#include <QtTest>

namespace {

// The planner's start values: 8 mm lens, 2560 x 1920 sensor of 2.2 um pixels.
Camera startCamera(const QVector3D& position = QVector3D(),
                   const QVector3D& direction = QVector3D(0, 0, -1))
{
    // Up is +y; the pixel counts and pixel size give a sensor of 5.632 × 4.224 mm.
    return Camera(position, direction, QVector3D(0, 1, 0), 0.008, 2560, 1920, 2.2e-6);
}

} // namespace

class TestCamera : public QObject
{
    Q_OBJECT

private slots:
    void defaultCamera();
    void lensAndSensorGiveAngles();
    void orientationAndView_data();
    void orientationAndView();
    void setClippingChangesProjectionOnly();
};

void TestCamera::defaultCamera()
{
    const Camera camera;
    // A default camera keeps identity matrices instead of building a projection from its 45
    // degree, aspect 1 values.
    QCOMPARE(camera.viewMatrix, QMatrix4x4());
    QCOMPARE(camera.projectionMatrix, QMatrix4x4());
    QVERIFY(camera.viewMatrix.isIdentity() && camera.projectionMatrix.isIdentity());
    QCOMPARE(camera.aspectRatio, 1.0f);
    QCOMPARE(camera.verticalFov, 45.0f);
    QCOMPARE(camera.nearPlane, 0.1f);
    QCOMPARE(camera.farPlane, 10.0f);
    QCOMPARE(camera.position, QVector3D());
    QVERIFY(camera.orientation.isIdentity());
}

void TestCamera::lensAndSensorGiveAngles()
{
    const Camera camera = startCamera();

    // The float nearest 4/3 lies slightly above it.
    QCOMPARE(camera.aspectRatio, static_cast<float>(4.0 / 3.0));
    QVERIFY(double(camera.aspectRatio) > 4.0 / 3.0);
    // Seven significant digits of 2·atan(4.224 mm / 16 mm) in degrees.
    QCOMPARE(QString::number(double(camera.verticalFov), 'g', 7), QStringLiteral("29.57736"));
    // The arc tangent in single precision gives the float just above the one
    // nearest the double-precision angle (QCOMPARE on floats would let either pass).
    const float doubleAngle = float(2.0 * std::atan(1920 * 2.2e-6 / 0.016) * 180.0 / M_PI);
    QCOMPARE(qFloatDistance(doubleAngle, camera.verticalFov), quint32(1));
    QVERIFY(camera.verticalFov > doubleAngle);
    QVERIFY(camera.verticalFov == 29.5773563f);

    QCOMPARE(camera.nearPlane, 0.1f);
    QCOMPARE(camera.farPlane, 10.0f);
    QCOMPARE(camera.principalX, 0.0f);
    QCOMPARE(camera.principalY, 0.0f);

    // Centred projection: the plain perspective.
    QMatrix4x4 perspective;
    perspective.perspective(camera.verticalFov, camera.aspectRatio, 0.1f, 10.0f);
    // With zero principal offsets the projection must equal QMatrix4x4::perspective with the same
    // arguments.
    QCOMPARE(camera.projectionMatrix, perspective);

    // Horizontal half-angle from the sensor width.
    const double tanHalfVertical = std::tan(double(camera.verticalFov) * M_PI / 360.0);
    // aspect × tan(half vertical angle) must equal half the sensor width over the focal length:
    // 5.632 mm / 16 mm = 0.352.
    QVERIFY(qAbs(camera.aspectRatio * tanHalfVertical - 2560 * 2.2e-6 / 0.016) < 1e-6);
}

void TestCamera::orientationAndView_data()
{
    QTest::addColumn<QVector3D>("position");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<QQuaternion>("orientation");
    QTest::addColumn<QMatrix4x4>("view");

    // Each expected view undoes the camera's placement: the inverse rotation applied after a
    // translation by -position.
    QMatrix4x4 shifted;
    shifted.translate(-0.05f, 0, 0);
    QMatrix4x4 turned;
    turned.rotate(180, 0, 1, 0);
    QMatrix4x4 slanted;
    slanted.rotate(-45, 0, 1, 0);
    slanted.translate(-1, 0, 0);

    const QQuaternion identity;
    QTest::newRow("origin, along -z") << QVector3D() << QVector3D(0, 0, -1) << identity
                                      << QMatrix4x4();
    // Only the direction counts, not its length.
    QTest::newRow("longer direction") << QVector3D() << QVector3D(0, 0, -5) << identity
                                      << QMatrix4x4();
    QTest::newRow("shifted along x") << QVector3D(0.05f, 0, 0) << QVector3D(0, 0, -1)
                                     << identity << shifted;
    QTest::newRow("along +z") << QVector3D() << QVector3D(0, 0, 1)
                              << QQuaternion::fromAxisAndAngle(0, 1, 0, 180) << turned;
    // Direction (-1, 0, -1) is -z turned 45 degrees about +y.
    QTest::newRow("turned inwards") << QVector3D(1, 0, 0) << QVector3D(-1, 0, -1)
                                    << QQuaternion::fromAxisAndAngle(0, 1, 0, 45) << slanted;
}

void TestCamera::orientationAndView()
{
    QFETCH(QVector3D, position);
    QFETCH(QVector3D, direction);
    QFETCH(QQuaternion, orientation);
    QFETCH(QMatrix4x4, view);

    const Camera camera = startCamera(position, direction);
    QCOMPARE(camera.position, position);
    // q and -q are the same rotation: compare what they do.
    for (const QVector3D axis : {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1)})
        QVERIFY2(fuzzyEqual(camera.orientation.rotatedVector(axis), orientation.rotatedVector(axis), 1e-6f),
                 qPrintable(QString("axis %1 %2 %3").arg(axis.x()).arg(axis.y()).arg(axis.z())));
    QVERIFY(fuzzyEqual(camera.viewMatrix, view, 1e-6f));

    // A point straight ahead ends up on the camera's -z axis.
    const QVector3D ahead = camera.viewMatrix.map(position + direction.normalized());
    QVERIFY(fuzzyEqual(ahead, QVector3D(0, 0, -1), 1e-6f));
}

void TestCamera::setClippingChangesProjectionOnly()
{
    Camera camera = startCamera(QVector3D(0.1f, 0.2f, 0.3f), QVector3D(0.2f, -0.1f, -1));
    // The copy is taken first so that every other member can be compared afterwards.
    const Camera before = camera;
    camera.setClipping(0.008f, 2.5f);

    QCOMPARE(camera.nearPlane, 0.008f);
    QCOMPARE(camera.farPlane, 2.5f);
    QCOMPARE(camera.viewMatrix, before.viewMatrix);
    QCOMPARE(camera.orientation, before.orientation);
    QCOMPARE(camera.position, before.position);
    QCOMPARE(camera.aspectRatio, before.aspectRatio);
    QCOMPARE(camera.verticalFov, before.verticalFov);

    QMatrix4x4 perspective;
    perspective.perspective(before.verticalFov, before.aspectRatio, 0.008f, 2.5f);
    QCOMPARE(camera.projectionMatrix, perspective);
    // The new planes must show up in the matrix.
    QVERIFY(camera.projectionMatrix != before.projectionMatrix);
}

QTEST_APPLESS_MAIN(TestCamera)
#include "test_camera.moc"
