#include "stylesheet.h"

#include <QFile>

namespace StyleSheet {

QString fillPlaceholders(QString text)
{
    // No placeholder is part of another (DARKEST_GRAY is not DARK_GRAY plus
    // something, BRIGHTEST_GRAY is not BRIGHT_GRAY plus something), so each
    // replacement is independent of the others.
    static const struct
    {
        const char *word;
        const char *colour;
    } colours[] = {
        {"BLUE", "#52B1EE"},        {"DARKEST_GRAY", "#323232"},   {"DARK_GRAY", "#5a5a5a"},
        {"BRIGHT_GRAY", "#969696"}, {"BRIGHTEST_GRAY", "#c8c8c8"}, {"ORANGE", "#FF7E22"},
    };
    for (const auto &c : colours)
        text.replace(QLatin1String(c.word), QLatin1String(c.colour), Qt::CaseSensitive);
    return text;
}

QString fromTemplateBytes(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

QString load(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return fillPlaceholders(fromTemplateBytes(file.readAll()));
}

} // namespace StyleSheet
