/*
 * Drives a whole-rig status or download. start emits a device search, and onDevicesFound turns
 * each answering dimmer into a Dimmer record and asks the manager to connect to all of them at
 * once. After the connection's wait box closes, onHideWait lets queued manager signals arrive,
 * then connected moves the session to the working stage. Every manager signal reaches its record
 * by address through find. A record is settled once, by fail, save or a status, and checkDone
 * calls finish when none is left open. m_stage decides which signals still count, and the
 * single-shot deadline fails whatever is still open.
 */
#include "ctlrigsession.h"

#include "ctltext.h"
#include "ipv4address.h"

#include "configfilename.h"
#include "connectionmanager.h"
#include "statusjson.h"
#include "textescape.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSaveFile>

#include <cstdio>

CtlRigSession::CtlRigSession(ConnectionManager *manager, const CtlCommand &command, QObject *parent)
    : QObject(parent), m_manager(manager), m_command(command)
{
    // Single-shot, so one deadline runs at a time; each start call replaces the one before, as
    // connected does for a status.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &CtlRigSession::onTimeout);

    // Requests reach the manager only through these signals; its answers arrive through the slots
    // connected below.
    connect(this, &CtlRigSession::searchDevs, manager, &ConnectionManager::searchDevices);
    connect(this, &CtlRigSession::connectTo, manager, &ConnectionManager::connectTo);
    connect(this, &CtlRigSession::downloadConfig, manager, &ConnectionManager::downloadConfig);

    connect(manager, &ConnectionManager::devicesFound, this, &CtlRigSession::onDevicesFound);
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &CtlRigSession::onCreateInfoWidgets);
    connect(manager, &ConnectionManager::hideWait, this, &CtlRigSession::onHideWait);
    connect(manager, &ConnectionManager::appendConfig, this, &CtlRigSession::onAppendConfig);
    connect(manager, &ConnectionManager::downloadFinished, this,
            &CtlRigSession::onDownloadFinished);
    connect(manager, &ConnectionManager::deviceStatus, this, &CtlRigSession::onDeviceStatus);
    connect(manager, &ConnectionManager::connectionError, this, &CtlRigSession::onConnectionError);
    connect(manager, &ConnectionManager::connectFailed, this, &CtlRigSession::onConnectFailed);
    connect(manager, &ConnectionManager::downloadFailed, this, &CtlRigSession::onDownloadFailed);
    connect(manager, &ConnectionManager::loginFailed, this, &CtlRigSession::onLoginFailed);
    connect(manager, &ConnectionManager::statusFailed, this, &CtlRigSession::onStatusFailed);
}

void CtlRigSession::start()
{
    if (m_command.kind == CtlCommand::Download) {
        // Refused before any dimmer is asked: the downloads would be in vain.
        const QFileInfo dir(m_command.outputDir);
        // A path that exists as a file is refused; a missing one is made with all its missing
        // parents, before the search starts.
        if (dir.exists() && !dir.isDir())
            return stop(QStringLiteral("Can not write into %1: it is not a folder")
                            .arg(m_command.outputDir));
        if (!dir.exists() && !QDir().mkpath(m_command.outputDir))
            return stop(QStringLiteral("Can not create the folder %1").arg(m_command.outputDir));
    }
    m_stage = Searching;
    // This deadline covers the search and the connections; for a status, connected restarts it
    // with StatusWaitMs.
    m_deadline.start(CommandTimeoutMs);
    emit searchDevs();
}

// Compares 32-bit IPv4 values and returns the first record with that value. A null result means
// the signal is about an address outside the rig, and every caller then ignores it.
CtlRigSession::Dimmer *CtlRigSession::find(const QHostAddress &addr)
{
    for (Dimmer &dimmer : m_dimmers) {
        if (dimmer.device.address.toIPv4Address() == addr.toIPv4Address())
            return &dimmer;
    }
    return nullptr;
}

