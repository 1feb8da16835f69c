/*
 * Checks what the program actually draws. pattern runs it, rasterises the PostScript with
 * Ghostscript at 20 px/cm and compares the image size with the expected page. It then samples
 * listed points that must be dark or light, and can scan a band at the top of the page for any ink
 * at all. staleCurrentPathIsNotFilled calls the drawing routines from target_drawing.h directly on
 * a cairo image surface whose context already holds an unfilled rectangle, to show that this path
 * is not painted.
 */
#include "calimarkprocess.h"
#include "target_drawing.h"

#include <QPointF>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <cairo.h>

using namespace calimarktest;

// The declaration lets QVector<QPointF> be used as a QTest data column type.
Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {

// Each pixel is 0.05 cm, so sample points such as 1.85 or 2.15 cm lie 3 pixels inside or outside a
// 0.5 cm circle centred at 1.5 cm.
constexpr double kPixelsPerCentimetre = 20.0;

QString describe(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class TestCalimarkPattern : public QObject {
    Q_OBJECT

private slots:
    void pattern_data();
    void pattern();
    void staleCurrentPathIsNotFilled();
};

void TestCalimarkPattern::pattern_data()
{
    QTest::addColumn<QStringList>("arguments"); // without the output file
    QTest::addColumn<QSizeF>("page");           // cm
    QTest::addColumn<QVector<QPointF>>("inked"); // cm from the top-left corner
    QTest::addColumn<QVector<QPointF>>("blank");
    QTest::addColumn<double>("inkFreeHeight"); // no ink at all above this, cm; 0 to skip

    // Cells of 1 cm from (1, 1): (row 0, cols 0 and 2) and (row 1, col 1) filled.
    QTest::newRow("checkerboard 3 x 2")
        << QStringList{"checkerboard", "1", "0", "3", "2", "1"} << QSizeF(5, 4)
        << QVector<QPointF>{{1.5, 1.5}, {3.5, 1.5}, {2.5, 2.5}, {1.1, 1.1}, {1.9, 1.9}}
        << QVector<QPointF>{{2.5, 1.5}, {1.5, 2.5}, {3.5, 2.5}, {0.5, 0.5}, {4.5, 1.5},
                            {2.5, 0.5}, {0.5, 3.5}}
        << 0.0;
    // Radius 0.5, spacing 2; the odd row is shifted right by 1.
    QTest::newRow("asymmetric 3 x 2")
        << QStringList{"circular_a", "1", "2", "3", "2", "1"} << QSizeF(7, 5)
        << QVector<QPointF>{{1.5, 1.5}, {3.5, 1.5}, {5.5, 1.5}, {2.5, 3.5}, {4.5, 3.5},
                            {1.85, 1.5}, {1.5, 1.15}, {4.5, 3.85}}
        << QVector<QPointF>{{1.5, 3.5}, {5.5, 3.5}, {2.5, 1.5}, {4.5, 1.5}, {3.5, 3.5},
                            {2.5, 2.5}, {2.15, 1.5}, {1.5, 2.15}, {1.05, 1.05}}
        << 0.0;
    // With one column, each odd row would hold only a shifted circle, so the circles sit at y =
    // 1.5 and 5.5 cm and nothing is drawn at y = 3.5.
    QTest::newRow("asymmetric 1 x 3 has empty odd rows")
        << QStringList{"circular_a", "1", "2", "1", "3", "1"} << QSizeF(3, 7)
        << QVector<QPointF>{{1.5, 1.5}, {1.5, 5.5}}
        << QVector<QPointF>{{1.5, 3.5}, {2.5, 3.5}, {1.5, 2.5}}
        << 0.0;
    // 3.85 is 0.35 cm from the centre at 3.5 cm, inside the 0.5 cm radius; 4.15 is 0.65 cm away,
    // outside it.
    QTest::newRow("symmetric 2 x 2")
        << QStringList{"circular_s", "1", "2", "2", "2", "1"} << QSizeF(5, 5)
        << QVector<QPointF>{{1.5, 1.5}, {3.5, 1.5}, {1.5, 3.5}, {3.5, 3.5}, {3.85, 3.5}}
        << QVector<QPointF>{{2.5, 1.5}, {1.5, 2.5}, {2.5, 2.5}, {2.5, 3.5}, {4.15, 3.5},
                            {0.5, 0.5}}
        << 0.0;
    // With no elements, only the band above the caption near the bottom edge is checked; here that
    // is the top 4 of 5 cm.
    QTest::newRow("checkerboard without columns")
        << QStringList{"checkerboard", "1", "0", "0", "3", "1"} << QSizeF(2, 5)
        << QVector<QPointF>{} << QVector<QPointF>{} << 4.0;
    // Wide borders keep the places where row 0 would be on the page.
    QTest::newRow("asymmetric without rows")
        << QStringList{"circular_a", "1", "2", "3", "0", "3"} << QSizeF(11, 5)
        << QVector<QPointF>{} << QVector<QPointF>{} << 3.8;
    // The top 7.5 cm of the 9 cm page must be free of ink.
    QTest::newRow("symmetric without columns")
        << QStringList{"circular_s", "1", "2", "0", "2", "3"} << QSizeF(5, 9)
        << QVector<QPointF>{} << QVector<QPointF>{} << 7.5;
}

void TestCalimarkPattern::pattern()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSizeF, page);
    QFETCH(QVector<QPointF>, inked);
    QFETCH(QVector<QPointF>, blank);
    QFETCH(double, inkFreeHeight);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("target.ps"));
    const auto run = runCalimark(arguments << output);
    QVERIFY(run.finished);
    // Only the exit code is checked here; standard output and standard error are covered by the
    // other tests.
    QCOMPARE(run.exitCode, 0);

    const QImage image = rasterise(output, kPixelsPerCentimetre);
    QVERIFY(!image.isNull());
    // cairo rounds the page up to whole points.
    QVERIFY2(qAbs(image.width() - page.width() * kPixelsPerCentimetre) <= 1.0,
             qPrintable(QString::number(image.width())));
    QVERIFY2(qAbs(image.height() - page.height() * kPixelsPerCentimetre) <= 1.0,
             qPrintable(QString::number(image.height())));

    for (const QPointF &p : inked)
        QVERIFY2(isInkAt(image, kPixelsPerCentimetre, p.x(), p.y()), qPrintable(describe(p)));
    for (const QPointF &p : blank)
        QVERIFY2(!isInkAt(image, kPixelsPerCentimetre, p.x(), p.y()), qPrintable(describe(p)));

    // Truncation gives 80 rows for 4 cm. An inkFreeHeight of 0 skips the scan, and the loop also
    // stops at the image height.
    const int rows = int(inkFreeHeight * kPixelsPerCentimetre);
    for (int y = 0; y < rows && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(qGray(image.pixel(x, y)) >= 128,
                     qPrintable(QStringLiteral("ink at pixel %1, %2").arg(x).arg(y)));
}

