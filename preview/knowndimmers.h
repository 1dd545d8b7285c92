#pragma once

#include "deviceinfo.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

// The connected dimmers the stage layout knows of, and the name each address
// shows: the first one listed for it. Addresses are compared in their
// normalized form.
class KnownDimmers
{
public:
    // A batch of newly connected dimmers joins those already known; a dimmer
    // listed again takes its place.
    void add(const QList<DeviceInfo> &found);
    // Forgets the dimmer at `address`.
    void remove(const QHostAddress &address);
    void clear();

    // True when a connected dimmer has the normalized `address`.
    bool contains(const QHostAddress &address) const { return m_names.contains(address); }
    // The name shown for the normalized `address`, or an empty string.
    QString name(const QHostAddress &address) const { return m_names.value(address); }

private:
    void set(const QList<DeviceInfo> &devices);

    QList<DeviceInfo> m_devices;
    QHash<QHostAddress, QString> m_names; // normalized address -> first name listed
};
