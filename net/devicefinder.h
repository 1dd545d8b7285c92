#pragma once

#include "deviceinfo.h"
#include "discoveryscope.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Where the manager's device searches ask, and the searches themselves:
// explicit destinations, the environment variable's addresses, or the
// chosen interfaces and extra addresses of the discovery scope. Each search
// runs on this object's thread and hands its answers to the caller.
class DeviceFinder : public QObject
{
    Q_OBJECT

public:
    // The environment variable whose comma-separated IPv4 addresses replace the
    // interface broadcasts of a device search.
    static constexpr const char *AddressesVariable = "ZQ707_DISCOVERY_ADDRESSES";

    using Found = std::function<void(QList<DeviceInfo> devices)>;

    explicit DeviceFinder(QObject *parent);

    // Destinations of the next searches instead of the interface broadcasts
    // (and instead of the environment variable). An empty list restores the default.
    void setTargets(const QList<QHostAddress> &targets);
    // Where the next searches ask when neither explicit destinations nor the
    // environment variable say otherwise.
    void setScope(const DiscoveryScope &scope);
    // The explicit destinations taken from `text` (comma-separated dotted IPv4
    // addresses, see parseStrictIPv4); other entries are left out with a warning.
    static QList<QHostAddress> parseAddresses(const QString &text);
    // True when the environment variable is set, even to nothing: `targets`
    // then replace the broadcasts, and when none is usable (with a warning)
    // a search sends nothing at all.
    static bool environmentTargets(QList<QHostAddress> &targets);

    // A search where the next searches ask; `found` gets its answers.
    void search(Found found);
    // A search that asks `addr` alone and waits one search window.
    void searchAddress(const QHostAddress &addr, Found found);

private:
    QList<QHostAddress> targets(bool &explicitTargets) const;

    QList<QHostAddress> m_targets;
    DiscoveryScope m_scope;
};
