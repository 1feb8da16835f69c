/*
 * Builds the stereo planner window: two 3D previews above three plots, with a panel of fourteen
 * inputs at the side, all held in nested splitters. Every input's valueChanged runs
 * applyParameters. That method converts the inputs to metres and radians, places two cameras
 * symmetric about the origin and turned inwards by the vergence, sets the same object in both
 * scenes, and hands on to updatePlots. updatePlots samples 1025 distances across the object's
 * depth and redraws the three curves. The splitter ratios are set only after show(), because they
 * scale the splitters' current total sizes.
 */
#include "mainview.h"

#include "basic3dscene.h"
#include "basic3dwidget.h"
#include "camera.h"
#include "sliderdoublespin.h"
#include "stereoaccuracy.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QSplitter>
#include <QVBoxLayout>
#include <QVector3D>

#include <qcustomplot.h>

#include <cmath>

// Widgets are created without parents and are reparented as they are added to splitters, layouts
// and the central widget.
MainView::MainView(QWidget* parent)
    : QMainWindow(parent)
{
    leftSplitter = new QSplitter(Qt::Vertical);
    viewSplitter = new QSplitter(Qt::Horizontal);
    plotSplitter = new QSplitter(Qt::Horizontal);
    mainSplitter = new QSplitter(Qt::Horizontal);

    // Left camera's preview first, then the right one's; each scene is shared
    // by this window and the preview that draws it.
    for (int i = 0; i < 2; ++i) {
        // scenes[i] and views[i] are made together, so index 0 is the left preview and its scene;
        // applyParameters gives views[0] the left camera.
        auto* view = new Basic3dWidget();
        auto scene = std::make_shared<Basic3dScene>();
        scenes.push_back(scene);
        view->addScene(scene);
        views.push_back(view);
        viewSplitter->addWidget(view);
    }

    // Entered in cm; applyParameters divides by 100, so the default 10 cm becomes a 0.1 m
    // baseline.
    baselineInput = createInput();
    baselineInput->setDecimals(2);
    baselineInput->setMinimum(0.5);
    baselineInput->setMaximum(200.0);
    baselineInput->setSuffix(QStringLiteral(" cm"));
    baselineInput->setValue(10.0);

    // Entered in degrees; applyParameters turns 9 deg into about 0.157 rad.
    vergenceInput = createInput();
    vergenceInput->setDecimals(2);
    vergenceInput->setMinimum(0.0);
    vergenceInput->setMaximum(45.0);
    vergenceInput->setSuffix(QStringLiteral(" deg"));
    vergenceInput->setValue(9.0);

    // Entered in mm; 8 mm becomes 0.008 m, which is also used as the near clipping plane.
    focalLengthInput = createInput();
    focalLengthInput->setDecimals(2);
    focalLengthInput->setMinimum(1.0);
    focalLengthInput->setMaximum(125.0);
    focalLengthInput->setSuffix(QStringLiteral(" mm"));
    focalLengthInput->setValue(8.0);

    fNumberInput = createInput();
    fNumberInput->setDecimals(2);
    fNumberInput->setMinimum(1.0);
    fNumberInput->setMaximum(12.0);
    fNumberInput->setValue(2.8);
    fNumberInput->setSingleStep(0.1);

    horizontalResolutionInput = createInput();
    horizontalResolutionInput->setMinimum(1.0);
    horizontalResolutionInput->setMaximum(10000.0);
    horizontalResolutionInput->setSuffix(QStringLiteral(" px"));
    horizontalResolutionInput->setValue(2560.0);
    horizontalResolutionInput->setDecimals(0);

    verticalResolutionInput = createInput();
    verticalResolutionInput->setMinimum(1.0);
    verticalResolutionInput->setMaximum(10000.0);
    verticalResolutionInput->setSuffix(QStringLiteral(" px"));
    verticalResolutionInput->setValue(1920.0);
    verticalResolutionInput->setDecimals(0);

    // Entered in micrometres; 2.2 um becomes 2.2e-6 m.
    pixelSizeInput = createInput();
    pixelSizeInput->setDecimals(2);
    pixelSizeInput->setMinimum(0.1);
    pixelSizeInput->setMaximum(10.0);
    pixelSizeInput->setSuffix(QStringLiteral(" um"));
    pixelSizeInput->setValue(2.2);

    // Object distance and size share limits, step and unit.
    const auto createLengthInput = [this](double value) {
        SliderDoubleSpin* input = createInput();
        input->setDecimals(2);
        input->setMinimum(0.01);
        input->setMaximum(200.0);
        input->setSuffix(QStringLiteral(" m"));
        input->setValue(value);
        input->setSingleStep(0.01);
        return input;
    };
    distanceInput = createLengthInput(0.25);
    widthInput = createLengthInput(0.05);
    heightInput = createLengthInput(0.05);
    depthInput = createLengthInput(0.05);

    // The range from -179 to 180 covers one full turn with no duplicate end value; these angles
    // reach setObject unconverted.
    const auto createAngleInput = [this](double value) {
        SliderDoubleSpin* input = createInput();
        input->setMinimum(-179.0);
        input->setMaximum(180.0);
        input->setValue(value);
        return input;
    };
    rollInput = createAngleInput(45.0);
    pitchInput = createAngleInput(45.0);
    yawInput = createAngleInput(0.0);

    parameterPanel = new QWidget();
    panelLayout = new QVBoxLayout();
    sensorGroup = new QGroupBox(tr("Sensor settings"));
    lensGroup = new QGroupBox(tr("Lens settings"));
    objectGroup = new QGroupBox(tr("Object settings"));
    stereoGroup = new QGroupBox(tr("Stereo settings"));
    sensorForm = new QFormLayout();
    sensorGroup->setLayout(sensorForm);
    lensForm = new QFormLayout();
    lensGroup->setLayout(lensForm);
    objectForm = new QFormLayout();
    objectGroup->setLayout(objectForm);
    stereoForm = new QFormLayout();
    stereoGroup->setLayout(stereoForm);

    panelLayout->addWidget(stereoGroup);
    panelLayout->addWidget(sensorGroup);
    panelLayout->addWidget(lensGroup);
    panelLayout->addWidget(objectGroup);

    stereoForm->addRow(tr("Camera baseline"), baselineInput);
    stereoForm->addRow(tr("Vergence angle"), vergenceInput);
    lensForm->addRow(tr("Focal length"), focalLengthInput);
    lensForm->addRow(tr("F-Number: "), fNumberInput);
    sensorForm->addRow(tr("Horizontal resolution"), horizontalResolutionInput);
    sensorForm->addRow(tr("Vertical resolution"), verticalResolutionInput);
    sensorForm->addRow(tr("Pixel size"), pixelSizeInput);
    objectForm->addRow(tr("Object distance"), distanceInput);
    objectForm->addRow(tr("Object width"), widthInput);
    objectForm->addRow(tr("Object height"), heightInput);
    objectForm->addRow(tr("Object depth"), depthInput);
    objectForm->addRow(tr("Object roll"), rollInput);
    objectForm->addRow(tr("Object pitch: "), pitchInput);
    objectForm->addRow(tr("Object yaw"), yawInput);

    // Connected only now, so that setting the inputs up starts no update.
    for (SliderDoubleSpin* input :
         {baselineInput, vergenceInput, focalLengthInput, fNumberInput, pixelSizeInput,
          horizontalResolutionInput, verticalResolutionInput, distanceInput, widthInput,
          heightInput, depthInput, rollInput, pitchInput, yawInput}) {
        // Any single change recomputes the cameras, both scenes and all three plots, so dragging a
        // slider pays the full cost once per value.
        connect(input, &SliderDoubleSpin::valueChanged, this, &MainView::applyParameters);
    }

    parameterPanel->setLayout(panelLayout);
    mainSplitter->addWidget(leftSplitter);
    mainSplitter->addWidget(parameterPanel);

    zAccuracyPlot = new QCustomPlot();
    defocusPlot = new QCustomPlot();
    disparityPlot = new QCustomPlot();
    leftSplitter->addWidget(viewSplitter);
    leftSplitter->addWidget(plotSplitter);
    plotSplitter->addWidget(disparityPlot);
    plotSplitter->addWidget(zAccuracyPlot);
    plotSplitter->addWidget(defocusPlot);

    // Each plot gets exactly one graph, which updatePlots addresses as graph(0).
    for (QCustomPlot* plot : {disparityPlot, zAccuracyPlot, defocusPlot}) {
        plot->addGraph();
        plot->graph(0)->setPen(QPen(QColor(Qt::blue)));
    }

    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/orv.ico")));
    setWindowTitle(tr("Orvalis - Vexar Stereo Preview"));
    setCentralWidget(mainSplitter);
    resize(1700, 600);
    show();

    // This must follow show(), because splitterSizes shares out the splitters' current totals, and
    // those only hold laid-out sizes once the window is shown.
    setSplitterRatios(mainSplitter, {0.8f, 0.2f});
    setSplitterRatios(leftSplitter, {0.5f, 0.5f});

    // The inputs were connected only after their values were set, so this call fills in the
    // cameras, scenes and plots for the first time.
    applyParameters();
}

