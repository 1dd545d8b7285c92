#include "uploadcheck.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

bool isIpv4(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

QString addressText(const QHostAddress &address)
{
    return address.isNull() ? QCoreApplication::translate("QObject", "(none)") : address.toString();
}

QString passwordProblem(const char *field, const QString &text)
{
    if (isValidPassword(text))
        return QString();
    return QCoreApplication::translate("QObject", "%1: \"%2\" is not a password of digits 0..%3")
        .arg(QLatin1String(field), text)
        .arg(MaxPassword);
}

} // namespace

bool isUsableHostAddress(const QHostAddress &address)
{
    if (!isIpv4(address))
        return false;
    const quint32 value = address.toIPv4Address();
    return value != 0 && value != 0xFFFFFFFFu && !address.isMulticast() && !address.isLoopback();
}

bool isValidNetmask(const QHostAddress &mask)
{
    if (!isIpv4(mask))
        return false;
    const quint32 value = mask.toIPv4Address();
    // Contiguous: the inverted mask plus one is a power of two (or zero for
    // all ones); a mask without any one bit leaves the dimmer no network.
    const quint32 hostBits = ~value;
    return value != 0 && (hostBits & (hostBits + 1)) == 0;
}

bool isValidPassword(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Plain digits only, as a dimmer's keypad gives them: no sign, no blanks.
    // At most five digits keeps the number far from overflowing.
    if (text.size() > 5 || !std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    return text.toUInt() <= MaxPassword;
}

QString uploadProblem(const DimmerConfig &config, const QHostAddress &device)
{
    // A dimmer simulated on this computer is reached over loopback and lives there.
    const bool localDevice = isIpv4(device) && device.isLoopback();
    const bool localAddress = isIpv4(config.ip) && config.ip.isLoopback();
    if (!isUsableHostAddress(config.ip) && !(localDevice && localAddress))
        return QCoreApplication::translate("QObject", "ip: %1 is not a usable device address")
            .arg(addressText(config.ip));
    if (!isValidNetmask(config.netmask))
        return QCoreApplication::translate("QObject", "netmask: %1 is not a valid network mask")
            .arg(addressText(config.netmask));

    if (config.programscenes.size() > DimmerConfig::MaxProgramSteps)
        return QCoreApplication::translate("QObject", "programscenes: %1 steps, at most %2")
            .arg(config.programscenes.size())
            .arg(DimmerConfig::MaxProgramSteps);
    for (int i = 0; i < config.programscenes.size(); ++i) {
        const int scene = config.programscenes.at(i);
        if (scene >= DimmerConfig::SceneCount)
            return QCoreApplication::translate("QObject",
                                               "programscenes[%1]: %2 is out of range 0..%3")
                .arg(i)
                .arg(scene)
                .arg(DimmerConfig::SceneCount - 1);
    }

    for (const QString &problem :
         {passwordProblem("admin", config.admin), passwordProblem("expert", config.expert),
          passwordProblem("user", config.user)}) {
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}
