/*
 * Restores dimmers from a folder of configuration files, one file per dimmer, by driving a
 * ConnectionManager through signals and slots. start reads the folder, prints the files that
 * cannot be used, and asks the manager to search each dimmer's address. Each dimmer then goes
 * through searching, connecting and downloading what it holds; if that differs from its file it is
 * sent the file and read back, directly or, when the file gives it another address, after
 * reconnecting there. Manager signals are matched to a dimmer by address and current stage, so a
 * signal for a dimmer in another stage is ignored. Each dimmer prints one result line on standard
 * output when done; once all are done or the deadline fires, finish prints a summary and the
 * failures on standard error and emits finished with 0 or 1.
 */
#include "ctlrestoresession.h"

#include "ctltext.h"
#include "ipv4address.h"

#include "connectionmanager.h"
#include "ctldiff.h"
#include "textescape.h"
#include "uploadcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>

#include <cstdio>

namespace {

// How long a dimmer that took a new address is waited for there: the
// manager's time for the restart, then a few status polls.
constexpr int ReconnectWaitMs = ConnectionManager::AddressChangePauseMs +
                                ConnectionManager::ReconnectTimeoutMs +
                                3 * ConnectionManager::StatusIntervalMs;

// Why the dimmer address a file names can not be asked, or empty when it
// can. The question goes to that one address: it must be one dimmer's, never
// a broadcast or a group.
QString addressProblem(const DimmerConfig &config)
{
    bool ok = false;
    const quint32 value = config.address.toIPv4Address(&ok);
    if (!ok || value == 0)
        return QStringLiteral("the file names no dimmer address");
    const QString text = dottedIPv4(config.address);
    if (value == 0xFFFFFFFFu || (value >> 28) == 0xE)
        return QStringLiteral("the file's address %1 is no single dimmer's").arg(text);
    bool maskOk = false;
    const quint32 mask = config.netmask.toIPv4Address(&maskOk);
    if (maskOk && isValidNetmask(config.netmask) && mask != 0xFFFFFFFFu &&
        (value & ~mask) == ~mask && (value & mask) == (config.ip.toIPv4Address() & mask))
        return QStringLiteral("the file's address %1 is the broadcast address of its network")
            .arg(text);
    return QString();
}

// The reason of readConfigFile without the path it starts with: the line
// names the file already.
QString withoutPath(const QString &error, const QString &path)
{
    // "Can not read <path>: it is a folder" becomes "can not read it: it is a folder", and
    // "<path>: <reason>" becomes "no configuration: <reason>"; any other text is kept whole.
    const QString unreadable = QStringLiteral("Can not read %1: ").arg(path);
    if (error.startsWith(unreadable))
        return QStringLiteral("can not read it: ") + error.mid(unreadable.size());
    const QString prefix = path + QStringLiteral(": ");
    if (error.startsWith(prefix))
        return QStringLiteral("no configuration: ") + error.mid(prefix.size());
    return error;
}

QString countText(int count, const char *one, const char *many)
{
    // countText(1, "file", "files") gives "1 file", countText(3, ...) gives "3 files".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

CtlRestoreSession::CtlRestoreSession(ConnectionManager *manager, const CtlCommand &command,
                                     QObject *parent)
    : QObject(parent), m_manager(manager), m_command(command)
{
    // One single-shot deadline for the whole restore; its timeout fails every dimmer still under
    // way.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &CtlRestoreSession::onTimeout);

    // The session's own signals are forwarded to the manager's slots, and the manager's signals
    // come back to the handlers below, so all work happens in the event loop.
    connect(this, &CtlRestoreSession::searchAddress, manager, &ConnectionManager::searchAddress);
    connect(this, &CtlRestoreSession::connectTo, manager, &ConnectionManager::connectTo);
    connect(this, &CtlRestoreSession::downloadConfig, manager, &ConnectionManager::downloadConfig);
    connect(this, &CtlRestoreSession::sendDimmerConfig, manager, &ConnectionManager::sendConfig);

    connect(manager, &ConnectionManager::addressSearched, this,
            &CtlRestoreSession::onAddressSearched);
    connect(manager, &ConnectionManager::devicesFound, this, &CtlRestoreSession::onDevicesFound);
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &CtlRestoreSession::onCreateInfoWidgets);
    connect(manager, &ConnectionManager::connectFailed, this, &CtlRestoreSession::onConnectFailed);
    connect(manager, &ConnectionManager::appendConfig, this, &CtlRestoreSession::onAppendConfig);
    connect(manager, &ConnectionManager::downloadFinished, this,
            &CtlRestoreSession::onDownloadFinished);
    connect(manager, &ConnectionManager::uploadFailed, this, &CtlRestoreSession::onUploadFailed);
    connect(manager, &ConnectionManager::downloadFailed, this,
            &CtlRestoreSession::onDownloadFailed);
    connect(manager, &ConnectionManager::loginFailed, this, &CtlRestoreSession::onLoginFailed);
    connect(manager, &ConnectionManager::removeConnection, this,
            &CtlRestoreSession::onRemoveConnection);
    connect(manager, &ConnectionManager::deviceStatus, this, &CtlRestoreSession::onDeviceStatus);
}

void CtlRestoreSession::start()
{
    const QFileInfo folder(m_command.inputDir);
    if (!folder.exists())
        return stop(QStringLiteral("Can not read %1: no such folder").arg(m_command.inputDir));
    if (!folder.isDir())
        return stop(QStringLiteral("Can not read %1: it is not a folder").arg(m_command.inputDir));
    if (!folder.isReadable())
        return stop(QStringLiteral("Can not read %1: permission denied").arg(m_command.inputDir));
    // The folder's *.cfg707 entries become dimmers or unusable-file lines before any network
    // request is made.
    readFolder();
    // An empty folder stops here, but a folder of only unusable files goes on so that finish
    // reports them.
    if (m_dimmers.isEmpty() && m_unreadable.isEmpty())
        return stop(
            QStringLiteral("No configuration file (*.cfg707) in %1.").arg(m_command.inputDir));

    for (const QString &line : qAsConst(m_unreadable))
        writeTo(stdout, line + QLatin1Char('\n'));
    // The deadline starts only after the folder is read and covers every dimmer together.
    m_deadline.start(CommandTimeoutMs);
    for (Dimmer &dimmer : m_dimmers) {
        // Duplicate-address dimmers are already Done without a call to done(), so their line is
        // printed here; all others are searched.
        if (dimmer.stage == Stage::Done)
            writeTo(stdout, QStringLiteral("%1\t%2\t%3\n")
                                .arg(dottedIPv4(dimmer.address),
                                     escapeControlCharacters(dimmer.config.name),
                                     escapeControlCharacters(dimmer.result)));
        else
            emit searchAddress(dimmer.address);
    }
    // Needed when no dimmer is waiting for a signal, e.g. all were duplicates or none was usable:
    // finish would otherwise come only with the deadline.
    checkDone();
}

void CtlRestoreSession::readFolder()
{
    // Every entry that calls itself a configuration file: one that is none
    // (a folder, a FIFO, a broken link) is named rather than passed over.
    const QDir dir(m_command.inputDir);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.cfg707")},
                          QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString path = dir.filePath(entry.fileName());
        DimmerConfig config;
        QString error;
        QString why;
        if (!readConfigFile(path, config, error))
            why = withoutPath(error, path);
        else
            why = addressProblem(config);
        // Unusable files go into two lists: escaped lines for standard output now, and raw reasons
        // that finish escapes for its summary.
        if (!why.isEmpty()) {
            m_unreadable.append(escapeControlCharacters(path) + QStringLiteral("\tfailed: ") +
                                escapeControlCharacters(why));
            m_unreadableWhy.append(path + QStringLiteral(": ") + why);
            continue;
        }
        // A second file for an address already taken joins that dimmer: its file list grows, it is
        // marked Done and failed, and none of the files is sent.
        Dimmer *same = nullptr;
        for (Dimmer &dimmer : m_dimmers) {
            if (sameIPv4(dimmer.address, config.address))
                same = &dimmer;
        }
        if (same) {
            // Which of them the dimmer is to hold is not ours to guess.
            same->file += QStringLiteral(", ") + path;
            same->stage = Stage::Done;
            same->failure = QStringLiteral("more than one file is kept for this dimmer (%1); "
                                           "none is sent")
                                .arg(same->file);
            same->result = QStringLiteral("failed: ") + same->failure;
            continue;
        }
        Dimmer dimmer;
        dimmer.file = path;
        dimmer.config = config;
        // Rebuilt from the IPv4 value so the address compares and prints as plain IPv4 whatever
        // form the file gave it.
        dimmer.address = QHostAddress(config.address.toIPv4Address());
        m_dimmers.append(dimmer);
    }
}