MainView::~MainView()
{
    // The previews hold the other share of each scene; they go with the
    // widget tree after this.
    scenes.clear();
    // Emptying this list deletes no widget; the previews are destroyed with the widget tree.
    views.clear();
}

// Every input starts from the same generic setup; the caller then sets its range, decimals, suffix
// and value.
SliderDoubleSpin* MainView::createInput()
{
    return new SliderDoubleSpin(0.0, 1.0, 0.01, 0.0, 2, QString());
}

// Shares out the sizes' total by the ratios and truncates each share. For example, {600, 400} with
// {0.8, 0.2} gives {800, 200}, while {333, 334} with {0.5, 0.5} gives {333, 333} and loses a
// pixel. The result has one entry per ratio. With no ratios, the total is split equally between
// the existing sizes.
QList<int> MainView::splitterSizes(const QList<int>& sizes, QList<float> ratios)
{
    if (ratios.isEmpty()) {
        for (int i = 0; i < sizes.size(); ++i)
            ratios.append(1.0f / static_cast<float>(sizes.size()));
    }
    int total = 0;
    for (int size : sizes)
        total += size;

    QList<int> result;
    for (float ratio : ratios)
        result.append(static_cast<int>(static_cast<float>(total) * ratio));
    return result;
}

void MainView::setSplitterRatios(QSplitter* splitter, QList<float> ratios)
{
    splitter->setSizes(splitterSizes(splitter->sizes(), std::move(ratios)));
}

