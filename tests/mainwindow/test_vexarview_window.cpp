// End to end: vexarview opens its window on the X display, shows both
// previews and the three curves, and ends with status 0 when it is closed.

#include "childenvironment.h"
#include "x11windows.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString windowTitle = QStringLiteral("Orvalis - Vexar Stereo Preview");
const int timeoutMs = 60000;

bool near(QRgb pixel, int r, int g, int b, int tolerance)
{
    return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance
        && qAbs(qBlue(pixel) - b) <= tolerance;
}

bool neutral(QRgb pixel)
{
    return qAbs(qRed(pixel) - qGreen(pixel)) <= 6 && qAbs(qGreen(pixel) - qBlue(pixel)) <= 6;
}

// The gradient: clearly blue, never grey.
bool bluish(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) >= 25 && qBlue(pixel) >= 60;
}

// Bounding box of the gradient inside one preview's share of the screenshot:
// the letterboxed viewport.
QRect viewportIn(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (bluish(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Empty when the preview shows the gradient, the lit box and the grid below it.
QString checkPreview(const QImage& image, const QRect& area)
{
    const QRect vp = viewportIn(image, area);
    if (vp.width() < 100 || vp.height() < 100)
        return QStringLiteral("no gradient viewport in %1,%2 %3x%4")
            .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());

    // Darker at the top, lighter at the bottom, as the background's colours.
    const QRgb top = image.pixel(vp.left() + 3, vp.top() + 2);
    const QRgb bottom = image.pixel(vp.left() + 3, vp.bottom() - 2);
    if (!near(top, 36, 57, 73, 12) || !near(bottom, 81, 127, 164, 12))
        return QStringLiteral("gradient %1 .. %2").arg(top, 0, 16).arg(bottom, 0, 16);

    // The box: brightly lit grey faces in the middle of the view.
    int lit = 0;
    int litBottom = 0;
    for (int y = vp.top() + vp.height() / 5; y < vp.top() + vp.height() * 4 / 5; ++y)
        for (int x = vp.left() + vp.width() / 5; x < vp.left() + vp.width() * 4 / 5; ++x) {
            const QRgb p = image.pixel(x, y);
            if (neutral(p) && qGreen(p) >= 150) {
                ++lit;
                litBottom = qMax(litBottom, y);
            }
        }
    if (lit < 300)
        return QStringLiteral("lit box: %1 pixels").arg(lit);

    // The grid: grey plane and dark lines below the box.
    int plane = 0;
    int lines = 0;
    for (int y = litBottom + 1; y <= vp.bottom(); ++y)
        for (int x = vp.left(); x <= vp.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!neutral(p))
                continue;
            if (qGreen(p) >= 110 && qGreen(p) <= 145)
                ++plane;
            else if (qGreen(p) >= 30 && qGreen(p) <= 80)
                ++lines;
        }
    if (plane < 200 || lines < 10)
        return QStringLiteral("grid: %1 plane and %2 line pixels").arg(plane).arg(lines);
    return QString();
}

// Empty when the area holds a blue curve.
QString checkPlot(const QImage& image, const QRect& area)
{
    int blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) >= 200 && qRed(p) <= 100 && qGreen(p) <= 100)
                ++blue;
        }
    return blue >= 80 ? QString() : QStringLiteral("plot: %1 blue pixels").arg(blue);
}

// Previews in the upper half of the left column (4/5 of the width), plots in
// the lower half, left to right.
QStringList checkWindow(const QImage& image)
{
    const int columnWidth = image.width() * 4 / 5 - 10;
    const int half = image.height() / 2;
    QStringList problems;
    for (int i = 0; i < 2; ++i) {
        const QRect area(i * columnWidth / 2 + 4, 4, columnWidth / 2 - 8, half - 8);
        const QString problem = checkPreview(image, area);
        if (!problem.isEmpty())
            problems << QStringLiteral("preview %1: %2").arg(i).arg(problem);
    }
    for (int i = 0; i < 3; ++i) {
        const QRect area(i * columnWidth / 3 + 4, half + 4, columnWidth / 3 - 8, half - 8);
        const QString problem = checkPlot(image, area);
        if (!problem.isEmpty())
            problems << QStringLiteral("plot %1: %2").arg(i).arg(problem);
    }
    return problems;
}

} // namespace

class TestVexarviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensShowsAndCloses();
};

void TestVexarviewWindow::opensShowsAndCloses()
{
    // A pre-filled settings store stays untouched without -r.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString store = config.filePath("Orvalis Europe GmbH/Vexar - Config.conf");
    {
        QSettings settings(store, QSettings::IniFormat);
        settings.setValue("kept", 1);
    }

    QProcess process;
    process.setProcessEnvironment(childEnvironment(config.path()));
    process.start(QStringLiteral(VEXARVIEW_PATH), QStringList());
    QVERIFY(process.waitForStarted());

    const unsigned long window = x11windows::find(windowTitle, process.processId(), timeoutMs);
    QVERIFY2(window, qPrintable(process.readAllStandardError()));

    // The previews draw from the event loop: look until everything shows.
    QImage shot;
    QStringList problems{"no screenshot"};
    QElapsedTimer timer;
    timer.start();
    while (!problems.isEmpty() && timer.elapsed() < timeoutMs) {
        QTest::qWait(250);
        shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        // At least 600 high: the parameter panel may need more.
        if (shot.width() == 1700 && shot.height() >= 600)
            problems = checkWindow(shot);
        else
            problems = QStringList{QStringLiteral("window size %1x%2")
                                       .arg(shot.width()).arg(shot.height())};
    }
    if (!problems.isEmpty()) {
        const QString path = QDir::current().filePath("vexarview-window.png");
        shot.save(path);
        QFAIL(qPrintable(problems.join("; ") + " (screenshot: " + path + ")"));
    }

    QVERIFY(x11windows::requestClose(window));
    QVERIFY(process.waitForFinished(timeoutMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(QSettings(store, QSettings::IniFormat).value("kept").toInt(), 1);
}

QTEST_MAIN(TestVexarviewWindow)
#include "test_vexarview_window.moc"
