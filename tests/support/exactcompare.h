#pragma once

// Exact comparison of floating-point results. QCOMPARE on doubles and floats
// is fuzzy (qFuzzyCompare) and lets a result that differs in its last bits
// pass; these do not. NaN equals NaN, so NaN results can be compared too.

#include <QString>
#include <QVector>
#include <QtTest>

#include <cmath>
#include <vector>

namespace exact {

inline bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline bool same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

inline QString text(double v)
{
    return QString::number(v, 'g', 17);
}

inline QString text(float v)
{
    return QString::number(double(v), 'g', 9);
}

// Empty when both lists hold the same values; otherwise the first difference.
template<typename List>
QString firstDifference(const List& actual, const List& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < int(actual.size()); ++i)
        if (!same(actual[i], expected[i]))
            return QStringLiteral("element %1: %2, expected %3")
                .arg(i).arg(text(actual[i]), text(expected[i]));
    return QString();
}

} // namespace exact

// Fails unless both values are the same to the last bit (or both NaN).
#define VERIFY_EXACT(actual, expected)                                                      \
    QVERIFY2(exact::same((actual), (expected)),                                             \
             qPrintable(QStringLiteral(#actual ": ") + exact::text(actual)                  \
                        + QStringLiteral(", expected ") + exact::text(expected)))

// Fails unless both lists hold the same values, element by element.
#define VERIFY_EXACT_LIST(actual, expected)                                                 \
    do {                                                                                    \
        const QString difference_ = exact::firstDifference((actual), (expected));           \
        QVERIFY2(difference_.isEmpty(), qPrintable(QStringLiteral(#actual ": ") + difference_)); \
    } while (false)