// With the default 9 deg, a = pi/2 - 0.157 ≈ 1.414. The left camera at x = -0.05 then looks along
// (0.156, 0, -0.988), towards +x and the middle; the right camera mirrors this. With a vergence of
// 0, both cameras look straight down -z in parallel.
void MainView::applyParameters()
{
    const double baseline = baselineInput->value() / 100.0;
    const double vergence = (vergenceInput->value() * 3.141592653589793) / 180.0;
    const double focalLength = focalLengthInput->value() / 1000.0;
    // The resolutions are truncated to int; their inputs show no decimals.
    const int widthPx = static_cast<int>(horizontalResolutionInput->value());
    const int heightPx = static_cast<int>(verticalResolutionInput->value());
    const double pixelSize = pixelSizeInput->value() / 1000000.0;
    const double distance = distanceInput->value();
    const double width = widthInput->value();
    const double height = heightInput->value();
    const double depth = depthInput->value();
    const double fNumber = fNumberInput->value();
    const double roll = rollInput->value();
    const double pitch = pitchInput->value();
    const double yaw = yawInput->value();

    // Both cameras look down -z, each turned inwards by the vergence angle.
    const double a = 1.5707963267948966 - vergence;
    const QVector3D up(0.0f, 1.0f, 0.0f);
    const QVector3D leftPosition(static_cast<float>(baseline * -0.5), 0.0f, 0.0f);
    const QVector3D leftDirection(static_cast<float>(std::cos(a)), 0.0f,
                                  static_cast<float>(-std::sin(a)));
    const QVector3D rightPosition(static_cast<float>(baseline * 0.5), 0.0f, 0.0f);
    const QVector3D rightDirection(static_cast<float>(-std::cos(a)), 0.0f,
                                   static_cast<float>(-std::sin(a)));

    Camera left(leftPosition, leftDirection, up, focalLength, widthPx, heightPx, pixelSize);
    Camera right(rightPosition, rightDirection, up, focalLength, widthPx, heightPx, pixelSize);

    // With the defaults, near is 0.008 m and far is 0.25 + 2 * 0.05 = 0.35 m, which is past the
    // object's far side at 0.30 m.
    const auto nearPlane = static_cast<float>(focalLength);
    const auto farPlane = static_cast<float>(depth * 2.0 + distance);
    left.setClipping(nearPlane, farPlane);
    right.setClipping(nearPlane, farPlane);

    views[0]->setCamera(left);
    views[1]->setCamera(right);

    // Both scenes get the same object, so the two previews differ only by camera.
    for (const std::shared_ptr<Basic3dScene>& entry : scenes) {
        const std::shared_ptr<Basic3dScene> scene = entry;
        scene->setObject(distance, width, height, depth, roll, pitch, yaw);
    }

    // The plotted range runs from distance - depth to distance + depth, which is 0.20 to 0.30 m by
    // default. When the depth is at least the distance, the near end reaches zero or below, for
    // example 0.01 - 0.05 = -0.04.
    updatePlots(baseline, vergence, focalLength, fNumber, distance, pixelSize,
                distance - depth, depth + distance);
}

