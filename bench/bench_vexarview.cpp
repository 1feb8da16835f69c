// Times what a user of the planner waits for: an input change until its
// pixels are on screen, a slider drag as frames per second, and the parts of
// an update (the full update, each replot, each preview's paint, the window
// composite), at the window's default size and at 1920 x 1080. Every figure
// is min / median / max over the given number of rounds.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" bench_vexarview [rounds, default 30]
//
// "On screen": a QOpenGLWidget draws into its own framebuffer object; only
// the window composite shows it. That composite (the backing store's
// composeAndFlush) puts the window's raster backing store and the previews'
// textures together in the window's own GL context and swaps its buffers,
// which hands the image to the X server; the previews emit aboutToCompose
// before it and frameSwapped after it, for every composite, whoever asked for
// it. A change is on screen at the last composite after both previews have
// painted a new frame, once the event loop has nothing left to paint: by then
// the plots (replotted and painted inside the update), the previews and the
// input's own slider and spin box are all in the image the X server has.

#include "basic3dwidget.h"
#include "mainview.h"
#include "sliderdoublespin.h"
#include "stereoaccuracy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int idleMs = 250;          // pause before each change "after idle"
constexpr int dragPositions = 20;    // slider positions per simulated drag

double nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-6;
}

// Watches every repaint of the window through the application's event
// delivery and the previews' compose signals. A repaint is one
// QEvent::UpdateRequest on the window (posted, or sent at once by an
// immediate replot); Qt's repaint manager then paints the dirty widgets into
// the window's raster backing store, paints each dirty preview (paintGL into
// its multisampled framebuffer, then a resolve of the samples, where llvmpipe
// does the rendering) and composites: each preview flushes and emits
// aboutToCompose, the backing store and the previews' textures are drawn into
// the window's GL surface, its buffers are swapped to the X server and each
// preview emits frameSwapped. The probe times these steps back to back.
class Probe : public QApplication
{
public:
    Probe(int& argc, char** argv) : QApplication(argc, argv) {}

    struct Preview {
        const QWidget* widget = nullptr;
        int paints = 0;
        double lastPaintEndMs = 0.0;
        std::vector<double> frameMs;   // paint event start to the next step
    };

    const QWidget* window = nullptr;
    std::vector<Preview> previews;
    int composites = 0;
    double lastSwapMs = 0.0;
    std::vector<double> repaintMs;
    std::vector<double> rasterPaintMs;
    std::vector<double> compositeMs;
    std::vector<double> restMs;        // the repaint less its timed steps
    double allRepaintsMs = 0.0;        // sum of every repaint so far

    void watch(const QWidget* topLevel, const std::vector<QOpenGLWidget*>& widgets)
    {
        window = topLevel;
        previews.resize(widgets.size());
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            previews[i].widget = widgets[i];
            QObject::connect(widgets[i], &QOpenGLWidget::aboutToCompose, [this] {
                const double now = nowMs();
                closePreviewStep(now);
                if (composeStartMs < 0.0)
                    composeStartMs = now;
            });
        }
        QObject::connect(widgets.front(), &QOpenGLWidget::frameSwapped, [this] {
            lastSwapMs = nowMs();
            stepsMs += lastSwapMs - composeStartMs;
            compositeMs.push_back(lastSwapMs - composeStartMs);
            composeStartMs = -1.0;
            ++composites;
        });
    }

    void clearTimes()
    {
        for (std::vector<double>* times : {&repaintMs, &rasterPaintMs, &compositeMs, &restMs})
            times->clear();
        for (Preview& preview : previews)
            preview.frameMs.clear();
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool repaint = receiver == window && event->type() == QEvent::UpdateRequest;
        if (!repaint && event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        const double start = nowMs();
        if (repaint) {
            stepsMs = rasterMs = 0.0;
            const bool result = QApplication::notify(receiver, event);
            const double end = nowMs();
            repaintMs.push_back(end - start);
            allRepaintsMs += end - start;
            rasterPaintMs.push_back(rasterMs);
            restMs.push_back(end - start - stepsMs - rasterMs);
            return result;
        }
        closePreviewStep(start);
        const auto preview = std::find_if(previews.begin(), previews.end(),
                                          [receiver](const Preview& p) { return p.widget == receiver; });
        const bool result = QApplication::notify(receiver, event);
        const double end = nowMs();
        if (preview == previews.end()) {
            rasterMs += end - start;
        } else {
            preview->lastPaintEndMs = end;
            ++preview->paints;
            openPreview = &*preview;
            previewStartMs = start;
        }
        return result;
    }

private:
    void closePreviewStep(double now)
    {
        if (!openPreview)
            return;
        openPreview->frameMs.push_back(now - previewStartMs);
        stepsMs += now - previewStartMs;
        openPreview = nullptr;
    }

    Preview* openPreview = nullptr;   // painted last, its resolve still running
    double previewStartMs = 0.0;
    double composeStartMs = -1.0;
    double stepsMs = 0.0;             // previews and composite in this repaint
    double rasterMs = 0.0;            // raster paint events in this repaint
};

