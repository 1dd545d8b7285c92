#pragma once

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

// One discovered or connected dimmer.
struct DeviceInfo
{
    QString name;
    QHostAddress address;
    quint16 extra1 = 0;
    qint32 extra2 = 0;
    int channelCount = 24;
    bool loginRequired = false;

    bool operator==(const DeviceInfo &o) const
    {
        return name == o.name && address == o.address && extra1 == o.extra1 && extra2 == o.extra2 &&
               channelCount == o.channelCount && loginRequired == o.loginRequired;
    }
    bool operator!=(const DeviceInfo &o) const { return !(*this == o); }
};

using DevicePassword = QPair<DeviceInfo, QString>;

// Addresses travel in queued signals and are taken out of QVariants (spies,
// relays); QtNetwork does not declare the type itself.
Q_DECLARE_METATYPE(QHostAddress)

Q_DECLARE_METATYPE(DeviceInfo)
Q_DECLARE_METATYPE(QList<DeviceInfo>)
Q_DECLARE_METATYPE(DevicePassword)
Q_DECLARE_METATYPE(QList<DevicePassword>)
