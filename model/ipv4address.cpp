/*
 * Parses and compares IPv4 addresses for the model. parseStrictIPv4 splits the text on dots and
 * lets octet accept each part only as one to three ASCII digits, with no leading zero, at most
 * 255. It then packs the four parts into one 32-bit value. dottedIPv4 and sameIPv4 go through
 * QHostAddress::toIPv4Address, so an IPv6-mapped form counts as its IPv4 address.
 */
#include "ipv4address.h"

#include <QStringList>

namespace {

// One dotted part: 1..3 ASCII digits, no leading zero unless it is "0".
bool octet(const QString &part, quint32 &value)
{
    if (part.isEmpty() || part.size() > 3)
        return false;
    if (part.size() > 1 && part.at(0) == QLatin1Char('0'))
        return false;
    quint32 result = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + quint32(c.unicode() - '0');
    }
    if (result > 255)
        return false;
    value = result;
    return true;
}

} // namespace

QHostAddress parseStrictIPv4(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QHostAddress();
    quint32 address = 0;
    for (const QString &part : parts) {
        quint32 value = 0;
        if (!octet(part, value))
            return QHostAddress();
        address = (address << 8) | value;
    }
    if (ok)
        *ok = true;
    return QHostAddress(address);
}

QString dottedIPv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    // toIPv4Address succeeds for both plain and IPv6-mapped addresses, so rebuilding from the
    // 32-bit value drops the ::ffff: prefix.
    return ok ? QHostAddress(v4).toString() : address.toString();
}

bool sameIPv4(const QHostAddress &a, const QHostAddress &b)
{
    bool okA = false;
    bool okB = false;
    const quint32 va = a.toIPv4Address(&okA);
    const quint32 vb = b.toIPv4Address(&okB);
    // A null or true IPv6 address never matches, not even itself, because both conversions must
    // succeed.
    return okA && okB && va == vb;
}
