#pragma once

#include <QByteArray>
#include <QString>

// The application's style sheet is a template: colour words stand for the
// theme's colours so that the whole palette is changed in one place.
// Placeholder -> colour, replaced case-sensitively in this order:
//   BLUE #52B1EE, DARKEST_GRAY #323232, DARK_GRAY #5a5a5a,
//   BRIGHT_GRAY #969696, BRIGHTEST_GRAY #c8c8c8, ORANGE #FF7E22.
namespace StyleSheet {

// `text` with every placeholder replaced, wherever it stands.
QString fillPlaceholders(QString text);
// The template's bytes taken as Latin-1 text up to the first zero byte.
QString fromTemplateBytes(const QByteArray &bytes);
// The filled style sheet from `resource` (":/style.qss" by default); empty
// when the resource cannot be read, which leaves the interface unstyled.
QString load(const QString &resource = QStringLiteral(":/style.qss"));

} // namespace StyleSheet
