#include "rangemark.h"

#include <QSpinBox>
#include <QVariant>
#include <QWidget>

namespace {

// The control's own tool tip, given back when the mark goes.
constexpr char PlainToolTipProperty[] = "plainToolTip";

} // namespace

void RangeMark::update(QWidget *control, bool outside, const QString &stored,
                       const QString &minimum, const QString &maximum)
{
    if (isMarked(control) == outside)
        return;
    if (outside) {
        control->setProperty(PlainToolTipProperty, control->toolTip());
        control->setToolTip(tr("The configuration holds %1, outside the range %2 to %3 that this "
                               "field can show. It is kept until you change this field.")
                                .arg(stored, minimum, maximum));
        // Only a marked control gets a style sheet of its own, so the others
        // keep the application's look in every detail.
        control->setStyleSheet(QStringLiteral("%1 { border: 2px solid #e0403a; border-radius: "
                                              "2px; }")
                                   .arg(QLatin1String(control->metaObject()->className())));
    } else {
        control->setToolTip(control->property(PlainToolTipProperty).toString());
        control->setStyleSheet(QString());
    }
    control->setProperty(Property, outside);
}

void RangeMark::update(QSpinBox *box, qint64 stored)
{
    update(box, stored < box->minimum() || stored > box->maximum(), QString::number(stored),
           QString::number(box->minimum()), QString::number(box->maximum()));
}

bool RangeMark::isMarked(const QWidget *control)
{
    return control->property(Property).toBool();
}
