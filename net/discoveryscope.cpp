/*
 * Parses and applies a search scope. parseEntry checks one typed address or subnet and derives its
 * canonical text and its destination. The setters store excluded interface names and entry texts
 * without duplicates, and destinations, covers and hasEntry parse the stored texts again each time
 * they run. An invalid entry is therefore kept as text but skipped by destinations and covers. As
 * soon as any interface is excluded, destinations switches from the shared broadcast targets to
 * per-interface broadcasts.
 */
#include "discoveryscope.h"

#include "devicesearch.h"
#include "ipv4address.h"

namespace {

// A missing prefix means one address, so parsing starts from 32. A typed "/32" also names one
// address, although it lies outside the 8..30 subnet range.
constexpr int SingleAddressPrefix = 32;

// A prefix length as typed: 1..2 ASCII digits, no leading zero.
bool prefixLength(const QString &text, int &value)
{
    // Rejects empty text, three or more characters, and forms like "07". A lone "0" passes here
    // and is refused later by the range check.
    if (text.isEmpty() || text.size() > 2 || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return false;
    int result = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // For "24" this gives 2, then 2*10+4 = 24. The result is at most 99.
        result = result * 10 + (c.unicode() - '0');
    }
    value = result;
    return true;
}

// 0.x.x.x means "this network" and reaches nobody; 224.0.0.0 and above are
// multicast, reserved and the limited broadcast, which goes out of whatever
// interface the default route names.
bool usableDestination(quint32 address)
{
    return (address >> 24) != 0 && address < 0xE0000000u;
}

// An IPv4 address entry of `iface` whose broadcast reaches other hosts. The
// system may report a broadcast address for loopback (127.255.255.255), but
// nothing beyond the host itself hears it.
bool broadcasts(const HostInterface &iface, const QNetworkAddressEntry &entry)
{
    return !iface.loopback && entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
           !entry.broadcast().isNull();
}

// Null addresses, such as an entry without a broadcast address, are dropped. Each address enters
// once, in first-seen order.
void appendDistinct(QList<QHostAddress> &list, const QHostAddress &address)
{
    if (!address.isNull() && !list.contains(address))
        list.append(address);
}

} // namespace

DiscoveryScope::Entry DiscoveryScope::parseEntry(const QString &text)
{
    Entry entry;
    const QString trimmed = text.trimmed();
    entry.text = trimmed;

    // Everything after the first slash is prefix text. A second slash makes prefixLength fail,
    // because '/' is no digit.
    const int slash = trimmed.indexOf(QLatin1Char('/'));
    const QString addressText = slash < 0 ? trimmed : trimmed.left(slash);
    bool ok = false;
    const QHostAddress address = parseStrictIPv4(addressText, &ok);
    if (!ok) {
        entry.problem = tr("Not an IPv4 address: four numbers 0..255 separated by dots, "
                           "optionally followed by a prefix length (192.168.10.0/24)");
        return entry;
    }
    int prefix = SingleAddressPrefix;
    if (slash >= 0 && !prefixLength(trimmed.mid(slash + 1), prefix)) {
        entry.problem = tr("Not a prefix length: write the subnet as 192.168.10.0/24");
        return entry;
    }
    // 32 passes as a single address. Prefixes 0..7, 31 and 33..99 are refused.
    if (prefix != SingleAddressPrefix &&
        (prefix < MinPrefixLength || prefix > MaxSubnetPrefixLength)) {
        entry.problem = tr("A subnet needs a prefix length from %1 to %2")
                            .arg(MinPrefixLength)
                            .arg(MaxSubnetPrefixLength);
        return entry;
    }

    const quint32 value = address.toIPv4Address();
    if (prefix == SingleAddressPrefix) {
        if (!usableDestination(value)) {
            entry.problem = tr("%1 can not be asked: use the address of a dimmer or a subnet")
                                .arg(address.toString());
            return entry;
        }
        entry.valid = true;
        // The canonical text comes from QHostAddress::toString; setExtraEntries stores it and
        // hasEntry compares by it.
        entry.text = address.toString();
        entry.destination = address;
        return entry;
    }

    const quint32 mask = ~quint32(0) << (32 - prefix);
    const quint32 network = value & mask;
    const quint32 broadcast = network | ~mask;
    if (!usableDestination(network) || !usableDestination(broadcast)) {
        entry.problem = tr("%1/%2 is no subnet that can be searched")
                            .arg(QHostAddress(network).toString())
                            .arg(prefix);
        return entry;
    }
    entry.valid = true;
    entry.subnet = true;
    entry.text = QStringLiteral("%1/%2").arg(QHostAddress(network).toString()).arg(prefix);
    // The search asks the broadcast address. covers reads the prefix back from the text to rebuild
    // the mask.
    entry.destination = QHostAddress(broadcast);
    return entry;
}

