/*
 * Chooses where device searches send their requests and runs them. Each search builds a
 * DeviceSearch on the current system network, gives it the destinations from targets(), and passes
 * its answer list to the caller's callback. targets() takes the set destinations first, then the
 * environment variable, then the discovery scope.
 */
#include "devicefinder.h"

#include "devicesearch.h"
#include "hostnetwork.h"
#include "ipv4address.h"

#include <QtDebug>

DeviceFinder::DeviceFinder(QObject *parent) : QObject(parent) {}

void DeviceFinder::setTargets(const QList<QHostAddress> &targets)
{
    m_targets = targets;
}

void DeviceFinder::setScope(const DiscoveryScope &scope)
{
    m_scope = scope;
}

QList<QHostAddress> DeviceFinder::parseAddresses(const QString &text)
{
    QList<QHostAddress> addresses;
    // Skipping empty parts means a trailing comma or ",," adds no entry and brings no warning.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Blanks around an entry are the list's layout; the entry itself must
        // be a full dotted address, never a shorthand that means another host.
        bool ok = false;
        const QHostAddress address = parseStrictIPv4(part.trimmed(), &ok);
        if (ok)
            addresses.append(address);
        else
            qWarning() << "Not an IPv4 address" << part.trimmed();
    }
    return addresses;
}

QList<QHostAddress> DeviceFinder::targets(bool &explicitTargets) const
{
    // Every branch counts as explicit, so a search asks exactly the returned list, including the
    // scope's destinations.
    explicitTargets = true;
    if (!m_targets.isEmpty())
        return m_targets;
    QList<QHostAddress> addresses;
    if (environmentTargets(addresses))
        return addresses;
    // The scope is resolved against the interfaces present at the moment of each search.
    return m_scope.destinations(HostNetwork::system());
}

bool DeviceFinder::environmentTargets(QList<QHostAddress> &targets)
{
    targets.clear();
    // Set, even empty or without one usable address, still means "not the
    // broadcasts": whoever set it does not want the whole network asked.
    if (!qEnvironmentVariableIsSet(AddressesVariable))
        return false;
    targets = parseAddresses(qEnvironmentVariable(AddressesVariable));
    if (targets.isEmpty())
        qWarning("%s holds no IPv4 address; the search sends nothing", AddressesVariable);
    return true;
}

void DeviceFinder::search(Found found)
{
    auto *search = new DeviceSearch(HostNetwork::system(), this);
    bool explicitTargets = false;
    const QList<QHostAddress> destinations = targets(explicitTargets);
    if (explicitTargets)
        search->setTargets(destinations);
    connect(search, &DeviceSearch::finished, this, [search, found](QList<DeviceInfo> devices) {
        // deleteLater, not delete: finished is emitted from inside the search's own finish(),
        // which still runs after this lambda returns.
        search->deleteLater();
        found(devices);
    });
    search->start();
}

void DeviceFinder::searchAddress(const QHostAddress &addr, Found found)
{
    auto *search = new DeviceSearch(HostNetwork::system(), this);
    // Ignores the set targets, environment variable and scope.
    search->setTargets({addr});
    connect(search, &DeviceSearch::finished, this, [search, found](QList<DeviceInfo> devices) {
        search->deleteLater();
        found(devices);
    });
    search->start();
}
