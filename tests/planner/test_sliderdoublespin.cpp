/*
 * Tests SliderDoubleSpin, a slider paired with a QDoubleSpinBox, through the child widgets it
 * creates. Each test builds a Fixture and drives the input through its setters, through key clicks
 * or through the children directly. It then checks the slider range and position, the spin box
 * text and the valueChanged signal. The numbers pin down the conversion. The slider has
 * trunc((maximum - minimum) / singleStep) steps. A spin value gives a position by subtracting the
 * minimum, multiplying by the steps, dividing by the span and truncating. A slider move sets span
 * × position / steps + minimum. Slider moves emit that exact value even when the spin box display
 * stays the same. Setters emit only when the spin box's rounded value changes.
 */
#include "exactcompare.h"
#include "sliderdoublespin.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// An input as the main window builds it, shown in a window of its own.
struct Fixture
{
    // These arguments give a 0 to 1 range at 0.01 resolution with two decimals, that is 100 slider
    // steps and the text 0.00, as constructedState checks.
    Fixture()
    {
        input = new SliderDoubleSpin(0.0, 1.0, 0.01, 0.0, 2, QString());
        other = new QLineEdit;
        auto* column = new QVBoxLayout(&window);
        // SetNoConstraint keeps the layout from fixing the window's size.
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->addWidget(input);
        column->addWidget(other);
        // findChild returns the first child of each type, so the tests rely on the input holding
        // one slider and one spin box.
        slider = input->findChild<QSlider*>();
        spinBox = input->findChild<QDoubleSpinBox*>();
        // The window is shown so that key clicks and focus changes reach the widgets.
        window.show();
    }

    QWidget window;
    SliderDoubleSpin* input = nullptr;
    QLineEdit* other = nullptr;
    QSlider* slider = nullptr;
    QDoubleSpinBox* spinBox = nullptr;
};

// Returns argument 0 of the latest emission; the spy must have recorded at least one.
double lastEmitted(const QSignalSpy& spy)
{
    return spy.last().at(0).toDouble();
}

} // namespace

class TestSliderDoubleSpin : public QObject
{
    Q_OBJECT

private slots:
    void constructedState();
    void minimumMeetsMaximumThenMaximumRaised();
    void limitRules_data();
    void limitRules();
    void mainWindowInputs_data();
    void mainWindowInputs();
    void conversionsInFormulaOrder_data();
    void conversionsInFormulaOrder();
    void sliderStepOnFNumber();
    void sliderStepOnResolutionKeepsFraction();
    void coarserStepKeepsValue();
    void setValueEmitsOnlyWhenSpinBoxChanges();
    void decimalsAndSuffix();
    void typingEmitsOnlyWhenFinished();
    void arrowKeysEmitOncePerStep();
};

void TestSliderDoubleSpin::constructedState()
{
    Fixture f;
    QVERIFY(f.slider);
    QVERIFY(f.spinBox);
    QCOMPARE(f.slider->orientation(), Qt::Horizontal);
    // The slider lies to the left of the spin box in the layout.
    QVERIFY(f.slider->x() < f.spinBox->x());
    QCOMPARE(f.slider->minimum(), 0);
    QCOMPARE(f.slider->maximum(), 100);
    QCOMPARE(f.slider->value(), 0);
    QCOMPARE(f.spinBox->text(), QStringLiteral("0.00"));
    // With keyboard tracking off, typed text is taken only when editing finishes;
    // typingEmitsOnlyWhenFinished depends on this.
    QVERIFY(!f.spinBox->keyboardTracking());
    QCOMPARE(f.input->value(), 0.0);
}

void TestSliderDoubleSpin::minimumMeetsMaximumThenMaximumRaised()
{
    Fixture f;
    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);

    // Raising the minimum past the value pulls the value up to 1 and emits once; at the maximum it
    // leaves a zero-width range whose slider has maximum 0.
    f.input->setMinimum(1.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 1.0);
    QCOMPARE(f.input->value(), 1.0);
    QCOMPARE(f.spinBox->maximum(), 1.0);
    QCOMPARE(f.spinBox->text(), QStringLiteral("1.00"));
    QCOMPARE(f.slider->maximum(), 0);
    QCOMPARE(f.slider->value(), 0);

    // A zero-width range: the only slider position stands for the minimum.
    QTest::keyClick(f.slider, Qt::Key_Right);
    QCOMPARE(f.slider->value(), 0);
    QCOMPARE(f.input->value(), 1.0);

    // Raising the maximum to 125 gives (125 - 1) / 0.01 = 12400 steps; the value 1 stays at
    // position 0 and nothing is emitted.
    f.input->setMaximum(125.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.slider->maximum(), 12400);
    QCOMPARE(f.slider->value(), 0);
    QCOMPARE(f.input->value(), 1.0);
}