// Each routine starts from an empty path, so a path left on the context is
// dropped rather than filled together with the first element.
void TestCalimarkPattern::staleCurrentPathIsNotFilled()
{
    using Draw = void (*)(cairo_t *);
    // Each call draws one element whose area covers (1.5, 1.5) cm, as the check below expects.
    const QVector<QPair<const char *, Draw>> routines{
        {"checkerboard", [](cairo_t *c) { calimark::drawCheckerboard(c, 1.0, 1.0, 1, 1); }},
        {"asymmetric",
         [](cairo_t *c) { calimark::drawAsymmetricCircleGrid(c, 0.5, 2.0, 1.0, 1, 1); }},
        {"symmetric",
         [](cairo_t *c) { calimark::drawSymmetricCircleGrid(c, 0.5, 2.0, 1.0, 1, 1); }},
    };
    for (const auto &routine : routines) {
        // In A8 each pixel is one alpha byte: 0 where nothing was drawn and 255 where fully
        // covered. 80 px is 4 cm at 20 px/cm.
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 80, 80);
        cairo_t *context = cairo_create(surface);
        // Scaling lets both the rectangle and the routines work in centimetres.
        cairo_scale(context, kPixelsPerCentimetre, kPixelsPerCentimetre);
        // This rectangle spans 2.5 to 3.5 cm and is added to the path but never filled; a routine
        // that filled without starting a new path would paint it too.
        cairo_rectangle(context, 2.5, 2.5, 1.0, 1.0);
        routine.second(context);
        cairo_destroy(context);
        // Flushing ensures all drawing has reached the pixel memory before it is read through
        // get_data.
        cairo_surface_flush(surface);

        const unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Bytes are indexed as row × stride + column, because rows may be padded beyond 80 bytes;
        // pixel 60 is 3 cm, the middle of the stale rectangle.
        const unsigned char element = data[30 * stride + 30]; // (1.5, 1.5) cm
        const unsigned char stale = data[60 * stride + 60];   // (3, 3) cm
        // Both bytes are copied before the surface is destroyed, since data points into the
        // surface's memory.
        cairo_surface_destroy(surface);
        QVERIFY2(element == 255, routine.first);
        QVERIFY2(stale == 0, routine.first);
    }
}

// Same main as the other test programs; the moc include is needed for the Q_OBJECT class defined
// in this file.
QTEST_GUILESS_MAIN(TestCalimarkPattern)
#include "test_calimark_pattern.moc"