// Matching the stage too keeps a late or repeated signal from acting on a dimmer that has moved
// on.
CtlRestoreSession::Dimmer *CtlRestoreSession::find(const QHostAddress &addr, Stage stage)
{
    for (Dimmer &dimmer : m_dimmers) {
        if (dimmer.stage == stage && sameIPv4(dimmer.address, addr))
            return &dimmer;
    }
    return nullptr;
}

void CtlRestoreSession::onAddressSearched(QHostAddress addr, QList<DeviceInfo> _devs)
{
    Dimmer *dimmer = find(addr, Stage::Searching);
    if (!dimmer)
        return;
    // The answer may list several devices; only one at the asked address counts, and none makes
    // the dimmer "not found", which finish counts apart from failures.
    const DeviceInfo *answer = nullptr;
    for (const DeviceInfo &device : qAsConst(_devs)) {
        if (sameIPv4(device.address, addr)) {
            answer = &device;
            break;
        }
    }
    if (!answer)
        return done(*dimmer, QStringLiteral("not found"));
    dimmer->device = *answer;
    // The password is only sent to a dimmer that asks for a log-in; one that asks without a
    // --password fails here.
    if (answer->loginRequired && !m_command.hasPassword)
        return fail(*dimmer, QStringLiteral("the dimmer asks for a log-in; give --password"));
    dimmer->stage = Stage::Connecting;
    emit connectTo({qMakePair(*answer, answer->loginRequired ? m_command.password : QString())},
                   false);
}