// Runs the event loop until the window is quiet: two passes in a row that
// composite nothing.
void drain(Probe& probe)
{
    for (int quiet = 0; quiet < 2;) {
        const int before = probe.composites;
        QApplication::processEvents();
        quiet = probe.composites == before ? quiet + 1 : 0;
    }
}

void runLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the previews listed in `which` have painted since
// `paintsBefore` and a composite has followed, then until the window is
// quiet. Returns the time of the last composite.
double waitOnScreen(Probe& probe, const std::vector<int>& paintsBefore,
                    const std::vector<std::size_t>& which)
{
    const double deadline = nowMs() + 5000.0;
    const auto shown = [&] {
        return std::all_of(which.begin(), which.end(), [&](std::size_t i) {
            const Probe::Preview& p = probe.previews[i];
            return p.paints > paintsBefore[i] && probe.lastSwapMs >= p.lastPaintEndMs;
        });
    };
    while (!shown()) {
        if (nowMs() > deadline) {
            std::fprintf(stderr, "no new frame on screen within 5 s\n");
            std::exit(EXIT_FAILURE);
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    drain(probe);
    return probe.lastSwapMs;
}

std::vector<int> paintCounts(const Probe& probe)
{
    std::vector<int> counts;
    for (const Probe::Preview& p : probe.previews)
        counts.push_back(p.paints);
    return counts;
}

// Time from `change` until the listed previews' new frames are on screen.
double changeOnScreenMs(Probe& probe, const std::function<void()>& change,
                        const std::vector<std::size_t>& previews = {0, 1})
{
    const std::vector<int> before = paintCounts(probe);
    const double start = nowMs();
    change();
    return waitOnScreen(probe, before, previews) - start;
}

// Frames per second of drags over `slider`, one per round, each moving the
// pressed slider by one position per frame, the next as soon as the last is
// on screen; alternately up and down.
std::vector<double> dragFps(Probe& probe, QSlider* slider, int rounds)
{
    std::vector<double> fps;
    int position = slider->sliderPosition();
    for (int i = 0; i < rounds; ++i) {
        const int direction = i % 2 ? -1 : 1;
        const double start = nowMs();
        slider->setSliderDown(true);
        for (int p = 0; p < dragPositions; ++p) {
            position += direction;
            changeOnScreenMs(probe, [slider, position] { slider->setSliderPosition(position); });
        }
        const double end = probe.lastSwapMs;
        slider->setSliderDown(false);
        drain(probe);
        fps.push_back(dragPositions * 1000.0 / (end - start));
    }
    return fps;
}

struct Row {
    std::string what;
    std::string unit;
    std::vector<double> samples;
};

class Table
{
public:
    explicit Table(QString size) : size(std::move(size)) {}

    void add(std::string what, std::string unit, std::vector<double> samples)
    {
        rows.push_back({std::move(what), std::move(unit), std::move(samples)});
    }

    void print() const
    {
        for (const Row& row : rows) {
            if (row.samples.empty())
                continue;
            std::vector<double> s = row.samples;
            std::sort(s.begin(), s.end());
            const std::size_t n = s.size();
            const double median = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) * 0.5;
            std::printf("%-52s %-9s %6zu %8.2f %8.2f %8.2f  %s\n", row.what.c_str(),
                        qPrintable(size), n, s.front(), median, s.back(), row.unit.c_str());
        }
    }

private:
    QString size;
    std::vector<Row> rows;
};

template <typename T>
T* labelledField(const QWidget& window, const QString& label)
{
    for (QFormLayout* form : window.findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            auto* text = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            if (text && text->text() == label)
                return qobject_cast<T*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    }
    return nullptr;
}

QString sizeText(const QWidget* widget)
{
    return QStringLiteral("%1x%2").arg(widget->width()).arg(widget->height());
}

std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().trimmed().toStdString();
}

struct Ui {
    MainView* window;
    std::vector<Basic3dWidget*> previews;      // left, right
    std::vector<QCustomPlot*> plots;           // left to right
    SliderDoubleSpin* distance;
    QSlider* distanceSlider;
};

