// Window structure and texts of the planner's main window.

#include "mainviewparts.h"

#include <QIcon>
#include <QImageReader>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// QObject::receivers is protected; a member pointer named through a derived
// class reaches it legally.
struct ReceiverCount : QObject
{
    // Counts the connections to a signal given in SIGNAL() form; the member pointer's access is
    // checked where it is named, so calling it on any QObject compiles.
    static int of(const QObject* object, const char* signal)
    {
        auto count = &ReceiverCount::receivers;
        return (object->*count)(signal);
    }
};

} // namespace

// One MainView serves every test function, from initTestCase to cleanupTestCase, so a test that
// changes an input sets it back before it ends.
class TestMainViewStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowFrame();
    void groupsAndRows();
    void inputDefaults_data();
    void inputDefaults();
    void plotsAndPreviews();
    void oneUpdatePerChange();
    void splitterShares();
    void splitterSizes_data();
    void splitterSizes();
    void icon();

private:
    std::unique_ptr<MainView> window;
};

void TestMainViewStructure::initTestCase()
{
    window = std::make_unique<MainView>();
    // Waits until the window is exposed so that sizes, splitter shares and GL set-up are settled
    // before any test reads them.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainViewStructure::cleanupTestCase()
{
    // Destroys the window while the application object still exists.
    window.reset();
}

void TestMainViewStructure::windowFrame()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvalis - Vexar Stereo Preview"));
    QVERIFY(window->isVisible());
    // 1700 x 600, or as tall as the parameter panel needs with this style.
    QCOMPARE(window->width(), 1700);
    // The height is 600 unless the style makes the parameter panel need more, in which case it is
    // that minimum height.
    QCOMPARE(window->height(), qMax(600, window->minimumSizeHint().height()));
    QVERIFY(window->findChildren<QMenuBar*>().isEmpty());
    QVERIFY(window->findChildren<QToolBar*>().isEmpty());
    QVERIFY(window->findChildren<QStatusBar*>().isEmpty());

    QSplitter* main = parts::mainSplitter(*window);
    QVERIFY(main);
    QCOMPARE(main->orientation(), Qt::Horizontal);
    QCOMPARE(main->count(), 2);
    QCOMPARE(parts::leftSplitter(*window)->orientation(), Qt::Vertical);
    QCOMPARE(parts::leftSplitter(*window)->count(), 2);
    QCOMPARE(parts::viewSplitter(*window)->orientation(), Qt::Horizontal);
    QCOMPARE(parts::plotSplitter(*window)->orientation(), Qt::Horizontal);
}

void TestMainViewStructure::groupsAndRows()
{
    const QList<QGroupBox*> groups = parts::groups(*window);
    QStringList titles;
    for (QGroupBox* group : groups)
        titles << group->title();
    // Titles in the panel's layout order, from top to bottom.
    QCOMPARE(titles, QStringList({"Stereo settings", "Sensor settings", "Lens settings",
                                  "Object settings"}));

    // Row labels per group in form order; "F-Number: " and "Object pitch: " keep their trailing
    // colon and space because the lookup compares exactly.
    const QList<QStringList> expected = {
        {"Camera baseline", "Vergence angle"},
        {"Horizontal resolution", "Vertical resolution", "Pixel size"},
        {"Focal length", "F-Number: "},
        {"Object distance", "Object width", "Object height", "Object depth", "Object roll",
         "Object pitch: ", "Object yaw"},
    };
    QSet<SliderDoubleSpin*> inputs;
    for (int g = 0; g < groups.size(); ++g) {
        QStringList labels;
        for (const parts::Row& row : parts::rows(groups[g])) {
            labels << row.label;
            QVERIFY(row.input);
            inputs.insert(row.input);
        }
        QCOMPARE(labels, expected[g]);
    }
    // 2 + 3 + 2 + 7 = 14 distinct inputs, so no input widget appears in two rows.
    QCOMPARE(inputs.size(), 14);
}