void TestSliderDoubleSpin::limitRules_data()
{
    QTest::addColumn<bool>("setsMinimum");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    // Starting from limits 0 and 1.
    QTest::newRow("minimum inside") << true << 0.5 << 0.5 << 1.0;
    QTest::newRow("minimum equal to maximum") << true << 1.0 << 1.0 << 1.0;
    // Crossing the other limit moves that limit along so the old width of 1 is kept: a minimum of
    // 3 gives 3 to 4 and a maximum of -2 gives -3 to -2, while meeting it exactly leaves a zero
    // width.
    QTest::newRow("minimum above maximum") << true << 3.0 << 3.0 << 4.0;
    QTest::newRow("maximum inside") << false << 0.5 << 0.0 << 0.5;
    QTest::newRow("maximum equal to minimum") << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("maximum below minimum") << false << -2.0 << -3.0 << -2.0;
}

void TestSliderDoubleSpin::limitRules()
{
    QFETCH(bool, setsMinimum);
    QFETCH(double, x);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    Fixture f;
    if (setsMinimum)
        f.input->setMinimum(x);
    else
        f.input->setMaximum(x);

    QCOMPARE(f.spinBox->minimum(), minimum);
    QCOMPARE(f.spinBox->maximum(), maximum);
    // Slider steps follow the spin box range at 0.01, for example a width of 0.5 gives 50 and a
    // zero width gives 0.
    QCOMPARE(f.slider->maximum(), int(std::trunc((maximum - minimum) / 0.01)));
    QVERIFY(f.input->value() >= minimum && f.input->value() <= maximum);
}

void TestSliderDoubleSpin::mainWindowInputs_data()
{
    // Setter order: d decimals, m minimum, M maximum, s suffix, v value, t single step.
    QTest::addColumn<QString>("order");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("sliderSteps");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    // (200 - 0.5) / 0.01 = 19950 steps, and the value 10 sits at (9.5 × 19950) / 199.5 = 950.
    QTest::newRow("baseline") << "dmMsv" << 0.5 << 200.0 << 0.01 << 2 << " cm" << 10.0
                              << 19950 << 950 << "10.00 cm";
    // 2.8 maps to 17, not 18: 2.8 - 1.0 is just below 1.8 in doubles, so the result truncates
    // down; setting the step last still rebuilds the slider to 110 steps.
    QTest::newRow("f-number") << "dmMvt" << 1.0 << 12.0 << 0.1 << 2 << "" << 2.8
                              << 110 << 17 << "2.80";
    // Decimals set last to 0 keep the value 2560 and the 0.01 slider resolution, giving 999900
    // steps and position 255900.
    QTest::newRow("resolution") << "mMsvd" << 1.0 << 10000.0 << 0.01 << 0 << " px" << 2560.0
                                << 999900 << 255900 << "2560 px";
    QTest::newRow("distance") << "dmMsvt" << 0.01 << 200.0 << 0.01 << 2 << " m" << 0.25
                              << 19999 << 24 << "0.25 m";
    // (180 + 179) / 0.01 = 35900 steps; 45 lies 224 above the minimum, so position 22400, and 0
    // gives 17900.
    QTest::newRow("roll") << "mMv" << -179.0 << 180.0 << 0.01 << 2 << "" << 45.0
                          << 35900 << 22400 << "45.00";
    QTest::newRow("yaw") << "mMv" << -179.0 << 180.0 << 0.01 << 2 << "" << 0.0
                         << 35900 << 17900 << "0.00";
}

void TestSliderDoubleSpin::mainWindowInputs()
{
    QFETCH(QString, order);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);
    QFETCH(double, value);
    QFETCH(int, sliderSteps);
    QFETCH(int, position);
    QFETCH(QString, text);

    Fixture f;
    // Each letter calls one setter in the row's order; any other character is ignored.
    for (QChar c : order) {
        switch (c.toLatin1()) {
        case 'd': f.input->setDecimals(decimals); break;
        case 'm': f.input->setMinimum(minimum); break;
        case 'M': f.input->setMaximum(maximum); break;
        case 's': f.input->setSuffix(suffix); break;
        case 'v': f.input->setValue(value); break;
        case 't': f.input->setSingleStep(step); break;
        }
    }

    QCOMPARE(f.slider->minimum(), 0);
    QCOMPARE(f.slider->maximum(), sliderSteps);
    QCOMPARE(f.slider->value(), position);
    QCOMPARE(f.spinBox->text(), text);
    // Rows without 't' still expect 0.01, the step the Fixture starts with.
    QCOMPARE(f.spinBox->singleStep(), step);
    QCOMPARE(f.input->value(), value);
}