void CtlRestoreSession::onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords)
{
    if (!wrongPasswords)
        return;
    for (const DeviceInfo &device : qAsConst(_devs)) {
        if (Dimmer *dimmer = find(device.address, Stage::Connecting))
            fail(*dimmer, QStringLiteral("log-in refused: wrong password"));
    }
}

void CtlRestoreSession::onCreateInfoWidgets(QList<DeviceInfo> devs)
{
    for (const DeviceInfo &device : qAsConst(devs)) {
        // The manager reports established connections this way; the dimmer's held configuration is
        // then downloaded for comparison.
        if (Dimmer *dimmer = find(device.address, Stage::Connecting)) {
            dimmer->stage = Stage::Downloading;
            emit downloadConfig(dimmer->address);
        }
    }
}

void CtlRestoreSession::onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error)
{
    Dimmer *dimmer = find(addr, Stage::Connecting);
    if (!dimmer)
        return;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return fail(*dimmer, QStringLiteral("can not connect: the connection was refused"));
    case QAbstractSocket::SocketTimeoutError:
        return fail(*dimmer, QStringLiteral("can not connect: no answer within %1 ms")
                                 .arg(ConnectionManager::ConnectTimeoutMs));
    default:
        return fail(*dimmer, QStringLiteral("can not connect: %1").arg(socketErrorName(error)));
    }
}

