#pragma once

#include <QString>

class QLineEdit;

// Marks an address field whose text is refused the way every address field
// of the program is marked: a red border (readable whatever colours the
// style sheet uses) and the reason as its tool tip; unmarked it shows `help`.
void markAddressField(QLineEdit *field, bool invalid, const QString &problem,
                      const QString &help = QString());
