#include "configfilename.h"

#include <QStringList>

namespace {

// Characters a word of a file name keeps besides letters and digits; none of
// them may start a name, and the address always comes first.
bool wordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '+' || u == '.';
}

// A label's letters as ASCII: "Scène" becomes "Scene", "Łódź" "Lodz".
QString asciiLetters(const QString &label)
{
    QString result;
    for (const QChar c : label) {
        if (c.unicode() < 0x80) {
            result.append(c);
            continue;
        }
        if (c == QChar(0x141) || c == QChar(0x142)) { // Ł ł have no decomposition
            result.append(c == QChar(0x141) ? QLatin1Char('L') : QLatin1Char('l'));
            continue;
        }
        if (c == QChar(0xDF)) {
            result.append(QLatin1String("ss"));
            continue;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
        const QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
        result.append(base.unicode() < 0x80 && base.isLetterOrNumber() ? base : QLatin1Char(' '));
    }
    return result;
}

} // namespace

QString configFileName(const QString &label, const QHostAddress &address)
{
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    QStringList parts{ipv4 ? QHostAddress(value).toString() : QStringLiteral("dimmer")};

    QString word;
    const QString letters = asciiLetters(label);
    for (const QChar c : letters) {
        if (wordCharacter(c)) {
            word.append(c);
        } else if (!word.isEmpty()) {
            parts.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        parts.append(word);
    return parts.join(QLatin1Char('_')) + QStringLiteral(".cfg707");
}