void CtlRigSession::onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords)
{
    // A wrong-password answer comes in any stage and fails only dimmers that already have a
    // record; it adds none.
    if (wrongPasswords) {
        for (const DeviceInfo &device : qAsConst(_devs)) {
            if (Dimmer *dimmer = find(device.address))
                fail(*dimmer, QStringLiteral("log-in refused: wrong password"));
        }
        return;
    }
    // Only the answer that arrives during the search builds the rig; the stage changes below, so
    // later answers are dropped.
    if (m_stage != Searching)
        return;
    // The search's own wait box closes right after this.
    m_searchHidePending = true;

    // An address already recorded is skipped, so a dimmer answering twice gets one record and one
    // line.
    for (const DeviceInfo &device : qAsConst(_devs)) {
        if (find(device.address))
            continue;
        Dimmer dimmer;
        dimmer.device = device;
        m_dimmers.append(dimmer);
    }
    for (const QHostAddress &target : qAsConst(m_command.targets)) {
        if (!find(target))
            m_absentTargets.append(dottedIPv4(target));
    }
    // With no record, finish reports either the absent targets or that nobody answered.
    if (m_dimmers.isEmpty())
        return finish();

    QList<DevicePassword> devices;
    for (Dimmer &dimmer : m_dimmers) {
        // A dimmer that needs a log-in fails at once without a password; the others are paired
        // with an empty password.
        if (dimmer.device.loginRequired && !m_command.hasPassword) {
            fail(dimmer, QStringLiteral("the dimmer asks for a log-in; give --password"));
            continue;
        }
        devices.append(
            qMakePair(dimmer.device, dimmer.device.loginRequired ? m_command.password : QString()));
    }
    // When every dimmer failed for lack of a password, nothing is connected and no hideWait will
    // lead to connected, so the session ends here.
    if (devices.isEmpty())
        return finish();
    m_stage = Connecting;
    emit connectTo(devices, false);
}

// The flag read by connected: a dimmer never announced here is failed as not connected.
void CtlRigSession::onCreateInfoWidgets(QList<DeviceInfo> devs)
{
    for (const DeviceInfo &device : qAsConst(devs)) {
        if (Dimmer *dimmer = find(device.address))
            dimmer->connected = true;
    }
}