void CtlRestoreSession::onAppendConfig(DimmerConfig config)
{
    // Comes just before the downloadFinished of its dimmer.
    m_lastConfig = config;
    // The flag lets onDownloadFinished know a configuration arrived for this download; it is
    // cleared there so it cannot carry over to the next dimmer.
    m_haveConfig = true;
}

void CtlRestoreSession::onDownloadFinished(QHostAddress addr, bool ok)
{
    // A failed download discards any configuration that came, and the stored failure text is used
    // once and cleared.
    const bool haveConfig = m_haveConfig && ok;
    m_haveConfig = false;
    const QString failure =
        m_lastFailure.isEmpty() ? QStringLiteral("the download failed") : m_lastFailure;
    m_lastFailure.clear();
    // A dimmer in Downloading gets its first comparison; otherwise this is the read-back after a
    // send, either queued at once (Sending) or after a reconnect (ReadingBack).
    if (Dimmer *dimmer = find(addr, Stage::Downloading)) {
        if (!haveConfig)
            return fail(*dimmer, failure);
        return compare(*dimmer, m_lastConfig);
    }
    Dimmer *dimmer = find(addr, Stage::Sending);
    if (!dimmer)
        dimmer = find(addr, Stage::ReadingBack);
    if (!dimmer)
        return;
    if (!haveConfig)
        return fail(*dimmer, QStringLiteral("sent, but it could not be read back (%1): what the "
                                            "dimmer holds is unknown")
                                 .arg(failure));
    checkReadBack(*dimmer, m_lastConfig);
}

void CtlRestoreSession::compare(Dimmer &dimmer, const DimmerConfig &held)
{
    // Only what a dimmer can hold: a file whose name is longer than the 32
    // bytes a dimmer keeps is no reason to send it again and again.
    const ConfigComparison comparison(held, dimmer.config, ConfigComparison::WireFields);
    // Equal wire fields mean nothing is sent, and finish counts the dimmer as unchanged.
    if (comparison.isEmpty())
        return done(dimmer, QStringLiteral("unchanged"));
    // The whole file is checked before anything is sent: a dimmer takes an
    // upload block by block and would keep the blocks before a refused one.
    const QString problem = uploadProblem(dimmer.config, dimmer.address);
    if (!problem.isEmpty())
        return fail(dimmer, QStringLiteral("%1; the file is not sent").arg(problem));
    // Dry run: the differences are printed as indented detail lines, and finish counts the dimmer
    // among those that would be sent.
    if (m_command.dryRun) {
        const int count = comparison.differences().size();
        return done(
            dimmer,
            QStringLiteral("would be sent: %1").arg(countText(count, "difference", "differences")),
            comparison.lines());
    }
    send(dimmer);
}

void CtlRestoreSession::send(Dimmer &dimmer)
{
    dimmer.stage = Stage::Sending;
    emit sendDimmerConfig(dimmer.address, dimmer.config);
    // The connection runs its exchanges one after another: the read-back
    // waits behind the upload and starts the moment it has ended, whatever
    // the other dimmers do. A dimmer that takes another address restarts
    // there instead, and is read back once it is reconnected.
    if (sameIPv4(dimmer.config.ip, dimmer.address))
        emit downloadConfig(dimmer.address);
}

void CtlRestoreSession::checkReadBack(Dimmer &dimmer, const DimmerConfig &held)
{
    const ConfigComparison comparison(dimmer.config, held, ConfigComparison::WireFields);
    if (comparison.isEmpty())
        return done(dimmer, QStringLiteral("sent and checked"));
    QStringList parts;
    for (const ConfigPart &part : comparison.parts())
        parts.append(part.text());
    // Kept so that finish can list the differing lines under this dimmer's failure.
    dimmer.mismatch = comparison.lines();
    fail(dimmer, QStringLiteral("sent, but the dimmer does not hold it: %1, in %2; restore again")
                     .arg(countText(comparison.differences().size(), "difference", "differences"),
                          parts.join(QStringLiteral(", "))));
}

