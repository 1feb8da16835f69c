/*
 * Each accessor starts at the window's central splitter and walks fixed child indices. The main
 * splitter holds the left splitter and then the parameter panel, and the left splitter holds the
 * view splitter above the plot splitter. The accessors call one another, so all of them rely on
 * that order. Inputs are found by going from the group boxes to their form rows and matching the
 * label text; enter then sets the value through the input's spin box.
 */
#pragma once

// Reaches the parts of a MainView through its widget tree, as a user sees it.

#include "basic3dwidget.h"
#include "mainview.h"
#include "sliderdoublespin.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <qcustomplot.h>

namespace parts {

inline QSplitter* mainSplitter(const MainView& window)
{
    return qobject_cast<QSplitter*>(window.centralWidget());
}

inline QSplitter* leftSplitter(const MainView& window)
{
    return qobject_cast<QSplitter*>(mainSplitter(window)->widget(0));
}

inline QWidget* panel(const MainView& window)
{
    return mainSplitter(window)->widget(1);
}

inline QSplitter* viewSplitter(const MainView& window)
{
    return qobject_cast<QSplitter*>(leftSplitter(window)->widget(0));
}

inline QSplitter* plotSplitter(const MainView& window)
{
    return qobject_cast<QSplitter*>(leftSplitter(window)->widget(1));
}

// 0: left camera, 1: right camera.
inline Basic3dWidget* view(const MainView& window, int index)
{
    // dynamic_cast rather than qobject_cast, so the previews are recognised by their C++ type
    // alone.
    return dynamic_cast<Basic3dWidget*>(viewSplitter(window)->widget(index));
}

// Left to right: disparity, depth accuracy, defocus blur.
inline QCustomPlot* plot(const MainView& window, int index)
{
    return qobject_cast<QCustomPlot*>(plotSplitter(window)->widget(index));
}
inline QCustomPlot* disparityPlot(const MainView& w) { return plot(w, 0); }
inline QCustomPlot* zAccuracyPlot(const MainView& w) { return plot(w, 1); }
inline QCustomPlot* defocusPlot(const MainView& w) { return plot(w, 2); }

inline QList<QGroupBox*> groups(const MainView& window)
{
    QList<QGroupBox*> result;
    // Only layout items whose widget is a QGroupBox are kept; spacers have no widget and are
    // skipped.
    QLayout* layout = panel(window)->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto* group = qobject_cast<QGroupBox*>(layout->itemAt(i)->widget()))
            result.append(group);
    return result;
}

struct Row
{
    QString label;
    SliderDoubleSpin* input = nullptr;
};

inline QList<Row> rows(QGroupBox* group)
{
    QList<Row> result;
    auto* form = qobject_cast<QFormLayout*>(group->layout());
    for (int r = 0; r < form->rowCount(); ++r) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)->widget());
        auto* input =
            qobject_cast<SliderDoubleSpin*>(form->itemAt(r, QFormLayout::FieldRole)->widget());
        // A row whose label is not a QLabel gets an empty label, and a row whose field is not a
        // SliderDoubleSpin gets a null input.
        result.append({label ? label->text() : QString(), input});
    }
    return result;
}

inline SliderDoubleSpin* input(const MainView& window, const QString& label)
{
    // The first match in group and row order wins, and labels must match exactly, including the
    // trailing ": " some of them carry.
    for (QGroupBox* group : groups(window))
        for (const Row& row : rows(group))
            if (row.label == label)
                return row.input;
    return nullptr;
}

inline QDoubleSpinBox* spinBox(SliderDoubleSpin* input)
{
    // findChild searches all descendants and returns the first QDoubleSpinBox it finds.
    return input->findChild<QDoubleSpinBox*>();
}

// Changes an input the way a user does, through its spin box.
inline void enter(const MainView& window, const QString& label, double value)
{
    // setValue emits valueChanged as an edit would, so the window updates as it does for typing.
    spinBox(input(window, label))->setValue(value);
}

} // namespace parts
