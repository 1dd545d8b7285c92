/*
 * Runs the single-dimmer commands: discover, status, download, upload, label, clear-errors and
 * diff. start reads or checks any files first, then emits a search or a connection to the one
 * address. Manager signals are mostly just gathered into lists of errors, announced devices,
 * configurations, removed addresses and upload failures, which are judged later. m_afterHide names
 * the step to run at the manager's next hideWait, and afterManager delays that step behind already
 * queued events, so connected, uploadDone, readBackDone and commandDone see everything the manager
 * said. The session ends once, through fail, succeed or finishWith, which set the Done stage, stop
 * the deadline and emit finished.
 */
#include "ctlsession.h"

#include "ctltext.h"
#include "ipv4address.h"

#include "configcomparison.h"
#include "connectionmanager.h"
#include "ctldiff.h"
#include "statusjson.h"
#include "textescape.h"
#include "uploadcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QSaveFile>

#include <atomic>
#include <cstdio>

namespace {

// What the manager's log said about the last clear-errors command.
enum ClearOutcome { ClearUnknown, ClearSent, ClearNotSent };
// File-scope, so one value serves every session. It is set by noteLogMessage and polled by
// clearWordArrived while a clear-errors command waits.
std::atomic<int> s_clearOutcome{ClearUnknown};

// Each line of a message on its own: the line breaks of the message stay,
// those inside a name or a path it quotes do not.
QString escapedLines(const QString &message)
{
    // Splits at the message's own breaks and escapes each piece, so "a\nb" keeps its break while
    // control characters inside a piece are escaped.
    QStringList lines = message.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = escapeControlCharacters(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CtlSession::CtlSession(ConnectionManager *manager, const CtlCommand &command, QObject *parent)
    : QObject(parent), m_manager(manager), m_command(command)
{
    // One deadline at a time; connected restarts it with a shorter wait for status and
    // clear-errors.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &CtlSession::onTimeout);
    // Repeats every 20 ms until stopped, to poll the outcome word of a clear-errors command.
    m_clearWord.setInterval(20);
    connect(&m_clearWord, &QTimer::timeout, this, &CtlSession::clearWordArrived);

    // Requests to the manager leave only through these signals.
    connect(this, &CtlSession::searchDevs, manager, &ConnectionManager::searchDevices);
    connect(this, &CtlSession::connectTo, manager, &ConnectionManager::connectTo);
    connect(this, &CtlSession::downloadConfig, manager, &ConnectionManager::downloadConfig);
    connect(this, &CtlSession::sendDimmerConfig, manager, &ConnectionManager::sendConfig);
    connect(this, &CtlSession::changeDescription, manager, &ConnectionManager::changeDescription);
    connect(this, &CtlSession::clearErrorsInfo, manager, &ConnectionManager::clearErrors);

    connect(manager, &ConnectionManager::devicesFound, this, &CtlSession::onDevicesFound);
    connect(manager, &ConnectionManager::errorOccured, this, &CtlSession::onErrorOccured);
    connect(manager, &ConnectionManager::createInfoWidgets, this, &CtlSession::onCreateInfoWidgets);
    connect(manager, &ConnectionManager::appendConfig, this, &CtlSession::onAppendConfig);
    connect(manager, &ConnectionManager::deviceStatus, this, &CtlSession::onDeviceStatus);
    connect(manager, &ConnectionManager::connectionError, this, &CtlSession::onConnectionError);
    connect(manager, &ConnectionManager::removeConnection, this, &CtlSession::onRemoveConnection);
    connect(manager, &ConnectionManager::connectFailed, this, &CtlSession::onConnectFailed);
    connect(manager, &ConnectionManager::uploadFailed, this, &CtlSession::onUploadFailed);
    connect(manager, &ConnectionManager::hideWait, this, &CtlSession::onHideWait);
}

void CtlSession::noteLogMessage(const QString &message)
{
    // Only the exact words "send" and "not send", after trimming, set an outcome; every other log
    // message leaves it as it is.
    const QString word = message.trimmed();
    if (word == QLatin1String("send"))
        s_clearOutcome = ClearSent;
    else if (word == QLatin1String("not send"))
        s_clearOutcome = ClearNotSent;
}

void CtlSession::start()
{
    // A discovery never connects: it waits at most waitMs, and the first list of devices found
    // ends it.
    if (m_command.kind == CtlCommand::Discover) {
        m_stage = Searching;
        m_deadline.start(m_command.waitMs);
        emit searchDevs();
        return;
    }
    // Each file step reports its own failure and ends the session before anything is sent to a
    // dimmer.
    if (m_command.kind == CtlCommand::Upload && !loadUploadFile())
        return;
    if (m_command.kind == CtlCommand::Diff && !startDiff())
        return;
    // Refused before any dimmer is asked: the download would be in vain.
    if (m_command.kind == CtlCommand::Download && !checkOutputFile())
        return;

    // The dimmer is described from the command alone: its dotted address as name, and a log-in
    // only when a password was given.
    DeviceInfo device;
    device.name = dottedIPv4(m_command.address);
    device.address = m_command.address;
    device.loginRequired = m_command.hasPassword;
    m_stage = Connecting;
    m_deadline.start(CommandTimeoutMs);
    // connected runs after the wait box of the connection closes, through onHideWait.
    m_afterHide = &CtlSession::connected;
    emit connectTo({qMakePair(device, m_command.password)}, false);
}

void CtlSession::onHideWait()
{
    // Whatever the manager emits with the end of an operation (its error
    // message, removeConnection, ...) is on its way too; take it in first.
    if (!m_afterHide)
        return;
    // Cleared before the step runs, so a later hideWait does nothing unless that step names a new
    // one.
    const auto next = m_afterHide;
    m_afterHide = nullptr;
    afterManager(next);
}

void CtlSession::afterManager(void (CtlSession::*next)())
{
    ConnectionManager *manager = m_manager;
    // Three queued hops, two through the manager and the last back to this object. Each hop lets
    // events queued before it be delivered first, so signals the manager sent along with hideWait
    // reach their slots before next runs.
    QMetaObject::invokeMethod(
        manager,
        [this, manager, next] {
            QMetaObject::invokeMethod(
                manager,
                [this, next] {
                    QMetaObject::invokeMethod(
                        this, [this, next] { (this->*next)(); }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CtlSession::connected()
{
    if (m_stage != Connecting)
        return;
    // The manager's message says "occupied" whatever kept the connection from
    // being made; a script is told what happened.
    if (!m_connectFailure.isEmpty())
        return fail(m_connectFailure);
    if (!m_errors.isEmpty())
        return fail(m_errors.join(QLatin1Char('\n')));
    if (!m_refused.isEmpty())
        return fail(QStringLiteral("Log-in to %1 refused: wrong password.")
                        .arg(dottedIPv4(m_command.address)));
    if (m_connected.isEmpty())
        return fail(QStringLiteral("Can not connect to %1.").arg(dottedIPv4(m_command.address)));

    // Only from here on do commandDone, readBackDone and onTimeout's per-command cases take
    // effect.
    m_stage = Working;
    const QHostAddress addr = m_command.address;
    switch (m_command.kind) {
    case CtlCommand::Download:
        m_afterHide = &CtlSession::commandDone;
        emit downloadConfig(addr);
        break;
    case CtlCommand::Upload:
        m_afterHide = &CtlSession::uploadDone;
        emit sendDimmerConfig(addr, m_uploadConfig);
        break;
    case CtlCommand::Status:
        // The manager polls half a second after connecting and then every
        // three seconds; a poll that fails says nothing, so wait for two.
        m_deadline.start(StatusWaitMs);
        break;
    case CtlCommand::Label:
        m_afterHide = &CtlSession::commandDone;
        emit changeDescription(addr, m_command.text);
        break;
    case CtlCommand::ClearErrors:
        // The command answers only in the manager's diagnostic log.
        s_clearOutcome = ClearUnknown;
        emit clearErrorsInfo(addr);
        m_deadline.start(ClearWordWaitMs);
        m_clearWord.start();
        break;
    case CtlCommand::Diff:
        m_afterHide = &CtlSession::commandDone;
        emit downloadConfig(addr);
        break;
    case CtlCommand::Discover:
    case CtlCommand::Restore: // a session of its own
    case CtlCommand::Patch:   // files only, no session
    case CtlCommand::Report:
        break;
    }
}

void CtlSession::uploadDone()
{
    // A dimmer that takes another address is reconnected there: the command
    // ends when that is over too (its own wait box).
    const bool moved = m_uploadConfig.ip.toIPv4Address() != m_command.address.toIPv4Address();
    bool announced = false;
    for (const DeviceInfo &device : qAsConst(m_connected))
        announced =
            announced || device.address.toIPv4Address() == m_uploadConfig.ip.toIPv4Address();
    if (m_errors.isEmpty() && moved && announced && !m_removed.contains(m_uploadConfig.ip)) {
        m_afterHide = &CtlSession::commandDone;
        return;
    }
    commandDone();
}

void CtlSession::readBack()
{
    // Where the dimmer answers now: at its new address when it moved.
    m_readBackAddress = m_uploadConfig.ip.toIPv4Address() != m_command.address.toIPv4Address()
                            ? m_uploadConfig.ip
                            : m_command.address;
    m_configs.clear();
    m_afterHide = &CtlSession::readBackDone;
    emit downloadConfig(m_readBackAddress);
}

void CtlSession::readBackDone()
{
    if (m_stage != Working)
        return;
    const QString dimmer = dottedIPv4(m_readBackAddress);
    // Without a configuration from the read-back nothing can be said of the dimmer, so the upload
    // is reported as unchecked, with any manager errors.
    if (!m_errors.isEmpty() || m_configs.isEmpty())
        return fail(
            QStringLiteral("The upload to %1 ended, but the configuration could not be read back: "
                           "what the dimmer holds is unknown.%2")
                .arg(dimmer, m_errors.isEmpty()
                                 ? QString()
                                 : QLatin1Char('\n') + m_errors.join(QLatin1Char('\n'))));
    // Only what a dimmer can hold: a name longer than its 32 bytes, or a
    // password written with a leading zero, is no loss.
    const ConfigComparison comparison(m_uploadConfig, m_configs.constLast(),
                                      ConfigComparison::WireFields);
    if (comparison.isEmpty()) {
        writeTo(stderr,
                QStringLiteral("Checked: the dimmer at %1 holds what was sent.\n").arg(dimmer));
        return succeed();
    }
    // The differences go to standard output and the count and parts to standard error; one
    // difference is worded in the singular.
    QString lines;
    for (const QString &line : comparison.lines())
        lines += escapeControlCharacters(line) + QLatin1Char('\n');
    writeTo(stdout, lines);
    QStringList parts;
    for (const ConfigPart &part : comparison.parts())
        parts.append(part.text());
    const int count = comparison.differences().size();
    fail(QStringLiteral("The dimmer at %1 does not hold what was sent: %2 %3 (what was sent → "
                        "what it holds), in %4. Send the file again.")
             .arg(dimmer)
             .arg(count)
             .arg(count == 1 ? QStringLiteral("difference") : QStringLiteral("differences"))
             .arg(parts.join(QStringLiteral(", "))));
}

void CtlSession::clearWordArrived()
{
    // Keeps polling until noteLogMessage sets an outcome; the deadline ends the wait otherwise.
    if (s_clearOutcome.load() == ClearUnknown)
        return;
    m_clearWord.stop();
    commandDone();
}

void CtlSession::commandDone()
{
    // Stops the poll on every path, including a deadline that ends a clear-errors wait.
    m_clearWord.stop();
    if (m_stage != Working)
        return;
    // Upload failures are reported only together with manager errors.
    if (!m_errors.isEmpty())
        return fail((m_errors + m_uploadFailures).join(QLatin1Char('\n')));

    switch (m_command.kind) {
    case CtlCommand::Download:
        if (m_configs.isEmpty())
            return fail(
                QStringLiteral("No configuration from %1.").arg(dottedIPv4(m_command.address)));
        if (saveDownloadedFile())
            succeed();
        return;
    case CtlCommand::Upload:
        // A changed address is reported on standard error. If the dimmer could not be reconnected,
        // a requested check fails, since there is nothing left to read back.
        if (m_uploadConfig.ip.toIPv4Address() != m_command.address.toIPv4Address()) {
            const QString moved = dottedIPv4(m_uploadConfig.ip);
            if (m_removed.contains(m_uploadConfig.ip)) {
                const QString text = QStringLiteral("The dimmer takes the address %1; it could "
                                                    "not be reconnected there.")
                                         .arg(moved);
                if (m_command.verify)
                    return fail(text + QStringLiteral(" What it holds could not be checked."));
                writeTo(stderr, text + QLatin1Char('\n'));
            } else {
                writeTo(stderr, QStringLiteral("The dimmer now answers at %1.\n").arg(moved));
            }
        }
        // With a check the session stays working, and readBack continues through readBackDone.
        if (m_command.verify)
            return readBack();
        return succeed();
    case CtlCommand::Label:
        return succeed();
    case CtlCommand::ClearErrors:
        // With no outcome word, which is what the deadline path leads to, the command fails.
        switch (s_clearOutcome.load()) {
        case ClearSent:
            return succeed();
        case ClearNotSent:
            return fail(QStringLiteral("The dimmer at %1 did not clear its errors.")
                            .arg(dottedIPv4(m_command.address)));
        default:
            return fail(QStringLiteral("No word from the dimmer at %1 about clearing its errors.")
                            .arg(dottedIPv4(m_command.address)));
        }
    case CtlCommand::Diff: {
        if (m_configs.isEmpty())
            return fail(
                QStringLiteral("No configuration from %1.").arg(dottedIPv4(m_command.address)));
        // Only what the dimmer can hold: the file's name or passwords written
        // in another way are no difference to it.
        const ConfigComparison comparison(m_configs.constFirst(), m_diffConfig,
                                          ConfigComparison::WireFields);
        const QString dimmer = dottedIPv4(m_command.address);
        // The exit status is whatever printDifferences returns for this comparison.
        return finishWith(printDifferences(
            comparison, QStringLiteral("From the dimmer at %1 to %2:").arg(dimmer, m_command.file),
            QStringLiteral("The dimmer at %1 holds what %2 holds.").arg(dimmer, m_command.file)));
    }
    case CtlCommand::Status:
    case CtlCommand::Discover:
    case CtlCommand::Restore:
    case CtlCommand::Patch:
    case CtlCommand::Report:
        return;
    }
}

void CtlSession::onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords)
{
    // Wrong-password answers are only collected for connected; in any other case only the search
    // stage counts.
    if (wrongPasswords) {
        m_refused.append(_devs);
        return;
    }
    if (m_stage != Searching)
        return;
    QString lines;
    for (const DeviceInfo &device : qAsConst(_devs)) {
        // One tab-separated line per device: address, escaped name, channel count, and "login" or
        // "open".
        lines += QStringLiteral("%1\t%2\t%3\t%4\n")
                     .arg(dottedIPv4(device.address), escapeControlCharacters(device.name))
                     .arg(device.channelCount)
                     .arg(device.loginRequired ? QStringLiteral("login") : QStringLiteral("open"));
    }
    writeTo(stdout, lines);
    // The first list of devices ends the discovery; later answers find the session done.
    succeed();
}

void CtlSession::onErrorOccured(QString error)
{
    m_errors.append(error);
}

void CtlSession::onCreateInfoWidgets(QList<DeviceInfo> devs)
{
    m_connected.append(devs);
}

void CtlSession::onAppendConfig(DimmerConfig config)
{
    m_configs.append(config);
}

void CtlSession::onDeviceStatus(QHostAddress addr, StatusInfo info)
{
    // Only the status of the command's own address counts, and the first one printed ends the
    // session.
    if (m_command.kind != CtlCommand::Status || m_stage == Done || !isOurDevice(addr))
        return;
    if (m_command.json)
        writeTo(stdout, QString::fromUtf8(QJsonDocument(statusInfoToJson(info)).toJson()));
    else
        writeTo(stdout, statusInfoToText(info));
    succeed();
}

void CtlSession::onConnectionError(QHostAddress addr, QAbstractSocket::SocketError error)
{
    // Socket errors are kept only for the command's address; the last one is named on a status
    // timeout.
    if (isOurDevice(addr))
        m_socketErrors.append(error);
}

void CtlSession::onRemoveConnection(QHostAddress addr)
{
    // Any removed address is recorded; uploadDone and commandDone look for the new address among
    // them.
    m_removed.append(addr);
}

void CtlSession::onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error)
{
    // The latest failure replaces any earlier one; connected reports it before all other checks.
    const QString where = dottedIPv4(addr);
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        m_connectFailure =
            QStringLiteral("Can not connect to %1: the connection was refused (nothing listens "
                           "on port 6666 there).")
                .arg(where);
        break;
    case QAbstractSocket::SocketTimeoutError:
        m_connectFailure = QStringLiteral("Can not connect to %1: the connection timed out (no "
                                          "answer within %2 ms).")
                               .arg(where)
                               .arg(ConnectionManager::ConnectTimeoutMs);
        break;
    default:
        m_connectFailure =
            QStringLiteral("Can not connect to %1: %2.").arg(where, socketErrorName(error));
        break;
    }
}

void CtlSession::onUploadFailed(QHostAddress addr, QString step, int written)
{
    QString line = QStringLiteral("The upload to %1 stopped at %2").arg(dottedIPv4(addr), step);
    // For example, written 3 gives "..., after 3 blocks had been taken."; zero or less gives
    // "nothing had been taken".
    if (written > 0)
        line += QStringLiteral(", after %1 blocks had been taken.").arg(written);
    else
        line += QStringLiteral("; nothing had been taken.");
    m_uploadFailures.append(line);
}

void CtlSession::onTimeout()
{
    switch (m_stage) {
    case Searching:
        return fail(
            QStringLiteral("The device search did not finish within %1 ms.").arg(m_command.waitMs));
    case Working:
        // For clear-errors the deadline is the expected end of the wait, and commandDone judges
        // whatever word has come.
        if (m_command.kind == CtlCommand::ClearErrors)
            return commandDone();
        if (m_command.kind == CtlCommand::Status) {
            QString message =
                QStringLiteral("No status from %1").arg(dottedIPv4(m_command.address));
            // The last socket error is named, or without a password the dimmer's need for a log-in
            // is suggested.
            if (!m_socketErrors.isEmpty())
                message += QStringLiteral(" (%1)").arg(socketErrorName(m_socketErrors.last()));
            else if (!m_command.hasPassword)
                message += QStringLiteral(" (is it protected? then give --password)");
            return fail(message + QLatin1Char('.'));
        }
        return fail(QStringLiteral("No answer from the connection manager in time."));
    default:
        return fail(QStringLiteral("No answer from the connection manager in time."));
    }
}

bool CtlSession::isOurDevice(const QHostAddress &addr) const
{
    // Compares 32-bit IPv4 values, so two forms of the same IPv4 address match.
    return addr.toIPv4Address() == m_command.address.toIPv4Address();
}

bool CtlSession::loadUploadFile()
{
    DimmerConfig config;
    QString error;
    if (!readConfigFile(m_command.file, config, error)) {
        fail(error);
        return false;
    }
    // What the dimmer would refuse is not sent at all: it takes an upload
    // block by block and would keep the blocks before the refused one.
    const QString problem = uploadProblem(config, m_command.address);
    if (!problem.isEmpty()) {
        fail(QStringLiteral("%1: %2\nNothing was sent.").arg(m_command.file, problem));
        return false;
    }
    m_uploadConfig = config;
    return true;
}

bool CtlSession::startDiff()
{
    // Read in the order they were named: an error names the first bad one.
    QString error;
    DimmerConfig base;
    // Without a base file, only the named file is read, and the dimmer supplies the other side.
    if (!m_command.baseFile.isEmpty() && !readConfigFile(m_command.baseFile, base, error)) {
        fail(error);
        return false;
    }
    if (!readConfigFile(m_command.file, m_diffConfig, error)) {
        fail(error);
        return false;
    }
    if (m_command.baseFile.isEmpty())
        return true; // the other side comes from the dimmer
    // Two files are compared on every field, with no WireFields limit, and the session ends here
    // without connecting; false stops start.
    const ConfigComparison comparison(base, m_diffConfig);
    finishWith(printDifferences(
        comparison, QStringLiteral("From %1 to %2:").arg(m_command.baseFile, m_command.file),
        QStringLiteral("%1 and %2 hold the same configuration.")
            .arg(m_command.baseFile, m_command.file)));
    return false;
}

bool CtlSession::checkOutputFile()
{
    // "-" means standard output, which is never checked as a path.
    if (m_command.file == QLatin1String("-"))
        return true;
    // The file is replaced by renaming a new one over it. Over a device or a
    // FIFO that would take away something that was never a configuration
    // file; a folder can not be replaced at all.
    const QFileInfo info(m_command.file);
    if (info.exists() && !info.isFile()) {
        fail(QStringLiteral("Can not write %1: %2")
                 .arg(m_command.file, info.isDir() ? QStringLiteral("it is a folder")
                                                   : QStringLiteral("it is not a regular file")));
        return false;
    }
    return true;
}

bool CtlSession::saveDownloadedFile()
{
    // The first configuration received is the one saved.
    const QByteArray contents = m_configs.constFirst().toJson();
    if (m_command.file == QLatin1String("-")) {
        // Fails unless every byte is written and the flush succeeds.
        if (std::fwrite(contents.constData(), 1, size_t(contents.size()), stdout) !=
                size_t(contents.size()) ||
            std::fflush(stdout) != 0) {
            fail(QStringLiteral("Can not write the configuration to standard output."));
            return false;
        }
        return true;
    }
    // Again: something may have taken the path while the download ran.
    if (!checkOutputFile())
        return false;
    // Written in full, then renamed over the old file on commit.
    QSaveFile file(m_command.file);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("Can not write %1: %2").arg(m_command.file, file.errorString()));
        return false;
    }
    file.write(contents);
    if (!file.commit()) {
        fail(QStringLiteral("Can not write %1: %2").arg(m_command.file, file.errorString()));
        return false;
    }
    return true;
}

void CtlSession::fail(const QString &message)
{
    if (m_stage == Done)
        return;
    m_stage = Done;
    m_deadline.stop();
    // One trailing newline is dropped before escaping and one is added back, so "x\n" and "x" both
    // print as a single line.
    const QString text =
        escapedLines(message.endsWith(QLatin1Char('\n')) ? message.chopped(1) : message);
    writeTo(stderr, text + QLatin1Char('\n'));
    emit finished(1);
}

void CtlSession::succeed()
{
    finishWith(0);
}

void CtlSession::finishWith(int exitCode)
{
    // Ignored once the session is done, so only the first end counts and finished is emitted once.
    if (m_stage == Done)
        return;
    m_stage = Done;
    m_deadline.stop();
    emit finished(exitCode);
}
