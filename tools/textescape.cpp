/*
 * Escapes text so that control, invisible and unassigned characters show as backslash codes. The
 * loop keeps valid surrogate pairs whole and gives four characters short escapes; it asks
 * needsEscape about every other character.
 */
#include "textescape.h"

namespace {

bool needsEscape(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return true;
    if (c.isSurrogate())
        return true; // pairs are handled by the caller
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        switch (c.unicode()) {
        // Backslash is doubled so an input that already holds the two characters "\n" stays
        // distinguishable from an escaped line feed.
        case '\\':
            result += QLatin1String("\\\\");
            continue;
        case '\t':
            result += QLatin1String("\\t");
            continue;
        case '\n':
            result += QLatin1String("\\n");
            continue;
        case '\r':
            result += QLatin1String("\\r");
            continue;
        default:
            break;
        }
        if (!needsEscape(c))
            result += c;
        else if (c.unicode() < 0x100)
            result += QLatin1String("\\x") + hex(c.unicode(), 2);
        else
            result += QLatin1String("\\u") + hex(c.unicode(), 4);
    }
    return result;
}
