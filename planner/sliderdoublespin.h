#pragma once

#include <QString>
#include <QWidget>

class QDoubleSpinBox;
class QHBoxLayout;
class QSlider;

// One bounded floating-point parameter, edited with a slider and a spin box
// that stay in step; every user change is announced once by valueChanged.
class SliderDoubleSpin : public QWidget
{
    Q_OBJECT

public:
    SliderDoubleSpin(double minimum, double maximum, double step, double value,
                     int decimals, QString suffix);
    ~SliderDoubleSpin() override;

    void setMinimum(double x);
    void setMaximum(double x);
    void setSingleStep(double x);
    void setDecimals(int d);
    void setSuffix(QString s);
    void setValue(double x);

    double value() const;

signals:
    void valueChanged(double value);

public slots:
    void sliderValueChanged(int value);
    void spinValueChanged(double value);

private:
    void syncControls();
    void connectControls();

    QHBoxLayout* layout = nullptr;
    QSlider* slider = nullptr;
    QDoubleSpinBox* spinBox = nullptr;
    double minimum;
    double maximum;
    double step;
    double currentValue;
    int sliderSteps = 0;
    int decimals;
    QString suffix;
};
