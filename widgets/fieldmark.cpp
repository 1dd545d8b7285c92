/*
 * Marks an address field as refused through a dynamic property that the field's own style sheet
 * selects on.
 */
#include "fieldmark.h"

#include <QLineEdit>
#include <QStyle>

namespace {
constexpr char InvalidProperty[] = "invalid";
}

void markAddressField(QLineEdit *field, bool invalid, const QString &problem, const QString &help)
{
    if (field->styleSheet().isEmpty())
        field->setStyleSheet(QStringLiteral("QLineEdit[invalid=\"true\"] { border: 2px solid "
                                            "#e0403a; border-radius: 2px; }"));
    field->setToolTip(invalid ? problem : help);
    // The tool tip is refreshed on every call, but an unchanged state returns here without a
    // re-polish; an unset property reads as false.
    if (field->property(InvalidProperty).toBool() == invalid)
        return;
    field->setProperty(InvalidProperty, invalid);
    // A dynamic property takes part in style sheet selectors only after a re-polish.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}