// Time of `call` less the window repaints it runs (an immediate replot's).
double ownMs(const Probe& probe, const std::function<void()>& call)
{
    const double repaintsBefore = probe.allRepaintsMs;
    const double start = nowMs();
    call();
    return nowMs() - start - (probe.allRepaintsMs - repaintsBefore);
}

// Input changes as `change` makes them, each until on screen, `rounds` times
// (after `idle` ms of idle event loop each, if given). Adds the times and the
// number of window composites per change, in all and inside the change
// itself (an immediate replot composites at once unless the window
// composited less than a frame ago).
void addChanges(Table& table, Probe& probe, const std::string& what, int rounds, int idle,
                const std::function<void()>& change)
{
    std::vector<double> times;
    std::vector<double> calls;
    std::vector<double> composites;
    std::vector<double> inside;
    for (int i = 0; i < rounds; ++i) {
        if (idle > 0)
            runLoopFor(idle);
        const int before = probe.composites;
        times.push_back(changeOnScreenMs(probe, [&] {
            const double start = nowMs();
            change();
            calls.push_back(nowMs() - start);
            inside.push_back(probe.composites - before);
        }));
        composites.push_back(probe.composites - before);
    }
    table.add(what, "ms", times);
    table.add("  its own call (update, any immediate repaint)", "ms", calls);
    table.add("  window composites per change", "count", composites);
    table.add("  ... of them inside that call (immediate replot)", "count", inside);
}

// The repaints of the window recorded since probe.clearTimes(), split.
void addRepaintParts(Table& table, const Probe& probe)
{
    table.add("  window repaints, each (parts below)", "ms", probe.repaintMs);
    table.add("    raster paint of plots and controls", "ms", probe.rasterPaintMs);
    table.add("    left preview: paintGL and sample resolve", "ms", probe.previews[0].frameMs);
    table.add("    right preview: paintGL and sample resolve", "ms", probe.previews[1].frameMs);
    table.add("    composite: compose, swap to X server", "ms", probe.compositeMs);
    table.add("    rest of the repaint (Qt repaint manager)", "ms", probe.restMs);
}

// One set of measurements at the window's current size.
Table measure(Probe& probe, const Ui& ui, int rounds)
{
    Table table(sizeText(ui.window));
    double value = ui.distance->value();
    const auto toggleDistance = [&] {
        value = value == 0.25 ? 0.26 : 0.25;
        ui.distance->setValue(value);
    };
    for (int i = 0; i < 3; ++i)
        changeOnScreenMs(probe, toggleDistance);

    probe.clearTimes();
    addChanges(table, probe, "input change on screen, back to back", rounds, 0, toggleDistance);
    addRepaintParts(table, probe);

    probe.clearTimes();
    addChanges(table, probe, "input change on screen, after " + std::to_string(idleMs) + " ms idle",
               rounds, idleMs, toggleDistance);
    addRepaintParts(table, probe);

    table.add("slider drag, " + std::to_string(dragPositions) + " positions, each on screen",
              "fps", dragFps(probe, ui.distanceSlider, rounds));

    std::vector<double> apply;
    for (int i = 0; i < rounds; ++i) {
        const std::vector<int> before = paintCounts(probe);
        apply.push_back(ownMs(probe, [&ui] { ui.window->applyParameters(); }));
        waitOnScreen(probe, before, {0, 1});
    }
    table.add("applyParameters alone", "ms", apply);

    for (QCustomPlot* plot : ui.plots) {
        std::vector<double> replot;
        for (int i = 0; i < rounds; ++i) {
            replot.push_back(ownMs(probe, [plot] { plot->replot(QCustomPlot::rpRefreshHint); }));
            drain(probe);
        }
        table.add("  replot \"" + plot->yAxis->label().toStdString() + "\" alone", "ms", replot);
    }

    for (std::size_t index : {0, 1}) {
        std::vector<double> frame;
        for (int i = 0; i < rounds; ++i) {
            QWidget* preview = ui.previews[index];
            frame.push_back(changeOnScreenMs(probe, [preview] { preview->update(); }, {index}));
        }
        table.add(std::string(index ? "right" : "left") + " preview update() until on screen",
                  "ms", frame);
    }
    return table;
}

void printEnvironment(const Ui& ui, int rounds)
{
    Basic3dWidget* preview = ui.previews[0];
    preview->makeCurrent();
    QOpenGLFunctions* gl = preview->context()->functions();
    GLint samples = 0;
    GLint maxSamples = 0;
    gl->glGetIntegerv(GL_SAMPLES, &samples);
    gl->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    std::printf("GL renderer     %s, %s\n", reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(gl->glGetString(GL_VERSION)));
    preview->doneCurrent();
    std::printf("Qt              %s, platform %s\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("samples         %d in the preview framebuffer (GL_MAX_SAMPLES %d)\n", samples,
                maxSamples);
    std::printf("rounds          %d per figure (a drag: %d slider positions)\n", rounds,
                dragPositions);
    std::printf("input changed   \"Object distance\" (0.25 <-> 0.26 m through its spin box; "
                "the drag moves its slider by one step per frame)\n");
}