void CtlRestoreSession::onUploadFailed(QHostAddress addr, QString step, int written, QString reason)
{
    Dimmer *dimmer = find(addr, Stage::Sending);
    if (!dimmer)
        return;
    // `written` counts the blocks the dimmer took; any above zero means it now holds part of the
    // new file.
    if (written > 0)
        return fail(*dimmer, QStringLiteral("upload failed at %1: %2; %3 blocks had been taken: "
                                            "the dimmer holds part of the file; restore again")
                                 .arg(step, reason)
                                 .arg(written));
    fail(*dimmer,
         QStringLiteral("upload failed at %1: %2; nothing had been taken").arg(step, reason));
}

void CtlRestoreSession::onDownloadFailed(QHostAddress, QString step, QString reason)
{
    // Comes just before the downloadFinished of its dimmer.
    m_lastFailure = QStringLiteral("download failed at %1: %2").arg(step, reason);
}

void CtlRestoreSession::onLoginFailed(QHostAddress addr, QString reason)
{
    if (Dimmer *dimmer = find(addr, Stage::Connecting))
        fail(*dimmer, QStringLiteral("log-in failed: %1").arg(reason));
}

void CtlRestoreSession::onRemoveConnection(QHostAddress addr)
{
    // The upload to a dimmer that takes another address has ended: the
    // manager lets the old connection go and reconnects at the new address.
    Dimmer *dimmer = find(addr, Stage::Sending);
    // Only a dimmer whose file gives it another ip moves: its address becomes the new one, so the
    // later signals from there find it.
    if (dimmer && !sameIPv4(dimmer->config.ip, dimmer->address)) {
        dimmer->stage = Stage::Reconnecting;
        const QHostAddress moved(dimmer->config.ip.toIPv4Address());
        dimmer->address = moved;
        // The manager gives the restart its time and then lets go; the first
        // poll after it comes within one status interval. A dimmer that is
        // back but never answers a poll is not waited for beyond that.
        QTimer::singleShot(ReconnectWaitMs, this, [this, moved] {
            if (Dimmer *late = find(moved, Stage::Reconnecting))
                fail(*late, QStringLiteral("sent; the dimmer took the address %1 and did not "
                                           "answer there in time")
                                .arg(dottedIPv4(moved)));
        });
        return;
    }
    // The connection at the new address was dropped before any status came: the dimmer could not
    // be reconnected.
    if ((dimmer = find(addr, Stage::Reconnecting)))
        fail(*dimmer, QStringLiteral("sent; the dimmer took the address %1 and could not be "
                                     "reconnected there")
                          .arg(dottedIPv4(addr)));
}

void CtlRestoreSession::onDeviceStatus(QHostAddress addr, StatusInfo info)
{
    Q_UNUSED(info)
    // The first poll of the new connection: the dimmer is back.
    Dimmer *dimmer = find(addr, Stage::Reconnecting);
    if (!dimmer)
        return;
    // The first status at the new address starts the read-back, which checkReadBack then compares
    // with the file.
    dimmer->stage = Stage::ReadingBack;
    emit downloadConfig(dimmer->address);
}

void CtlRestoreSession::done(Dimmer &dimmer, const QString &result, const QStringList &details)
{
    // The first result wins: later signals for a finished dimmer cannot overwrite or print it
    // again.
    if (dimmer.stage == Stage::Done)
        return;
    dimmer.stage = Stage::Done;
    dimmer.result = result;
    // A label or a file name may hold anything: one dimmer stays one line.
    QString text = QStringLiteral("%1\t%2\t%3\n")
                       .arg(dottedIPv4(dimmer.address), escapeControlCharacters(dimmer.config.name),
                            escapeControlCharacters(result));
    for (const QString &line : details)
        text += QLatin1Char('\t') + escapeControlCharacters(line) + QLatin1Char('\n');
    writeTo(stdout, text);
    checkDone();
}