void TestMainViewStructure::inputDefaults_data()
{
    // Each row's data tag is the input's label; inputDefaults looks the input up by it.
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Camera baseline") << 0.5 << 200.0 << 0.01 << 2 << " cm" << 10.0 << "10.00 cm";
    QTest::newRow("Vergence angle") << 0.0 << 45.0 << 0.01 << 2 << " deg" << 9.0 << "9.00 deg";
    QTest::newRow("Focal length") << 1.0 << 125.0 << 0.01 << 2 << " mm" << 8.0 << "8.00 mm";
    QTest::newRow("F-Number: ") << 1.0 << 12.0 << 0.1 << 2 << "" << 2.8 << "2.80";
    // Resolutions step by 0.01 but show 0 decimals, so 2560 shows as "2560 px".
    QTest::newRow("Horizontal resolution") << 1.0 << 10000.0 << 0.01 << 0 << " px" << 2560.0
                                           << "2560 px";
    QTest::newRow("Vertical resolution") << 1.0 << 10000.0 << 0.01 << 0 << " px" << 1920.0
                                         << "1920 px";
    QTest::newRow("Pixel size") << 0.1 << 10.0 << 0.01 << 2 << " um" << 2.2 << "2.20 um";
    QTest::newRow("Object distance") << 0.01 << 200.0 << 0.01 << 2 << " m" << 0.25 << "0.25 m";
    QTest::newRow("Object width") << 0.01 << 200.0 << 0.01 << 2 << " m" << 0.05 << "0.05 m";
    QTest::newRow("Object height") << 0.01 << 200.0 << 0.01 << 2 << " m" << 0.05 << "0.05 m";
    QTest::newRow("Object depth") << 0.01 << 200.0 << 0.01 << 2 << " m" << 0.05 << "0.05 m";
    // The angle inputs have no suffix, so the text is the bare number.
    QTest::newRow("Object roll") << -179.0 << 180.0 << 0.01 << 2 << "" << 45.0 << "45.00";
    QTest::newRow("Object pitch: ") << -179.0 << 180.0 << 0.01 << 2 << "" << 45.0 << "45.00";
    QTest::newRow("Object yaw") << -179.0 << 180.0 << 0.01 << 2 << "" << 0.0 << "0.00";
}

void TestMainViewStructure::inputDefaults()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);
    QFETCH(double, value);
    QFETCH(QString, shown);

    // currentDataTag returns the row name given to newRow, which is the label.
    SliderDoubleSpin* input = parts::input(*window, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(input);
    QCOMPARE(input->value(), value);

    QDoubleSpinBox* spin = parts::spinBox(input);
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(spin->singleStep(), step);
    QCOMPARE(spin->decimals(), decimals);
    QCOMPARE(spin->suffix(), suffix);
    // The expected text is built in the running locale without group separators, so 2560 is not
    // expected as "2,560"; the literal text is compared only where the decimal point is '.'.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QCOMPARE(spin->text(), locale.toString(value, 'f', decimals) + suffix);
    if (QLocale().decimalPoint() == QLatin1Char('.'))
        QCOMPARE(spin->text(), shown);

    // The slider covers the range in steps.
    auto* slider = input->findChild<QSlider*>();
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 0);
    // The slider counts steps from 0; the resolution range gives (10000 - 1) / 0.01 = 999900
    // positions, and int() truncates any fractional count.
    QCOMPARE(slider->maximum(), static_cast<int>((maximum - minimum) / step));
}

void TestMainViewStructure::plotsAndPreviews()
{
    QCOMPARE(parts::viewSplitter(*window)->count(), 2);
    QVERIFY(parts::view(*window, 0));
    QVERIFY(parts::view(*window, 1));
    // Left camera on the left: it stands at minus half the baseline.
    QVERIFY(parts::view(*window, 0)->currentCamera().position.x() < 0.0f);
    QVERIFY(parts::view(*window, 1)->currentCamera().position.x() > 0.0f);

    // Each preview draws its own scene, shared with the window.
    const auto& scenes = window->sceneList();
    QCOMPARE(scenes.size(), std::size_t(2));
    QVERIFY(scenes[0] != scenes[1]);
    // Exactly two owners per scene: the window's list and the one preview that draws it.
    QCOMPARE(scenes[0].use_count(), 2L);
    QCOMPARE(scenes[1].use_count(), 2L);

    QCOMPARE(parts::plotSplitter(*window)->count(), 3);
    const QStringList labels = {"Disparity in px", "z accuracy in mm", "Defocus blur in px"};
    for (int i = 0; i < 3; ++i) {
        QCustomPlot* plot = parts::plot(*window, i);
        QVERIFY(plot);
        // Each plot has one graph with a blue pen, plotted against the default x and y axes.
        QCOMPARE(plot->graphCount(), 1);
        QCOMPARE(plot->graph(0)->pen().color(), QColor(Qt::blue));
        QCOMPARE(plot->graph(0)->keyAxis(), plot->xAxis);
        QCOMPARE(plot->graph(0)->valueAxis(), plot->yAxis);
        QCOMPARE(plot->yAxis->label(), labels[i]);
        QCOMPARE(plot->xAxis->label(), QStringLiteral("Distance in m"));
    }
}