void printSizes(const Ui& ui)
{
    std::printf("window %s: previews %s and %s, plots %s %s %s\n", qPrintable(sizeText(ui.window)),
                qPrintable(sizeText(ui.previews[0])), qPrintable(sizeText(ui.previews[1])),
                qPrintable(sizeText(ui.plots[0])), qPrintable(sizeText(ui.plots[1])),
                qPrintable(sizeText(ui.plots[2])));
}

Ui findUi(MainView& window)
{
    Ui ui{&window, {}, {}, nullptr, nullptr};
    const auto leftToRight = [](const QWidget* a, const QWidget* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    };
    for (Basic3dWidget* preview : window.findChildren<Basic3dWidget*>())
        ui.previews.push_back(preview);
    std::sort(ui.previews.begin(), ui.previews.end(), leftToRight);
    for (QCustomPlot* plot : window.findChildren<QCustomPlot*>())
        ui.plots.push_back(plot);
    std::sort(ui.plots.begin(), ui.plots.end(), leftToRight);
    ui.distance = labelledField<SliderDoubleSpin>(window, MainView::tr("Object distance"));
    ui.distanceSlider = ui.distance ? ui.distance->findChild<QSlider*>() : nullptr;
    if (ui.previews.size() != 2 || ui.plots.size() != 3 || !ui.distanceSlider) {
        std::fprintf(stderr, "unexpected window layout\n");
        std::exit(EXIT_FAILURE);
    }
    return ui;
}

double curvesMs()
{
    static volatile double sink = 0.0;
    const double start = nowMs();
    const std::vector<double> d = sampleRange(0.2, 0.3, 1025);
    sink = sink + zAccuracyCurve(d, 0.1, 0.008, 2.2e-6, 1000.0, 1.0).back()
         + defocusBlurCurve(d, 0.25, 0.008, 2.8, 2.2e-6).back()
         + disparityCurve(d, 0.1, 0.15707963267948966, 0.008, 2.2e-6).back();
    return nowMs() - start;
}

void printLegend()
{
    std::printf(
        "n: samples, one per round (per repaint or per paint for the indented parts).\n"
        "on screen: from the change until the window composite that follows both previews'\n"
        "  new frames, once the event loop has nothing left to paint: previews, plots, slider\n"
        "  and spin box are then in the image handed to the X server.\n"
        "back to back: each change as soon as the previous one is on screen; after idle: the\n"
        "  event loop idles %d ms before each change. An immediate replot composites the\n"
        "  window at once only if the window has not composited within the last frame;\n"
        "  otherwise Qt defers it to the window's next repaint (see the counts).\n"
        "window repaint: one Qt repaint of the window, split into its raster paints, each\n"
        "  preview's paint (paintGL records commands; llvmpipe renders when the samples are\n"
        "  resolved after it), the composite and what Qt does around them.\n"
        "applyParameters and replot alone: the call less any window repaint run inside it,\n"
        "  i.e. the update itself with each plot drawing into its buffer.\n",
        idleMs);
}

} // namespace

int main(int argc, char** argv)
{
    Probe probe(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::printf("load average at start: %s\n", loadAverage().c_str());

    MainView window;
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    runLoopFor(500);

    const Ui ui = findUi(window);
    probe.watch(&window, {ui.previews[0], ui.previews[1]});
    printEnvironment(ui, rounds);

    printSizes(ui);
    std::vector<Table> tables{measure(probe, ui, rounds)};

    window.resize(1920, 1080);
    runLoopFor(500);
    printSizes(ui);
    tables.push_back(measure(probe, ui, rounds));

    std::vector<double> curves;
    for (int i = 0; i < rounds; ++i)
        curves.push_back(curvesMs());
    Table alone(QStringLiteral("-"));
    alone.add("the three curves alone (1025 samples each)", "ms", curves);
    tables.push_back(alone);

    std::printf("\n%-52s %-9s %6s %8s %8s %8s  %s\n", "what", "window", "n", "min", "median",
                "max", "unit");
    for (const Table& table : tables) {
        table.print();
        std::printf("\n");
    }
    printLegend();
    std::printf("load average at end: %s\n", loadAverage().c_str());
    return 0;
}