void MainView::updatePlots(double baseline, double vergence, double focalLength,
                           double fNumber, double distance, double pixelSize,
                           double nearDistance, double farDistance)
{
    // All three curves share these keys, so their x axes cover the same distances.
    const std::vector<double> distances = sampleRange(nearDistance, farDistance, 1025);
    const QVector<double> keys(distances.begin(), distances.end());

    const auto plotCurve = [&keys](QCustomPlot* plot, const std::vector<double>& curve,
                              const QString& valueLabel) {
        const QVector<double> values(curve.begin(), curve.end());
        QCPGraph* graph = plot->graph(0);
        // Passing false tells QCustomPlot the keys are not known to be sorted, so it sorts the
        // data itself.
        graph->setData(keys, values, false);
        // With onlyEnlarge false, both axes fit this graph's data exactly and may shrink as well
        // as grow between updates.
        graph->rescaleAxes(false);
        plot->xAxis->setLabel(tr("Distance in m"));
        plot->yAxis->setLabel(valueLabel);
        plot->replot(QCustomPlot::rpRefreshHint);
    };

    // The curve functions receive the baseline, focal length and pixel size in metres and the
    // vergence in radians, as converted in applyParameters.
    plotCurve(zAccuracyPlot,
         zAccuracyCurve(distances, baseline, focalLength, pixelSize, 1000.0, 1.0),
         tr("z accuracy in mm"));
    plotCurve(defocusPlot,
         defocusBlurCurve(distances, distance, focalLength, fNumber, pixelSize),
         tr("Defocus blur in px"));
    plotCurve(disparityPlot,
         disparityCurve(distances, baseline, vergence, focalLength, pixelSize),
         tr("Disparity in px"));
}
