/*
 * Keeps a list of dimmers and rebuilds an address-to-name table from it after every change. add,
 * remove and clear each build the new list on a copy and hand it to set, the only method that
 * writes either member. Lookups use only the table, keyed by normalized address.
 */
#include "knowndimmers.h"

#include "channelkey.h"

#include <algorithm>

void KnownDimmers::add(const QList<DeviceInfo> &found)
{
    QList<DeviceInfo> devices = m_devices;
    for (const DeviceInfo &device : found) {
        const QHostAddress address = normalizedAddress(device.address);
        // Matching is against the copy being built, so a dimmer listed twice in found replaces its
        // own earlier entry.
        const auto known = std::find_if(devices.begin(), devices.end(), [&](const DeviceInfo &d) {
            return normalizedAddress(d.address) == address;
        });
        if (known != devices.end())
            *known = device;
        else
            devices.append(device);
    }
    set(devices);
}

void KnownDimmers::remove(const QHostAddress &address)
{
    const QHostAddress normalized = normalizedAddress(address);
    QList<DeviceInfo> devices = m_devices;
    // Only the first entry with a matching address is removed.
    for (int i = 0; i < devices.size(); ++i) {
        if (normalizedAddress(devices.at(i).address) == normalized) {
            devices.removeAt(i);
            break;
        }
    }
    set(devices);
}

void KnownDimmers::clear()
{
    set({});
}

void KnownDimmers::set(const QList<DeviceInfo> &devices)
{
    m_devices = devices;
    m_names.clear();
    for (const DeviceInfo &device : qAsConst(m_devices)) {
        const QHostAddress address = normalizedAddress(device.address);
        if (!m_names.contains(address))
            m_names.insert(address, device.name);
    }
}