void CtlRestoreSession::fail(Dimmer &dimmer, const QString &why)
{
    if (dimmer.stage == Stage::Done)
        return;
    // The failure text is what finish lists; a dimmer without one is counted as sent unless its
    // result is unchanged or not found.
    dimmer.failure = why;
    done(dimmer, QStringLiteral("failed: ") + why);
}

void CtlRestoreSession::checkDone()
{
    // finish runs only when every dimmer is Done; an empty list finishes at once.
    for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
        if (dimmer.stage != Stage::Done)
            return;
    }
    finish();
}

void CtlRestoreSession::onTimeout()
{
    // Each fail may reach checkDone and finish before the loop ends; the guard in finish makes the
    // call after the loop do nothing then.
    for (Dimmer &dimmer : m_dimmers) {
        if (dimmer.stage != Stage::Done)
            fail(dimmer, QStringLiteral("no answer from the connection manager in time"));
    }
    finish();
}

void CtlRestoreSession::finish()
{
    // finish and stop share this flag, so the summary and `finished` come out at most once.
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();

    int unchanged = 0;
    int sent = 0;
    int notFound = 0;
    QStringList failures;
    for (const QString &why : qAsConst(m_unreadableWhy))
        failures.append(escapeControlCharacters(why));
    for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
        const QString who = QStringLiteral("%1 (%2)").arg(
            dottedIPv4(dimmer.address), escapeControlCharacters(dimmer.config.name));
        if (dimmer.result == QLatin1String("unchanged")) {
            ++unchanged;
        } else if (dimmer.result == QLatin1String("not found")) {
            ++notFound;
            failures.append(QStringLiteral("%1: no dimmer answered there (file %2)")
                                .arg(who, escapeControlCharacters(dimmer.file)));
        } else if (!dimmer.failure.isEmpty()) {
            failures.append(who + QStringLiteral(": ") + escapeControlCharacters(dimmer.failure));
            for (const QString &line : dimmer.mismatch)
                failures.append(QStringLiteral("  ") + escapeControlCharacters(line));
        } else {
            ++sent;
        }
    }

    // Whatever is neither unchanged, sent nor not found failed: 5 dimmers with 1 unchanged, 2 sent
    // and 1 not found leave 1 failed.
    const int failed = m_dimmers.size() - unchanged - sent - notFound;
    QStringList counts{countText(unchanged, "unchanged", "unchanged")};
    counts.append(m_command.dryRun ? QStringLiteral("%1 would be sent").arg(sent)
                                   : QStringLiteral("%1 sent and checked").arg(sent));
    if (failed > 0)
        counts.append(QStringLiteral("%1 failed").arg(failed));
    if (notFound > 0)
        counts.append(QStringLiteral("%1 not found").arg(notFound));
    // For the example above: "5 dimmers from <folder>: 1 unchanged, 2 sent and checked, 1 failed,
    // 1 not found."
    QString summary =
        QStringLiteral("%1 from %2: %3")
            .arg(countText(m_dimmers.size(), "dimmer", "dimmers"),
                 escapeControlCharacters(m_command.inputDir), counts.join(QStringLiteral(", ")));
    if (!m_unreadableWhy.isEmpty())
        summary += QStringLiteral("; %1 could not be read")
                       .arg(countText(m_unreadableWhy.size(), "file", "files"));
    summary += QLatin1Char('.');
    if (m_command.dryRun)
        summary += QStringLiteral(" Nothing was sent.");
    QString text = summary + QLatin1Char('\n');
    for (const QString &line : qAsConst(failures))
        text += line + QLatin1Char('\n');
    writeTo(stderr, text);
    // Any unusable file, dimmer not found or failure gives status 1.
    emit finished(failures.isEmpty() ? 0 : 1);
}

// Used when the folder itself cannot be read: nothing was started, so only the message and status
// 1 are given.
void CtlRestoreSession::stop(const QString &message)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();
    writeTo(stderr, escapeControlCharacters(message) + QLatin1Char('\n'));
    emit finished(1);
}