void TestSliderDoubleSpin::conversionsInFormulaOrder_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("position");

    // Values and positions where multiplying or dividing first gives
    // different results.
    QTest::newRow("f-number") << 1.0 << 12.0 << 0.1 << 2 << 2.4 << 19;
    QTest::newRow("baseline") << 0.5 << 200.0 << 0.01 << 2 << 0.85 << 70;
    QTest::newRow("distance") << 0.01 << 200.0 << 0.01 << 2 << 0.22 << 9;
    QTest::newRow("resolution") << 1.0 << 10000.0 << 0.01 << 0 << 158.0 << 41;
    QTest::newRow("angle") << -179.0 << 180.0 << 0.01 << 2 << -167.53 << 1608;
}

void TestSliderDoubleSpin::conversionsInFormulaOrder()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(double, typed);
    QFETCH(int, position);

    Fixture f;
    // Because the maximum is raised first, no setMinimum here reaches above it, so neither limit
    // is shifted by the crossing rule.
    f.input->setMaximum(maximum);
    f.input->setMinimum(minimum);
    f.input->setSingleStep(step);
    f.input->setDecimals(decimals);
    const int steps = int(std::trunc((maximum - minimum) / step));
    QCOMPARE(f.slider->maximum(), steps);

    // Spin box to slider: multiplied, then divided, then truncated.
    f.spinBox->setValue(typed);
    VERIFY_EXACT(f.input->value(), typed);
    // The position uses the same grouping as the code under test: the difference times the steps,
    // then divided by the span, then truncated.
    QCOMPARE(f.slider->value(), int(std::trunc(((typed - minimum) * steps) / (maximum - minimum))));

    // Slider to value: multiplied, divided, then the minimum added.
    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);
    // The position differs from where typed left the slider, so the move emits exactly once.
    f.slider->setValue(position);
    // For the f-number row: (11 × 19) / 110 + 1 = 2.9.
    const double expected = ((maximum - minimum) * position) / steps + minimum;
    VERIFY_EXACT(f.input->value(), expected);
    QCOMPARE(spy.count(), 1);
    VERIFY_EXACT(lastEmitted(spy), expected);
}

void TestSliderDoubleSpin::sliderStepOnFNumber()
{
    Fixture f;
    f.input->setDecimals(2);
    f.input->setMinimum(1.0);
    f.input->setMaximum(12.0);
    f.input->setValue(2.8);
    f.input->setSingleStep(0.1);
    QCOMPARE(f.slider->value(), 17);

    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);
    QSignalSpy spinSpy(f.spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    // Position 18 maps to (11 × 18) / 110 + 1 = 2.8, the value already shown, so the spin box does
    // not emit while the input still emits once.
    QTest::keyClick(f.slider, Qt::Key_Right);

    QCOMPARE(f.slider->value(), 18);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 2.8);
    QCOMPARE(f.input->value(), 2.8);
    QCOMPARE(f.spinBox->text(), QStringLiteral("2.80"));
    QCOMPARE(spinSpy.count(), 0);
}

void TestSliderDoubleSpin::sliderStepOnResolutionKeepsFraction()
{
    Fixture f;
    f.input->setMinimum(1.0);
    f.input->setMaximum(10000.0);
    f.input->setSuffix(QStringLiteral(" px"));
    f.input->setValue(2560.0);
    f.input->setDecimals(0);

    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);
    // Zero decimals leave the 0.01 slider resolution, so one step right gives (9999 × 255901) /
    // 999900 + 1 = 2560.01; value() keeps the fraction while the text rounds to 2560.
    QTest::keyClick(f.slider, Qt::Key_Right);

    QCOMPARE(f.slider->value(), 255901);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 2560.01);
    QCOMPARE(f.input->value(), 2560.01);
    QCOMPARE(f.spinBox->text(), QStringLiteral("2560 px"));
    QCOMPARE(f.spinBox->singleStep(), 0.01);

    QTest::keyClick(f.slider, Qt::Key_Left);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(f.input->value(), 2560.0);
}

void TestSliderDoubleSpin::coarserStepKeepsValue()
{
    Fixture f;
    f.input->setValue(0.93);
    QCOMPARE(f.slider->value(), 93);

    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);
    // Step 0.1 gives 10 slider steps and 0.93 maps to trunc(9.3) = 9, while the value and text
    // stay at 0.93 and nothing is emitted.
    f.input->setSingleStep(0.1);

    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.input->value(), 0.93);
    QCOMPARE(f.slider->maximum(), 10);
    QCOMPARE(f.slider->value(), 9);
    QCOMPARE(f.spinBox->text(), QStringLiteral("0.93"));

    // The slider still drives the input under the new resolution.
    QTest::keyClick(f.slider, Qt::Key_Right);
    QCOMPARE(spy.count(), 1);
    // Position 10 maps to (1 × 10) / 10 + 0 = 1.0.
    QCOMPARE(f.input->value(), 1.0);
}

