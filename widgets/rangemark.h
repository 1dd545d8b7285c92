#pragma once

#include <QCoreApplication>
#include <QString>

class QSpinBox;
class QWidget;

// Marks a control that cannot show the value its record holds: a value
// downloaded or read from a file may lie outside the control's range, and the
// control then shows the nearest value it can. The record keeps its value
// until the user changes the control, so the mark (a red border, and a tool
// tip that names the stored value and the range) tells that what is on screen
// is not what would be sent or saved.
class RangeMark
{
    Q_DECLARE_TR_FUNCTIONS(RangeMark)

public:
    // The dynamic property that is true while a control is marked.
    static constexpr const char *Property = "outOfRange";

    // Marks `control` when `outside`, naming `stored` and the range
    // `minimum`..`maximum`; clears the mark otherwise.
    static void update(QWidget *control, bool outside, const QString &stored,
                       const QString &minimum, const QString &maximum);
    // The same for a spin box and a stored number.
    static void update(QSpinBox *box, qint64 stored);
    static bool isMarked(const QWidget *control);
};