void CtlRigSession::onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error)
{
    Dimmer *dimmer = find(addr);
    if (!dimmer)
        return;
    // Refusal and timeout get their own wording; any other error is named by socketErrorName.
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

void CtlRigSession::onHideWait()
{
    // The first hideWait after a search belongs to the search's wait box and is swallowed, so it
    // can not be taken for the end of the connections.
    if (m_searchHidePending) {
        m_searchHidePending = false;
        return;
    }
    if (m_stage != Connecting)
        return;
    // The connections are made; what the manager said with them is on its
    // way here too. Take it in, then start.
    ConnectionManager *manager = m_manager;
    // Posting to the manager, and from there back to this object, puts connected behind the events
    // already queued when hideWait arrived. createInfoWidgets and the failure signals sent with it
    // are then counted before connected judges the rig.
    QMetaObject::invokeMethod(
        manager,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { connected(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// Runs once, only from Connecting. It fails every open record that was never announced, then asks
// for all downloads at once or waits for status polls.
void CtlRigSession::connected()
{
    if (m_stage != Connecting)
        return;
    m_stage = Working;
    for (Dimmer &dimmer : m_dimmers) {
        if (!dimmer.done && !dimmer.connected)
            fail(dimmer, QStringLiteral("not connected"));
    }
    if (m_command.kind == CtlCommand::Download) {
        for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
            if (!dimmer.done)
                emit downloadConfig(dimmer.device.address);
        }
    } else {
        // The manager polls half a second after connecting and then every
        // three seconds; a poll that fails says nothing, so wait for two.
        m_deadline.start(StatusWaitMs);
    }
    // Settles the session at once when every record already failed; otherwise the answers or the
    // deadline finish it.
    checkDone();
}

void CtlRigSession::onAppendConfig(DimmerConfig config)
{
    // Comes just before the downloadFinished of its dimmer.
    m_lastConfig = config;
    m_haveConfig = true;
}

void CtlRigSession::onDownloadFinished(QHostAddress addr, bool ok)
{
    // The flag is taken by every downloadFinished, even an ignored one, so a configuration never
    // carries over to another dimmer's download.
    const bool haveConfig = m_haveConfig;
    m_haveConfig = false;
    Dimmer *dimmer = find(addr);
    if (!dimmer || dimmer->done || m_stage != Working)
        return;
    // The step and reason noted by onDownloadFailed are preferred over the plain wording.
    if (!ok || !haveConfig)
        fail(*dimmer, dimmer->downloadFailure.isEmpty() ? QStringLiteral("the download failed")
                                                        : dimmer->downloadFailure);
    else
        save(*dimmer, m_lastConfig);
    checkDone();
}

void CtlRigSession::save(Dimmer &dimmer, const DimmerConfig &config)
{
    // The file name comes from the downloaded configuration's name and the dimmer's address,
    // inside the output folder.
    const QString path =
        QDir(m_command.outputDir).filePath(configFileName(config.name, dimmer.device.address));
    // A file is replaced by renaming a new one over it; a folder or a device
    // in its place is never touched.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(dimmer, QStringLiteral("can not write %1: it is not a regular file").arg(path));
    // QSaveFile writes to a temporary file and renames it on commit, so a failed commit leaves the
    // old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(dimmer, QStringLiteral("can not write %1: %2").arg(path, file.errorString()));
    file.write(config.toJson());
    if (!file.commit())
        return fail(dimmer, QStringLiteral("can not write %1: %2").arg(path, file.errorString()));
    // The dimmer is settled only after the commit; every failure before it goes through fail
    // instead.
    dimmer.done = true;
    // The folder comes from the command line and may hold anything.
    dimmer.line =
        escapeControlCharacters(config.name) + QLatin1Char('\t') + escapeControlCharacters(path);
    // Each download line is printed as soon as it is saved, so download lines come in finishing
    // order. Status lines are printed by finish in search order.
    writeTo(stdout, dottedIPv4(dimmer.device.address) + QLatin1Char('\t') + dimmer.line +
                        QLatin1Char('\n'));
}

void CtlRigSession::onDeviceStatus(QHostAddress addr, StatusInfo info)
{
    // Statuses count only while working. The first one per dimmer settles it; later polls find it
    // done and are dropped.
    if (m_command.kind != CtlCommand::Status || m_stage != Working)
        return;
    Dimmer *dimmer = find(addr);
    if (!dimmer || dimmer->done)
        return;
    dimmer->done = true;
    dimmer->status = info;
    dimmer->line = statusInfoToLine(info);
    checkDone();
}

void CtlRigSession::onDownloadFailed(QHostAddress addr, QString step, QString reason)
{
    // Only noted; onDownloadFinished uses it as the failure text when the download ends without a
    // configuration.
    if (Dimmer *dimmer = find(addr))
        dimmer->downloadFailure = QStringLiteral("download failed at %1: %2").arg(step, reason);
}

void CtlRigSession::onLoginFailed(QHostAddress addr, QString reason)
{
    if (Dimmer *dimmer = find(addr))
        fail(*dimmer, QStringLiteral("log-in failed: %1").arg(reason));
}

void CtlRigSession::onStatusFailed(QHostAddress addr, QString step, QString reason)
{
    // Only noted; onTimeout uses it as the reason for a dimmer that never sent a status.
    if (Dimmer *dimmer = find(addr))
        dimmer->statusFailure = QStringLiteral("no status: failed at %1: %2").arg(step, reason);
}

void CtlRigSession::onConnectionError(QHostAddress addr, QAbstractSocket::SocketError error)
{
    // All errors are kept, but only the last one is named when the deadline fails the dimmer.
    if (Dimmer *dimmer = find(addr))
        dimmer->errors.append(error);
}

// Settles a dimmer once and keeps its first reason; later calls do nothing. Download failures are
// printed at once, like saved files; status failures wait for finish.
void CtlRigSession::fail(Dimmer &dimmer, const QString &why)
{
    if (dimmer.done)
        return;
    dimmer.done = true;
    dimmer.failure = why;
    dimmer.line = escapeControlCharacters(dimmer.device.name) + QStringLiteral("\tfailed: ") +
                  escapeControlCharacters(why);
    if (m_command.kind == CtlCommand::Download)
        writeTo(stdout, dottedIPv4(dimmer.device.address) + QLatin1Char('\t') + dimmer.line +
                            QLatin1Char('\n'));
}

// Finishes only while working and only when every record is settled.
void CtlRigSession::checkDone()
{
    if (m_stage != Working)
        return;
    for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
        if (!dimmer.done)
            return;
    }
    finish();
}

// A search that runs out ends the whole command. Any later stage fails each open record, a status
// one with its noted poll failure or else the last socket error, and then finishes.
void CtlRigSession::onTimeout()
{
    if (m_stage == Done)
        return;
    if (m_stage == Searching)
        return stop(QStringLiteral("The device search did not finish in time."));
    for (Dimmer &dimmer : m_dimmers) {
        if (dimmer.done)
            continue;
        if (m_command.kind == CtlCommand::Status) {
            QString why = QStringLiteral("no status");
            if (!dimmer.statusFailure.isEmpty())
                why = dimmer.statusFailure;
            else if (!dimmer.errors.isEmpty())
                why += QStringLiteral(" (%1)").arg(socketErrorName(dimmer.errors.last()));
            fail(dimmer, why);
        } else {
            fail(dimmer, QStringLiteral("no answer from the connection manager in time"));
        }
    }
    finish();
}

// Runs once. Failures are listed with absent targets first, then dimmer failures in search order.
void CtlRigSession::finish()
{
    if (m_stage == Done)
        return;
    m_stage = Done;
    m_deadline.stop();

    QStringList failures;
    for (const QString &target : qAsConst(m_absentTargets))
        failures.append(QStringLiteral("%1: no dimmer answered the device search").arg(target));
    for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
        if (!dimmer.failure.isEmpty())
            failures.append(QStringLiteral("%1 (%2): %3")
                                .arg(dottedIPv4(dimmer.device.address),
                                     escapeControlCharacters(dimmer.device.name),
                                     escapeControlCharacters(dimmer.failure)));
    }

    // Status output is written here in one piece: a JSON array of one object per dimmer, or one
    // tab-separated line each. A failed dimmer's object holds only its name, error and address.
    if (m_command.kind == CtlCommand::Status) {
        if (m_command.json) {
            QJsonArray array;
            for (const Dimmer &dimmer : qAsConst(m_dimmers)) {
                QJsonObject object;
                if (dimmer.failure.isEmpty()) {
                    object = statusInfoToJson(dimmer.status);
                } else {
                    object.insert(QStringLiteral("name"), dimmer.device.name);
                    object.insert(QStringLiteral("error"), dimmer.failure);
                }
                object.insert(QStringLiteral("address"), dottedIPv4(dimmer.device.address));
                array.append(object);
            }
            writeTo(stdout, QString::fromUtf8(QJsonDocument(array).toJson()));
        } else {
            QString lines;
            for (const Dimmer &dimmer : qAsConst(m_dimmers))
                lines += dottedIPv4(dimmer.device.address) + QLatin1Char('\t') + dimmer.line +
                         QLatin1Char('\n');
            writeTo(stdout, lines);
        }
    }

    // With neither dimmers nor absent targets, nobody answered at all, which counts as one
    // failure.
    if (m_dimmers.isEmpty() && m_absentTargets.isEmpty())
        failures.append(QStringLiteral("No dimmer answered the device search."));
    if (failures.isEmpty()) {
        emit finished(0);
        return;
    }
    // The total counts records and absent targets. With 5 dimmers found, 1 absent target and 2
    // failed dimmers, this prints "Failed: 3 of 6".
    writeTo(stderr, QStringLiteral("Failed: %1 of %2\n")
                            .arg(failures.size())
                            .arg(m_dimmers.size() + m_absentTargets.size()) +
                        failures.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    emit finished(1);
}

// Ends the session with a single message and no summary; used when the search or the output folder
// fails before any dimmer is settled.
void CtlRigSession::stop(const QString &message)
{
    if (m_stage == Done)
        return;
    m_stage = Done;
    m_deadline.stop();
    writeTo(stderr, escapeControlCharacters(message) + QLatin1Char('\n'));
    emit finished(1);
}