void TestSliderDoubleSpin::setValueEmitsOnlyWhenSpinBoxChanges()
{
    Fixture f;
    f.input->setMaximum(12.0);
    f.input->setValue(2.8);
    const int position = f.slider->value();

    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);
    // 2.801 shows as 2.80, so the spin box does not change and nothing is emitted; value() still
    // returns 2.801 and the slider does not move.
    f.input->setValue(2.801);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.input->value(), 2.801);
    QCOMPARE(f.slider->value(), position);

    // 3.456 shows as 3.46, so value() takes that rounded value and the slider goes to 346 of 1200.
    f.input->setValue(3.456);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 3.46);
    QCOMPARE(f.input->value(), 3.46);
    QCOMPARE(f.slider->value(), 346);

    // 50 is clamped to the maximum of 12, which emits and puts the slider at its end.
    f.input->setValue(50.0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(f.input->value(), 12.0);
    QCOMPARE(f.slider->value(), f.slider->maximum());
}

void TestSliderDoubleSpin::decimalsAndSuffix()
{
    Fixture f;
    f.input->setMaximum(10.0);
    f.input->setValue(2.75);
    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);

    f.input->setSuffix(QStringLiteral(" mm"));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.spinBox->text(), QStringLiteral("2.75 mm"));

    // Three decimals hold 2.75 exactly, so only the text changes.
    f.input->setDecimals(3);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.spinBox->text(), QStringLiteral("2.750 mm"));

    // Zero decimals round 2.75 to 3, a real change, so it emits and the slider moves to 300 of
    // 1000.
    f.input->setDecimals(0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.input->value(), 3.0);
    QCOMPARE(f.slider->value(), 300);
    QCOMPARE(f.spinBox->text(), QStringLiteral("3 mm"));

    // Later syncs keep the suffix and decimals.
    f.input->setMaximum(20.0);
    QCOMPARE(f.spinBox->text(), QStringLiteral("3 mm"));
    QCOMPARE(f.slider->value(), 300);
}

void TestSliderDoubleSpin::typingEmitsOnlyWhenFinished()
{
    Fixture f;
    f.input->setMaximum(10.0);
    f.input->setValue(2.0);
    // The window must be active so that focus and typed keys reach the spin box.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);

    f.spinBox->setFocus();
    f.spinBox->selectAll();
    QTest::keyClicks(f.spinBox, QStringLiteral("3.5"));
    // Typing alone changes nothing until Return or a loss of focus ends the edit.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.input->value(), 2.0);
    QTest::keyClick(f.spinBox, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 3.5);
    QCOMPARE(f.slider->value(), 350);

    f.spinBox->selectAll();
    QTest::keyClicks(f.spinBox, QStringLiteral("4.25"));
    QCOMPARE(spy.count(), 1);
    f.other->setFocus();
    // Moving focus away ends the edit; QTRY_VERIFY waits until the focus change has been
    // processed.
    QTRY_VERIFY(!f.spinBox->hasFocus());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(lastEmitted(spy), 4.25);
    QCOMPARE(f.input->value(), 4.25);
    QCOMPARE(f.slider->value(), 425);
}

void TestSliderDoubleSpin::arrowKeysEmitOncePerStep()
{
    Fixture f;
    f.input->setMaximum(10.0);
    f.input->setValue(2.0);
    f.input->setSingleStep(0.1);
    QSignalSpy spy(f.input, &SliderDoubleSpin::valueChanged);

    // Each arrow press moves the spin box one 0.1 step and emits once, and 2.1 maps to position 21
    // of 100.
    QTest::keyClick(f.spinBox, Qt::Key_Up);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastEmitted(spy), 2.1);
    QCOMPARE(f.slider->value(), 21);

    QTest::keyClick(f.spinBox, Qt::Key_Up);
    QTest::keyClick(f.spinBox, Qt::Key_Down);
    QTest::keyClick(f.spinBox, Qt::Key_Down);
    // Three more presses give three more emissions and lead back to 2.0 at position 20.
    QCOMPARE(spy.count(), 4);
    QCOMPARE(f.input->value(), 2.0);
    QCOMPARE(f.slider->value(), 20);
}

QTEST_MAIN(TestSliderDoubleSpin)
#include "test_sliderdoublespin.moc"
