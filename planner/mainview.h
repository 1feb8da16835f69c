#pragma once

#include <QList>
#include <QMainWindow>

#include <memory>
#include <vector>

class Basic3dScene;
class Basic3dWidget;
class QCustomPlot;
class QFormLayout;
class QGroupBox;
class QSplitter;
class QVBoxLayout;
class SliderDoubleSpin;

// The planner's window: two camera previews, three analysis plots and the
// fourteen parameter inputs; every input change updates previews and plots.
class MainView : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainView(QWidget* parent = nullptr);
    ~MainView() override;

    // Reads every input and hands cameras, object pose and curves on.
    void applyParameters();
    // Lengths in metres, vergence in radians.
    void updatePlots(double baseline, double vergence, double focalLength, double fNumber,
                     double distance, double pixelSize, double nearDistance,
                     double farDistance);

    // The scenes drawn by the left and the right preview, in that order.
    const std::vector<std::shared_ptr<Basic3dScene>>& sceneList() const { return scenes; }

    // Pixel sizes for a splitter whose children measure `sizes`: the total
    // times each ratio, truncated. An empty ratio list means equal shares.
    static QList<int> splitterSizes(const QList<int>& sizes, QList<float> ratios);

private:
    SliderDoubleSpin* createInput();
    void setSplitterRatios(QSplitter* splitter, QList<float> ratios);

    std::vector<Basic3dWidget*> views;
    std::vector<std::shared_ptr<Basic3dScene>> scenes;

    QSplitter* mainSplitter = nullptr;
    QSplitter* leftSplitter = nullptr;
    QSplitter* viewSplitter = nullptr;
    QWidget* parameterPanel = nullptr;
    QGroupBox* sensorGroup = nullptr;
    QGroupBox* lensGroup = nullptr;
    QGroupBox* objectGroup = nullptr;
    QGroupBox* stereoGroup = nullptr;
    QFormLayout* sensorForm = nullptr;
    QFormLayout* lensForm = nullptr;
    QFormLayout* objectForm = nullptr;
    QFormLayout* stereoForm = nullptr;
    QVBoxLayout* panelLayout = nullptr;

    SliderDoubleSpin* baselineInput = nullptr;
    SliderDoubleSpin* vergenceInput = nullptr;
    SliderDoubleSpin* focalLengthInput = nullptr;
    SliderDoubleSpin* horizontalResolutionInput = nullptr;
    SliderDoubleSpin* verticalResolutionInput = nullptr;
    SliderDoubleSpin* pixelSizeInput = nullptr;
    SliderDoubleSpin* fNumberInput = nullptr;
    SliderDoubleSpin* distanceInput = nullptr;
    SliderDoubleSpin* widthInput = nullptr;
    SliderDoubleSpin* heightInput = nullptr;
    SliderDoubleSpin* depthInput = nullptr;
    SliderDoubleSpin* rollInput = nullptr;
    SliderDoubleSpin* pitchInput = nullptr;
    SliderDoubleSpin* yawInput = nullptr;

    QSplitter* plotSplitter = nullptr;
    QCustomPlot* zAccuracyPlot = nullptr;
    QCustomPlot* defocusPlot = nullptr;
    QCustomPlot* disparityPlot = nullptr;
};