void TestMainViewStructure::oneUpdatePerChange()
{
    // Exactly one connection per input: one update per change.
    for (QGroupBox* group : parts::groups(*window))
        for (const parts::Row& row : parts::rows(group))
            QCOMPARE(ReceiverCount::of(row.input, SIGNAL(valueChanged(double))), 1);

    // Each spy counts the replots of one plot, so a single change must redraw each of the three
    // plots exactly once.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (int i = 0; i < 3; ++i)
        spies.append(std::make_shared<QSignalSpy>(parts::plot(*window, i),
                                                  &QCustomPlot::afterReplot));
    parts::enter(*window, "Object yaw", 10.0);
    for (const auto& spy : spies)
        QCOMPARE(spy->count(), 1);
    // Restores the default yaw, because later tests share this window.
    parts::enter(*window, "Object yaw", 0.0);
}

void TestMainViewStructure::splitterShares()
{
    const QList<int> main = parts::mainSplitter(*window)->sizes();
    const QList<int> left = parts::leftSplitter(*window)->sizes();
    QCOMPARE(main.size(), 2);
    QCOMPARE(left.size(), 2);
    const int mainTotal = main[0] + main[1];
    const int leftTotal = left[0] + left[1];
    // The left part takes 80 % of the main splitter within 1 px of rounding; a 1694 px total
    // expects int(1355.2) = 1355.
    QVERIFY2(qAbs(main[0] - int(mainTotal * 0.8f)) <= 1, qPrintable(QString::number(main[0])));
    QVERIFY2(qAbs(left[0] - left[1]) <= 1,
             qPrintable(QString("%1 %2").arg(left[0]).arg(left[1])));
    // The totals must come close to the window's 1700 × 600 frame.
    QVERIFY(mainTotal > 1600);
    QVERIFY(leftTotal > 550);
}

void TestMainViewStructure::splitterSizes_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<float>>("ratios");
    QTest::addColumn<QList<int>>("expected");

    // Only the total counts: 1694 × 0.8 = 1355.2 and 1694 × 0.2 = 338.8 are truncated to 1355 and
    // 338, which sum to one pixel less.
    QTest::newRow("window width") << QList<int>{1000, 694} << QList<float>{0.8f, 0.2f}
                                  << QList<int>{1355, 338};
    // 599 × 0.5 = 299.5 truncates to 299 for both parts.
    QTest::newRow("window height") << QList<int>{300, 299} << QList<float>{0.5f, 0.5f}
                                   << QList<int>{299, 299};
    // The sizes 1 and 999 only give the total of 1000; the ratios then give 800 and 200.
    QTest::newRow("1000") << QList<int>{1, 999} << QList<float>{0.8f, 0.2f}
                          << QList<int>{800, 200};
    // With no ratios, the total of 600 is split equally among three children.
    QTest::newRow("no ratios: equal shares") << QList<int>{100, 200, 300} << QList<float>{}
                                             << QList<int>{200, 200, 200};
    QTest::newRow("no children") << QList<int>{} << QList<float>{} << QList<int>{};
    // With ratios given, the result has as many entries as there are ratios: one ratio of 0.5 over
    // a total of 1000 gives a single 500.
    QTest::newRow("fewer ratios") << QList<int>{500, 500, 0} << QList<float>{0.5f}
                                  << QList<int>{500};
    // More ratios than sizes still gives one size per ratio: 1000 split as 500, 300 and 200.
    QTest::newRow("more ratios") << QList<int>{600, 400} << QList<float>{0.5f, 0.3f, 0.2f}
                                 << QList<int>{500, 300, 200};
    // Ratios are not normalised, so a total of 100 with ratios 1 and 1 gives 100 and 100, which
    // sum to twice the total.
    QTest::newRow("not normalised") << QList<int>{50, 50} << QList<float>{1.0f, 1.0f}
                                    << QList<int>{100, 100};
}

void TestMainViewStructure::splitterSizes()
{
    QFETCH(QList<int>, sizes);
    QFETCH(QList<float>, ratios);
    QFETCH(QList<int>, expected);
    // splitterSizes is static, so this test needs no window state.
    QCOMPARE(MainView::splitterSizes(sizes, ratios), expected);
}

void TestMainViewStructure::icon()
{
    QImageReader reader(QStringLiteral(":/resources/icons/orv.ico"));
    QCOMPARE(reader.imageCount(), 5);
    QList<QSize> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners, opaque drawing.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(image.width() / 4, image.height() * 2 / 3)) == 255);
        sizes << image.size();
    }
    // Sizes in file order; the last image is 215 × 210, not square.
    QCOMPARE(sizes, QList<QSize>({{16, 16}, {24, 24}, {32, 32}, {48, 48}, {215, 210}}));

    const QList<QSize> available = window->windowIcon().availableSizes();
    for (const QSize& size : sizes)
        QVERIFY(available.contains(size));
}

QTEST_MAIN(TestMainViewStructure)
#include "test_mainview_structure.moc"