void DiscoveryScope::setExcludedInterfaces(const QStringList &names)
{
    // Empty names and repeats are dropped and the given order is kept, so operator== compares
    // lists built the same way.
    m_excluded.clear();
    for (const QString &name : names) {
        if (!name.isEmpty() && !m_excluded.contains(name))
            m_excluded.append(name);
    }
}

bool DiscoveryScope::isSearched(const QString &interfaceName) const
{
    return !m_excluded.contains(interfaceName);
}

void DiscoveryScope::setExtraEntries(const QStringList &entries)
{
    m_entries.clear();
    for (const QString &text : entries) {
        const Entry entry = parseEntry(text);
        if (!entry.text.isEmpty() && !m_entries.contains(entry.text))
            m_entries.append(entry.text);
    }
}

bool DiscoveryScope::hasEntry(const QString &text) const
{
    return m_entries.contains(parseEntry(text).text);
}

QList<QHostAddress> DiscoveryScope::destinations(const HostNetwork &network) const
{
    const QList<HostInterface> interfaces = network.interfaces();
    QList<QHostAddress> result;

    // One excluded interface that is present is enough to take the per-interface path. An excluded
    // name that matches no current interface leaves the default path.
    bool anyExcluded = false;
    for (const HostInterface &iface : interfaces)
        anyExcluded = anyExcluded || !isSearched(iface.name);
    if (!anyExcluded) {
        for (const QHostAddress &target : DeviceSearch::broadcastTargets(interfaces))
            appendDistinct(result, target);
    } else {
        // Never the limited broadcast here: it would leave through the
        // interface of the default route, which may be the one left out.
        for (const HostInterface &iface : interfaces) {
            if (!isSearched(iface.name))
                continue;
            for (const QNetworkAddressEntry &entry : iface.addressEntries) {
                // An entry without a broadcast address yields a null address, which appendDistinct
                // drops.
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    appendDistinct(result, entry.broadcast());
            }
        }
    }

    // Extra entries come after the interface broadcasts. Invalid texts are skipped, and an address
    // already listed appears only once.
    for (const QString &text : m_entries) {
        const Entry entry = parseEntry(text);
        if (entry.valid)
            appendDistinct(result, entry.destination);
    }
    return result;
}

bool DiscoveryScope::covers(const QHostAddress &address, const HostNetwork &network) const
{
    bool isIPv4 = false;
    const quint32 value = address.toIPv4Address(&isIPv4);
    // IPv6 addresses are never covered, since every entry and interface subnet compared here is
    // IPv4.
    if (!isIPv4)
        return false;
    for (const QString &text : m_entries) {
        const Entry entry = parseEntry(text);
        if (!entry.valid)
            continue;
        if (!entry.subnet) {
            if (entry.destination.toIPv4Address() == value)
                return true;
            continue;
        }
        const int prefix = entry.text.section(QLatin1Char('/'), 1).toInt();
        const quint32 mask = ~quint32(0) << (32 - prefix);
        if ((entry.destination.toIPv4Address() & mask) == (value & mask))
            return true;
    }
    for (const HostInterface &iface : network.interfaces()) {
        if (!isSearched(iface.name))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries) {
            if (!broadcasts(iface, entry))
                continue;
            const quint32 mask = entry.netmask().toIPv4Address();
            if ((entry.ip().toIPv4Address() & mask) == (value & mask))
                return true;
        }
    }
    return false;
}

QList<HostInterface> DiscoveryScope::ipv4Interfaces(const QList<HostInterface> &interfaces)
{
    QList<HostInterface> result;
    for (const HostInterface &iface : interfaces) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                // The break keeps a single copy of an interface that has several IPv4 addresses.
                result.append(iface);
                break;
            }
        }
    }
    return result;
}

bool DiscoveryScope::hasBroadcast(const HostInterface &iface)
{
    for (const QNetworkAddressEntry &entry : iface.addressEntries) {
        if (broadcasts(iface, entry))
            return true;
    }
    return false;
}
