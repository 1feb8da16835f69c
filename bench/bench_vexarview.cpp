// Times the planner's reaction to an input change on a shown window: the full
// update with its three synchronous replots, the three curves alone, and one
// repaint of a 3D preview. Prints the median of many runs of each.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" bench_vexarview [runs]

#include "basic3dwidget.h"
#include "mainview.h"
#include "stereoaccuracy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSplitter>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()>& work)
{
    work();   // warm-up
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-6);
    }
    auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

void report(const char* what, int runs, double ms)
{
    std::printf("%-52s %8.3f ms  (median of %d)\n", what, ms, runs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    MainView window;
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();

    report("applyParameters incl. three replots", runs,
           medianMs(runs, [&window] { window.applyParameters(); }));

    volatile double sink = 0.0;
    report("three curves (1025 samples each)", runs, medianMs(runs, [&sink] {
        const std::vector<double> d = sampleRange(0.2, 0.3, 1025);
        sink = sink + zAccuracyCurve(d, 0.1, 0.008, 2.2e-6, 1000.0, 1.0).back()
             + defocusBlurCurve(d, 0.25, 0.008, 2.8, 2.2e-6).back()
             + disparityCurve(d, 0.1, 0.15707963267948966, 0.008, 2.2e-6).back();
    }));

    auto* splitter = qobject_cast<QSplitter*>(window.centralWidget());
    auto* left = qobject_cast<QSplitter*>(splitter->widget(0));
    auto* views = qobject_cast<QSplitter*>(left->widget(0));
    auto* preview = dynamic_cast<Basic3dWidget*>(views->widget(0));
    std::printf("preview size %d x %d\n", preview->width(), preview->height());
    // From the repaint request to the composed window on screen.
    bool swapped = false;
    QObject::connect(preview, &QOpenGLWidget::frameSwapped, [&swapped] { swapped = true; });
    report("one preview frame on screen (llvmpipe)", runs, medianMs(runs, [&] {
        swapped = false;
        preview->update();
        while (!swapped)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }));
    report("one preview frame rendered and read back", runs,
           medianMs(runs, [preview] { preview->grabFramebuffer(); }));
    return 0;
}
