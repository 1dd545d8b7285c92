#pragma once

#include "faultoptions.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

// The simulator's command line.
class SimOptions
{
public:
    enum class Outcome { Run, Exit, Error };

    static constexpr int DefaultRestartDelayMs = 3000;

    QHostAddress address{QHostAddress::AnyIPv4};
    int count = 1;
    QString name;     // empty: "ZQ707 sim"
    QString password; // empty: not protected
    int channels = 24;
    QString stateDir;
    quint16 tcpPort = 6666;
    quint16 udpPort = 6667;
    int restartDelayMs = DefaultRestartDelayMs;
    bool shortChannelStates = false;
    bool rememberLogin = false;
    QStringList alarms;
    FaultOptions faults;
    // What a show does, for its log: "SECONDS COMMAND" lines run that long
    // after the start (--at), the drift of readings (--drift V,T) and the
    // channels without input signal from the start (--signal-lost).
    QStringList schedule;
    double driftVoltsPerMinute = 0;
    double driftDegreesPerMinute = 0;
    QString signalLost;

    // Fills `options` from `arguments` (program name first). Exit: help or
    // version was printed; Error: `message` says why the arguments are wrong.
    static Outcome parse(const QStringList &arguments, SimOptions &options, QString &message);
    // "7" or "9,10": command numbers 0..255; false leaves `commands` untouched.
    static bool parseCommandList(const QString &text, QSet<int> &commands);

    // The show options (--at, --drift, --signal-lost), kept apart from the rest.
    static void addShowOptions(class QCommandLineParser &parser);
    static bool readShowOptions(const class QCommandLineParser &parser, SimOptions &options,
                                QString &message);

    bool wildcard() const { return address == QHostAddress(QHostAddress::AnyIPv4); }
    // Dimmer k listens at the base address plus k.
    QHostAddress dimmerAddress(int k) const;
    // The label dimmer k starts with when it has no stored configuration.
    QString dimmerName(int k) const;
};
