/*
 * Registers the network layer's value types with Qt's meta-type system, the configuration types
 * first, so that queued signals can carry them between threads.
 */
#include "netmetatypes.h"

#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QMetaType>
#include <QTcpSocket>

void registerNetMetaTypes()
{
    registerConfigMetaTypes();
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<QList<DeviceInfo>>("QList<DeviceInfo>");
    // Signatures spell the pair list out; the alias is what the headers call it.
    qRegisterMetaType<QList<DevicePassword>>("QList<QPair<DeviceInfo,QString> >");
    qRegisterMetaType<QList<DevicePassword>>("QList<DevicePassword>");
    qRegisterMetaType<StatusInfo>("StatusInfo");
    qRegisterMetaType<QHostAddress>("QHostAddress");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    // Lets queued signals carry a socket pointer; only the pointer travels.
    qRegisterMetaType<QTcpSocket *>("QTcpSocket*");
}
