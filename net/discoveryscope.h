#pragma once

#include "hostnetwork.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// Where a device search asks: the broadcast addresses of the host's
// interfaces that are not left out, plus extra entries, each either one
// dimmer's address ("192.168.10.20") or a subnet ("192.168.10.0/24") whose
// broadcast address is asked. This reaches dimmers behind a router and keeps
// a search off networks (an office LAN) where it has no business.
//
// Interfaces are left out by name, so that an interface that appears later
// (a USB adapter plugged in) is searched, as every interface is by default.
// A plain value; the settings store keeps it as two string lists.
class DiscoveryScope
{
    Q_DECLARE_TR_FUNCTIONS(DiscoveryScope)

public:
    // The smallest prefix length of a subnet entry: a larger network is
    // certainly a typing mistake. A /31 has no broadcast address; /32 is one address.
    static constexpr int MinPrefixLength = 8;
    static constexpr int MaxSubnetPrefixLength = 30;

    // One extra entry, checked.
    struct Entry
    {
        bool valid = false;
        bool subnet = false;
        QString text;             // canonical text when valid, else as typed
        QHostAddress destination; // the address, or the subnet's broadcast address
        QString problem;          // translated reason when not valid
    };

    // Takes "a.b.c.d" or "a.b.c.d/n" (blanks around it are ignored). The
    // address follows parseStrictIPv4; n is 8..30, or 32 for one address.
    // A subnet is kept as its network ("192.168.10.7/24" -> "192.168.10.0/24").
    // Addresses that are no destination of a search (0.x.x.x, multicast and
    // above, the limited broadcast) are refused.
    static Entry parseEntry(const QString &text);

    // Interfaces not searched by broadcast, by name.
    QStringList excludedInterfaces() const { return m_excluded; }
    void setExcludedInterfaces(const QStringList &names);
    bool isSearched(const QString &interfaceName) const;
    // Extra entries as stored: the canonical text of each valid entry and
    // the text of an invalid one (kept so that the user sees and mends it;
    // a search leaves it out).
    QStringList extraEntries() const { return m_entries; }
    void setExtraEntries(const QStringList &entries);
    // True when the extra entries hold `text` (as an entry, after canonicalizing).
    bool hasEntry(const QString &text) const;

    // Nothing left out and nothing added: the plain broadcast search.
    bool isDefault() const { return m_excluded.isEmpty() && m_entries.isEmpty(); }

    // Every distinct destination of a search, in this order: the interface
    // broadcasts (with exactly one interface on the host and that one searched,
    // the limited broadcast 255.255.255.255, as without a scope), then the
    // extra entries. Entries without a broadcast address (loopback) add nothing.
    QList<QHostAddress> destinations(const HostNetwork &network) const;

    // True when a search already asks `address`: an extra entry names it or
    // holds it in its subnet, or it lies in the subnet of a searched
    // interface address (not on loopback) that has a broadcast address.
    bool covers(const QHostAddress &address, const HostNetwork &network) const;

    // The interfaces a user chooses among: those with at least one IPv4 address.
    static QList<HostInterface> ipv4Interfaces(const QList<HostInterface> &interfaces);
    // True when `iface` is no loopback and has an IPv4 entry with a broadcast address.
    static bool hasBroadcast(const HostInterface &iface);

    bool operator==(const DiscoveryScope &other) const
    {
        return m_excluded == other.m_excluded && m_entries == other.m_entries;
    }
    bool operator!=(const DiscoveryScope &other) const { return !(*this == other); }

private:
    QStringList m_excluded;
    QStringList m_entries;
};
