/*
 * Keeps a slider and a spin box showing one double value. The slider has integer positions 0 to
 * sliderSteps, one per step across the range. Helpers map a value to a position by truncation and
 * a position back to a value linearly. When either control moves, its slot disconnects both
 * controls, writes the other one, reconnects them, then emits valueChanged once, so the echo from
 * the other control cannot loop back. Setters store the new bound or step and call syncControls to
 * apply it again.
 */
#include "sliderdoublespin.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <climits>
#include <cmath>
#include <utility>

namespace {

// Truncates toward zero into 0 .. upper; NaN counts as 0.
int truncateInto(double x, int upper)
{
    if (!(x > 0.0))
        return 0;
    if (x >= static_cast<double>(upper))
        return upper;
    return static_cast<int>(x);
}

// Slider position that stands for v.
int positionOf(double v, double minimum, double maximum, int sliderSteps)
{
    if (maximum == minimum)
        return 0;
    // Example: range 0 to 10 with 100 steps and v = 2.57 gives 25.7, truncated to position 25.
    return truncateInto(((v - minimum) * sliderSteps) / (maximum - minimum), sliderSteps);
}

// Value that slider position p stands for.
double valueAt(int p, double minimum, double maximum, int sliderSteps)
{
    if (sliderSteps == 0)
        return minimum;
    // Position 25 of 100 over 0 to 10 maps back to 2.5, so a slider move snaps the value to a step
    // boundary.
    return ((maximum - minimum) * p) / sliderSteps + minimum;
}

// Number of slider positions above 0 for a range and step.
int stepsFor(double minimum, double maximum, double step)
{
    // Example: 0 to 10 in steps of 0.1 gives 100 positions. A zero step over a nonzero range gives
    // infinity, pinned at INT_MAX; zero over zero is NaN and gives 0.
    const double steps = std::trunc((maximum - minimum) / step);
    if (std::isnan(steps))
        return 0;
    if (steps >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (steps <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(steps);
}

} // namespace

SliderDoubleSpin::SliderDoubleSpin(double minimum, double maximum, double step, double value,
                                   int decimals, QString suffix)
    : QWidget(nullptr, Qt::WindowFlags())
    , minimum(minimum)
    , maximum(maximum)
    , step(step)
    , currentValue(value)
    , decimals(decimals)
    , suffix(std::move(suffix))
{
    layout = new QHBoxLayout;
    setLayout(layout);
    slider = new QSlider(Qt::Horizontal);
    spinBox = new QDoubleSpinBox;
    // With keyboard tracking off, the spin box reports a typed value only when it is committed,
    // not at each keystroke.
    spinBox->setKeyboardTracking(false);
    layout->addWidget(slider);
    layout->addWidget(spinBox);
    // syncControls runs before connectControls, so the initial setup emits no valueChanged.
    syncControls();
    connectControls();
}

SliderDoubleSpin::~SliderDoubleSpin() = default;

void SliderDoubleSpin::setMinimum(double x)
{
    minimum = x;
    // Keeps the range non-empty. Example: with maximum 5, setMinimum(8) gives the range 8 to 9.
    if (x > maximum)
        maximum = x + 1;
    syncControls();
}

void SliderDoubleSpin::setMaximum(double x)
{
    maximum = x;
    if (minimum > x)
        minimum = x - 1;
    syncControls();
}

void SliderDoubleSpin::setSingleStep(double x)
{
    step = x;
    syncControls();
}

void SliderDoubleSpin::setDecimals(int d)
{
    decimals = d;
    spinBox->setDecimals(d);
}

void SliderDoubleSpin::setSuffix(QString s)
{
    suffix = std::move(s);
    spinBox->setSuffix(suffix);
}

void SliderDoubleSpin::setValue(double x)
{
    currentValue = x;
    // When the spin box value actually changes, its signal reaches spinValueChanged, which moves
    // the slider and emits valueChanged.
    spinBox->setValue(x);
}

double SliderDoubleSpin::value() const
{
    return currentValue;
}

void SliderDoubleSpin::sliderValueChanged(int value)
{
    // Both controls are disconnected so that writing the other control below does not call back
    // into these slots.
    slider->disconnect();
    spinBox->disconnect();
    currentValue = valueAt(value, minimum, maximum, sliderSteps);
    spinBox->setValue(currentValue);
    connectControls();
    emit valueChanged(currentValue);
}

void SliderDoubleSpin::spinValueChanged(double value)
{
    slider->disconnect();
    spinBox->disconnect();
    currentValue = value;
    // positionOf truncates, so a spin value between steps puts the slider on the step below it.
    slider->setValue(positionOf(value, minimum, maximum, sliderSteps));
    connectControls();
    emit valueChanged(currentValue);
}

void SliderDoubleSpin::syncControls()
{
    // Each call may change currentValue through spinValueChanged.
    spinBox->setMinimum(minimum);
    spinBox->setMaximum(maximum);
    spinBox->setSingleStep(step);
    spinBox->setSuffix(suffix);
    spinBox->setDecimals(decimals);
    spinBox->setValue(currentValue);

    // Recomputed after the bounds and step are applied, so the slider range matches them.
    sliderSteps = stepsFor(minimum, maximum, step);

    // A clamp of the old position must not count as a user move.
    const QSignalBlocker blocker(slider);
    slider->setMinimum(0);
    slider->setMaximum(sliderSteps);
    slider->setValue(positionOf(currentValue, minimum, maximum, sliderSteps));
}

void SliderDoubleSpin::connectControls()
{
    connect(slider, &QAbstractSlider::valueChanged, this, &SliderDoubleSpin::sliderValueChanged);
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &SliderDoubleSpin::spinValueChanged);
}
