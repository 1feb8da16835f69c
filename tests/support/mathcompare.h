#pragma once

// Comparisons, printing and small factories for the toolkit's maths types.

#include <QMatrix4x4>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <cmath>

inline bool fuzzyEqual(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.constData()[i] - b.constData()[i]) > tolerance)
            return false;
    return true;
}

inline bool fuzzyEqual(const QVector3D& a, const QVector3D& b, float tolerance = 1e-5f)
{
    return (a - b).length() <= tolerance;
}

inline QString text(const QVector3D& v)
{
    return QStringLiteral("(%1, %2, %3)").arg(double(v.x())).arg(double(v.y())).arg(double(v.z()));
}

inline QString text(const QMatrix4x4& m)
{
    QString out;
    for (int r = 0; r < 4; ++r) {
        out += QStringLiteral("\n  ");
        for (int c = 0; c < 4; ++c)
            out += QString::number(double(m(r, c)), 'g', 7) + QLatin1Char(' ');
    }
    return out;
}

// Fails the test with both values printed when they differ by more than the tolerance.
#define VERIFY_NEAR_TOL(actual, expected, tolerance)                                        \
    QVERIFY2(fuzzyEqual((actual), (expected), (tolerance)),                                 \
             qPrintable(QStringLiteral("actual: ") + text(actual)                           \
                        + QStringLiteral("\nexpected: ") + text(expected)))
#define VERIFY_NEAR(actual, expected) VERIFY_NEAR_TOL(actual, expected, 1e-5f)

inline QMatrix4x4 translation(float x, float y, float z)
{
    QMatrix4x4 m;
    m.translate(x, y, z);
    return m;
}

inline QMatrix4x4 scaling(float x, float y, float z)
{
    QMatrix4x4 m;
    m.scale(x, y, z);
    return m;
}

// The toolkit's argument order: pitch (about x), yaw (about y), roll (about z), degrees.
inline QMatrix4x4 rotation(float pitch, float yaw, float roll)
{
    QMatrix4x4 m;
    m.rotate(QQuaternion::fromEulerAngles(pitch, yaw, roll));
    return m;
}
