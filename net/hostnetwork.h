#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

// One network interface of the host, as discovery sees it.
struct HostInterface
{
    QString name;
    QList<QNetworkAddressEntry> addressEntries;
    bool loopback = false; // the host talking to itself; no broadcast leaves it
};

// The host's list of network interfaces. Discovery asks this seam instead of
// the operating system directly, so that tests and tools can put their own
// list in its place.
class HostNetwork
{
public:
    virtual ~HostNetwork() = default;
    virtual QList<HostInterface> interfaces() const = 0;

    // Every interface the operating system reports, whatever its state or flags.
    static const HostNetwork &system();
};
