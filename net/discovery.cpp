#include "discovery.h"

#include "configcodec.h"
#include "request.h"

#include <QDataStream>
#include <QtEndian>

namespace {

const QByteArray Magic("KVD\0", 4);
constexpr int CommandOffset = 4;
constexpr int LengthOffset = 6;
constexpr int ChecksumOffset = 8;
constexpr int NameFieldSize = 32;

quint16 lengthField(const QByteArray &datagram)
{
    return qFromLittleEndian<quint16>(datagram.constData() + LengthOffset);
}

qint32 storedChecksum(const QByteArray &datagram)
{
    return qFromLittleEndian<qint32>(datagram.constData() + ChecksumOffset);
}

// Header with the given length and a zero checksum.
QByteArray header(quint16 length)
{
    QByteArray bytes = Magic;
    bytes.append(char(Protocol::CmdDiscovery)); // command
    bytes.append(char(0));                      // operation
    bytes.append(char(length & 0xff));
    bytes.append(char(length >> 8));
    bytes.append(4, '\0'); // checksum, filled in last
    return bytes;
}

void fillChecksum(QByteArray &datagram)
{
    qToLittleEndian<qint32>(Discovery::checksum(datagram), datagram.data() + ChecksumOffset);
}

} // namespace

qint32 Discovery::checksum(const QByteArray &datagram)
{
    // Unsigned arithmetic gives the 32-bit wrap-around without overflow.
    quint32 sum = 0;
    const int words = datagram.size() / 4;
    for (int i = 0; i < words; ++i) {
        if (i * 4 == ChecksumOffset)
            continue; // the checksum field counts as zero
        sum += qFromLittleEndian<quint32>(datagram.constData() + i * 4);
    }
    return qint32(0u - sum);
}

QByteArray Discovery::request()
{
    QByteArray datagram = header(HeaderSize);
    fillChecksum(datagram);
    return datagram;
}

bool Discovery::isValidRequest(const QByteArray &datagram)
{
    return datagram.size() == HeaderSize && datagram.startsWith(Magic) &&
           quint8(datagram.at(CommandOffset)) == Protocol::CmdDiscovery &&
           lengthField(datagram) == HeaderSize && storedChecksum(datagram) == checksum(datagram);
}

QByteArray Discovery::encodeAnswer(const DeviceInfo &info)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << info.extra1 << quint16(info.channelCount) << quint8(info.loginRequired ? 1 : 0)
        << info.extra2;

    QByteArray datagram = header(AnswerSize) + encodeNameField(info.name) + payload;
    fillChecksum(datagram);
    return datagram;
}

bool Discovery::evaluateAnswer(const QByteArray &datagram, const QHostAddress &sender,
                               DeviceInfo &info)
{
    if (datagram.size() < HeaderSize)
        return false;
    // Whatever else talks on this port is no dimmer: a dimmer's answer
    // starts with the same "KVD" block as the request.
    if (!datagram.startsWith(Magic))
        return false;
    if (lengthField(datagram) != datagram.size())
        return false;
    if (storedChecksum(datagram) != checksum(datagram))
        return false;
    if (quint8(datagram.at(CommandOffset)) != Protocol::CmdDiscovery)
        return false;

    const QByteArray payload = datagram.mid(HeaderSize);
    DeviceInfo device;
    // A dual-stack socket reports IPv4 senders as ::ffff:a.b.c.d; a dimmer is
    // known by its plain IPv4 address.
    bool isIPv4 = false;
    const quint32 ipv4 = sender.toIPv4Address(&isIPv4);
    device.address = isIPv4 ? QHostAddress(ipv4) : sender;

    const QByteArray nameField = payload.left(NameFieldSize).trimmed();
    const int end = nameField.indexOf('\0');
    device.name = QString::fromLatin1(end < 0 ? nameField : nameField.left(end));

    // Values missing from a short answer read as zero.
    QDataStream in(payload.mid(NameFieldSize));
    in.setByteOrder(QDataStream::LittleEndian);
    quint16 channelCount = 0;
    quint8 flag = 0;
    in >> device.extra1 >> channelCount >> flag >> device.extra2;
    device.channelCount = channelCount;
    device.loginRequired = flag != 0;

    info = device;
    return true;
}
