/*
 * One simulated dimmer. It listens on a TCP command port and a UDP discovery port at its own
 * address and keeps a DimmerConfig in memory, mirrored to a JSON file when a state directory is
 * set. Each accepted TCP socket becomes a DimmerConnection, which emits decoded requests to
 * handleRequest. handleRequest applies the fault options, gets the answer bytes through respond,
 * execute and the per-command handlers, logs one line and sends the answer. Every configuration
 * change passes through accept, which saves the state. A general-block write that changes the
 * address schedules restartAt once the answer has gone out. start must be called once after
 * construction.
 */
#include "simulateddimmer.h"

#include "configcodec.h"
#include "dimmerconnection.h"
#include "discovery.h"
#include "eventlog.h"
#include "statusinfo.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The answer repeats the request's command. Its second field is the one refusal() sets to
// OpRefused, here 0.
QByteArray dataAnswer(quint8 command, const QByteArray &payload)
{
    return Request(command, 0, payload).encode();
}

// handleRequest compares answers byte for byte against this frame to log "ack".
QByteArray acknowledgement()
{
    return Request(Protocol::CmdAck, 0).encode(); // 01 00 04 00
}

// Also compared byte for byte in handleRequest, to log "refused".
QByteArray refusal(quint8 command)
{
    return Request(command, Protocol::OpRefused).encode(); // command 01 04 00
}

// The 32-byte label field read as the dimmer stores it.
QString nameFromField(const QByteArray &field)
{
    // Without a NUL, all bytes of the field make up the name.
    const int nul = field.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? field : field.left(nul));
}

// A label as it may appear in a one-line log: control characters become '?'.
QString printable(QString text)
{
    // Newlines and other non-printing characters become '?', so a label cannot split or fake a log
    // line.
    for (QChar &c : text)
        if (!c.isPrint())
            c = '?';
    return text;
}

// An address a dimmer can take: IPv4, neither the null address nor a
// broadcast or multicast one.
bool usableAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok && v4 != 0 && v4 != 0xFFFFFFFFu && (v4 >> 28) != 0xE;
}

// A dimmer keeps 13 set points per curve: extra ones are dropped, missing
// ones repeat the last (or sit at the curve's end).
QList<CurvePoint> thirteenPoints(const CurveConfig &curve)
{
    // Example: 5 set points give those 5 followed by 8 copies of the fifth. No set points give 13
    // copies of (255, values[255]/10). QList::value yields 0 when the curve has fewer than 256
    // values.
    QList<CurvePoint> points = curve.setpoints.mid(0, ConfigCodec::CurveSetpointCount);
    CurvePoint last;
    last.x = 255;
    last.y = quint16(curve.values.value(255) / 10);
    if (!points.isEmpty())
        last = points.last();
    while (points.size() < ConfigCodec::CurveSetpointCount)
        points.append(last);
    return points;
}

int firstByte(const QByteArray &bytes)
{
    // An empty payload logs as -1, for example "read curve -1".
    return bytes.isEmpty() ? -1 : quint8(bytes.at(0));
}

// One line's worth of what a request asks for: "read curve 3", "write label".
QString describe(const Request &request)
{
    // Operations other than read and write are logged as "opN".
    const QString op = request.operation == Protocol::OpRead ? "read"
                       : request.operation == Protocol::OpWrite
                           ? "write"
                           : QString("op%1").arg(request.operation);
    switch (request.command) {
    case Protocol::CmdLogIn:
        return "login";
    case Protocol::CmdConfig:
        return op + " general";
    case Protocol::CmdScenes:
        return QString("%1 scenes %2").arg(op).arg(firstByte(request.payload));
    case Protocol::CmdProgram:
        return op + " program";
    case Protocol::CmdCurve:
        return QString("%1 curve %2").arg(op).arg(firstByte(request.payload));
    case Protocol::CmdLabel:
        return op + " label";
    case Protocol::CmdStatus:
        return op + " status";
    case Protocol::CmdChannelStates:
        return op + " channel states";
    case Protocol::CmdClearErrors:
        return "clear errors";
    default:
        return QString("command %1 %2").arg(request.command).arg(op);
    }
}
} // namespace

// Each dimmer's live state is shifted by index × 1300 ms, so several dimmers do not show identical
// waves. The uptime clock starts here and is the time base for every status answer.
SimulatedDimmer::SimulatedDimmer(int index, const SimOptions &options, const FaultOptions *faults,
                                 QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_options(options)
    , m_faults(faults)
    , m_address(options.dimmerAddress(index))
    , m_live(index * 1300)
    , m_server(new QTcpServer(this))
    , m_udp(new QUdpSocket(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SimulatedDimmer::acceptConnections);
    connect(m_udp, &QUdpSocket::readyRead, this, &SimulatedDimmer::answerDiscovery);
    for (const QString &spec : options.alarms) {
        QString error;
        m_live.raiseAlarm(spec, error); // checked when the options were parsed
    }
    m_uptime.start();
}

// If listening fails, the configuration has still been loaded and the caller sees only the error
// text.
bool SimulatedDimmer::start(QString &error)
{
    loadConfiguration();
    return listen(m_address, error);
}

void SimulatedDimmer::loadConfiguration()
{
    loadState();
}

DeviceInfo SimulatedDimmer::deviceInfo() const
{
    // Discovery answers are built from this on each request, so a renamed or protected dimmer
    // shows its new name and log-in requirement immediately.
    DeviceInfo info;
    info.name = m_config.name;
    info.address = m_address;
    info.extra1 = HardwareRevision;
    info.extra2 = SerialBase + m_index;
    info.channelCount = m_options.channels;
    info.loginRequired = m_config.passwords;
    return info;
}

QString SimulatedDimmer::statePath(const QHostAddress &address) const
{
    // The file is named after the current address, for example "10.0.0.7.cfg707", so it follows
    // m_address when the dimmer moves.
    return QDir(m_options.stateDir).filePath(address.toString() + ".cfg707");
}

void SimulatedDimmer::log(const QString &text) const
{
    logEvent(m_address.toString() + ' ' + text);
}

// TCP is bound first; if UDP then fails, the TCP server is closed again so the dimmer is never
// half up. m_address changes only on full success.
bool SimulatedDimmer::listen(const QHostAddress &address, QString &error)
{
    if (!m_server->listen(address, m_options.tcpPort)) {
        error = QString("%1:%2 (tcp): %3")
                    .arg(address.toString())
                    .arg(m_options.tcpPort)
                    .arg(m_server->errorString());
        return false;
    }
    if (!m_udp->bind(address, m_options.udpPort)) {
        error = QString("%1:%2 (udp): %3")
                    .arg(address.toString())
                    .arg(m_options.udpPort)
                    .arg(m_udp->errorString());
        m_server->close();
        return false;
    }
    m_address = address;
    log(QString("serving tcp %1 udp %2 \"%3\"%4")
            .arg(m_options.tcpPort)
            .arg(m_options.udpPort)
            .arg(printable(m_config.name), m_config.passwords ? " protected" : ""));
    return true;
}

// A readable stored file replaces the whole configuration. Otherwise the default label is passed
// through the 32-byte field encoding, so it is cut exactly as a stored label would be. The
// command-line password and a concrete address are then applied over either, so a stored ip never
// moves the dimmer off the address it was started at.
void SimulatedDimmer::loadState()
{
    bool loaded = false;
    if (!m_options.stateDir.isEmpty()) {
        // The directory is created here so that later saves have somewhere to write, even when
        // nothing was read.
        QDir().mkpath(m_options.stateDir);
        QFile file(statePath(m_address));
        if (file.open(QIODevice::ReadOnly)) {
            DimmerConfig stored;
            QString error;
            if (stored.fromJson(file.readAll(), error)) {
                m_config = stored;
                loaded = true;
                log("state read from " + file.fileName());
            } else {
                log("state file " + file.fileName() + " ignored: " + printable(error));
            }
        }
    }
    if (!loaded)
        m_config.name = nameFromField(encodeNameField(m_options.dimmerName(m_index)));
    if (!m_options.password.isEmpty()) {
        m_config.passwords = true;
        m_config.admin = m_options.password;
    }
    if (!m_options.wildcard()) {
        m_config.ip = m_address;
        m_config.address = m_address;
    }
}

void SimulatedDimmer::saveState()
{
    if (m_options.stateDir.isEmpty())
        return;
    // Written whole beside the state and renamed over it, so that a reader
    // never sees half a file; but not synced to the disk. A sync can take
    // seconds while the machine writes a lot, and each write command of an
    // upload saves the state before it is answered: a dimmer's flash does
    // not make its client wait past the answer time either.
    const QString path = statePath(m_address);
    QFile file(path + QStringLiteral(".new"));
    const QByteArray bytes = m_config.toJson();
    // The && chain stops at the first failing step, so a file that could not be opened is never
    // written.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes) == bytes.size() && file.flush();
    // Taken before close(), which could otherwise replace the reason for a failed write.
    const QString error = file.errorString();
    file.close();
    // A failed write reports the file's error and a failed rename reports errno's text; either way
    // the leftover ".new" file is removed.
    if (!written || std::rename(QFile::encodeName(file.fileName()).constData(),
                                QFile::encodeName(path).constData()) != 0) {
        log("state not saved: " + (written ? QString::fromLocal8Bit(std::strerror(errno)) : error));
        QFile::remove(file.fileName());
    }
}

void SimulatedDimmer::accept(const DimmerConfig &config)
{
    // Every change a request makes is stored and saved here, before handleRequest sends the
    // answer.
    m_config = config;
    saveState();
}

void SimulatedDimmer::acceptConnections()
{
    // Drains every pending socket, since one newConnection may stand for several.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new DimmerConnection(socket, m_faults, this);
        connect(connection, &DimmerConnection::requestReceived, this,
                &SimulatedDimmer::handleRequest);
        connect(connection, &DimmerConnection::malformedFrame, this,
                &SimulatedDimmer::handleMalformed);
        connect(connection, &DimmerConnection::closed, this, &SimulatedDimmer::removeConnection);
        // Queued, so reboot runs from the event loop rather than inside the call of the connection
        // that emitted it, which reboot deletes.
        connect(connection, &DimmerConnection::rebootDue, this, &SimulatedDimmer::reboot,
                Qt::QueuedConnection);
        m_connections.append(connection);
        log("connection from " + connection->peerText());
    }
}

void SimulatedDimmer::removeConnection(DimmerConnection *connection)
{
    // Connections already dropped by reboot or closeAll are no longer in the list and are not
    // logged again; deleteLater is still called.
    if (m_connections.removeAll(connection) > 0)
        log("closed " + connection->peerText());
    connection->deleteLater();
}

void SimulatedDimmer::reboot()
{
    // The list is copied and cleared, and each connection is disconnected from this object, so a
    // later closed signal cannot reach removeConnection.
    const QList<DimmerConnection *> connections = m_connections;
    m_connections.clear();
    for (DimmerConnection *connection : connections) {
        connection->disconnect(this);
        connection->reset();
        connection->deleteLater();
    }
    // Whatever a client had logged in is gone with the power.
    m_rememberedHosts.clear();
    m_uptime.restart();
    // A fresh reboot rebuilds the same defaults loadState uses without a file and saves them over
    // the stored state; otherwise the configuration is kept.
    if (m_faults->rebootFresh) {
        m_config = DimmerConfig();
        m_config.name = nameFromField(encodeNameField(m_options.dimmerName(m_index)));
        if (!m_options.password.isEmpty()) {
            m_config.passwords = true;
            m_config.admin = m_options.password;
        }
        if (!m_options.wildcard()) {
            m_config.ip = m_address;
            m_config.address = m_address;
        }
        saveState();
    }
    log(QString("rebooted, %1 configuration").arg(m_faults->rebootFresh ? "fresh" : "same"));
}

void SimulatedDimmer::closeAll()
{
    // Both listeners close at once; each connection object is deleted two seconds later on its own
    // timer.
    m_server->close();
    m_udp->close();
    const QList<DimmerConnection *> connections = m_connections;
    m_connections.clear();
    for (DimmerConnection *connection : connections) {
        connection->close();
        // Let the socket flush what is queued; it goes away once closed.
        QTimer::singleShot(2000, connection, &QObject::deleteLater);
    }
}

void SimulatedDimmer::answerDiscovery()
{
    // Reads every pending datagram. Invalid requests are logged with their size and get no reply;
    // valid ones are answered to the sender's address and port.
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        const QString sender =
            QString("%1:%2").arg(datagram.senderAddress().toString()).arg(datagram.senderPort());
        if (!Discovery::isValidRequest(datagram.data())) {
            log(QString("discovery from %1: %2 bytes ignored")
                    .arg(sender)
                    .arg(datagram.data().size()));
            continue;
        }
        m_udp->writeDatagram(Discovery::encodeAnswer(deviceInfo()), datagram.senderAddress(),
                             quint16(datagram.senderPort()));
        log("discovery from " + sender);
    }
}

// A frame whose announced length is refused gets a refusal carrying the same command.
void SimulatedDimmer::handleMalformed(DimmerConnection *connection, quint8 command,
                                      int announcedLength)
{
    log(QString("%1: frame length %2 refused").arg(connection->peerText()).arg(announcedLength));
    connection->sendAnswer(command, refusal(command));
}

// The order matters. First a no-answer fault returns before anything is executed. The
// configuration is copied before respond runs, so a lose-writes fault can detect a change and
// restore it; accept also rewrites the saved file. The logged result comes from comparing the
// answer bytes. A restart is attached to the send, so the client gets its acknowledgement before
// the listeners close.
void SimulatedDimmer::handleRequest(DimmerConnection *connection, const Request &request)
{
    const quint8 command = request.command;
    const QString prefix = connection->peerText() + ' ';
    const bool faulty = m_faults->appliesTo(command);
    if (faulty && m_faults->noAnswer) {
        log(prefix + describe(request) + " ignored");
        return;
    }

    QString what = describe(request);
    bool restart = false;
    const DimmerConfig stored = m_config;
    const QByteArray answer = faulty && m_faults->refuseAll
                                  ? refusal(command)
                                  : respond(connection->client(), request, restart, what);
    const bool lost = faulty && m_faults->loseWrites && m_config != stored;
    if (lost) {
        // Answered as taken, but the dimmer keeps what it had (and stays
        // where it is).
        accept(stored);
        restart = false;
    }
    // A data answer is logged by its size, for example "read general -> 98 bytes".
    const QString result = answer == acknowledgement()  ? QString("ack")
                           : answer == refusal(command) ? QString("refused")
                                                        : QString("%1 bytes").arg(answer.size());
    log(prefix + what + " -> " + result + (lost ? " (lost)" : ""));

    std::function<void()> afterSent;
    if (restart) {
        // The target is taken now, from the configuration just written, not when the restart runs.
        const QHostAddress target = m_config.ip;
        afterSent = [this, target] {
            // The zero timer lets the send callback return before closeAll closes the connection
            // that is running it.
            QTimer::singleShot(0, this, [this, target] { restartAt(target); });
        };
    }
    connection->sendAnswer(command, answer, afterSent);
}

// Refused falls out of the switch to the refusal frame below.
QByteArray SimulatedDimmer::respond(ClientState &client, const Request &request, bool &restart,
                                    QString &what)
{
    QByteArray payload;
    switch (execute(client, request, payload, what, restart)) {
    case Outcome::Data:
        return dataAnswer(request.command, payload);
    case Outcome::Ack:
        return acknowledgement();
    case Outcome::Refused:
        break;
    }
    return refusal(request.command);
}

// Log-in is handled before the protection check, so a locked dimmer can still be logged in to.
// Only a write log-in is accepted. When remember-login is on, a host that logged in before passes
// the check on any of its connections.
SimulatedDimmer::Outcome SimulatedDimmer::execute(ClientState &client, const Request &request,
                                                  QByteArray &payload, QString &what, bool &restart)
{
    const bool read = request.operation == Protocol::OpRead;
    const bool write = request.operation == Protocol::OpWrite;
    const QByteArray &in = request.payload;

    if (request.command == Protocol::CmdLogIn) {
        return write ? logIn(client, request) : Outcome::Refused;
    }
    const bool rememberedHost =
        m_options.rememberLogin && m_rememberedHosts.contains(client.peer.toIPv4Address());
    if (m_config.passwords && !client.loggedIn && !rememberedHost) {
        what += " without log-in";
        return Outcome::Refused;
    }

    switch (request.command) {
    case Protocol::CmdConfig:
        if (read) {
            // The block names the address the dimmer was reached at.
            DimmerConfig served = m_config;
            // A dimmer on all interfaces reports whichever local address this client reached it
            // at.
            served.ip = client.local;
            payload = encodeGeneralBlock(served);
            return Outcome::Data;
        }
        return write ? writeGeneral(client, in, restart) : Outcome::Refused;
    case Protocol::CmdScenes:
        if (read) {
            // The payload must be one byte, the first scene of a block: a multiple of
            // ScenesPerBlock whose block exists. Block k answers with its encoding minus the first
            // byte.
            const int first = in.size() == 1 ? quint8(in.at(0)) : -1;
            const QList<QByteArray> blocks = encodeSceneBlocks(m_config);
            if (first < 0 || first % ConfigCodec::ScenesPerBlock != 0 ||
                first / ConfigCodec::ScenesPerBlock >= blocks.size())
                return Outcome::Refused;
            payload = blocks.at(first / ConfigCodec::ScenesPerBlock).mid(1);
            return Outcome::Data;
        }
        return write ? writeScenes(in) : Outcome::Refused;
    case Protocol::CmdProgram:
        if (read) {
            // The request carries one byte that means nothing to the dimmer.
            const QByteArray block = encodeProgramBlock(m_config);
            // The step count from the block's first byte is capped at MaxProgramSteps, and the
            // answer is that byte plus one byte per step.
            const int steps = qMin(int(quint8(block.at(0))), DimmerConfig::MaxProgramSteps);
            payload = block.left(1 + steps);
            return Outcome::Data;
        }
        return write ? writeProgram(in) : Outcome::Refused;
    case Protocol::CmdCurve:
        if (read) {
            const int index = in.size() == 1 ? quint8(in.at(0)) : -1;
            if (index < 0 || index >= DimmerConfig::CurveCount)
                return Outcome::Refused;
            payload = readCurve(index);
            return Outcome::Data;
        }
        return write ? writeCurve(in) : Outcome::Refused;
    case Protocol::CmdLabel: {
        // The label must be exactly NameBytes long; the name ends at the first NUL.
        if (!write || in.size() != DimmerConfig::NameBytes)
            return Outcome::Refused;
        DimmerConfig next = m_config;
        next.name = nameFromField(in);
        what += " \"" + printable(next.name) + '"';
        accept(next);
        return Outcome::Ack;
    }
    case Protocol::CmdStatus:
        if (!read)
            return Outcome::Refused;
        // Status is computed from the time since construction or the last reboot, with the alarms
        // and overrides held in m_live.
        payload = encodeStatus(m_live.status(m_config, m_uptime.elapsed()));
        return Outcome::Data;
    case Protocol::CmdChannelStates:
        if (!read)
            return Outcome::Refused;
        payload = encodeChannelStates(m_live.status(m_config, m_uptime.elapsed()).channels,
                                      m_options.shortChannelStates);
        return Outcome::Data;
    case Protocol::CmdClearErrors:
        if (!write)
            return Outcome::Refused;
        // Only the raised alarms are cleared; signal loss and drift stay.
        m_live.clearAlarms();
        return Outcome::Ack;
    default:
        return Outcome::Refused;
    }
}

SimulatedDimmer::Outcome SimulatedDimmer::logIn(ClientState &client, const Request &request)
{
    // The password is two bytes, low byte first: 0x39 0x30 is 12345. An unprotected dimmer accepts
    // any two bytes. A wrong password clears loggedIn, so it logs out a connection that had logged
    // in. It does not forget a remembered host.
    if (request.payload.size() != 2)
        return Outcome::Refused;
    const quint16 given =
        quint16(quint8(request.payload.at(0)) | (quint8(request.payload.at(1)) << 8));
    quint16 admin = 0;
    passwordValue(m_config.admin, admin);
    const bool ok = !m_config.passwords || given == admin;
    client.loggedIn = ok;
    if (ok && m_options.rememberLogin)
        m_rememberedHosts.insert(client.peer.toIPv4Address());
    return ok ? Outcome::Ack : Outcome::Refused;
}

SimulatedDimmer::Outcome SimulatedDimmer::writeGeneral(ClientState &client,
                                                       const QByteArray &payload, bool &restart)
{
    DimmerConfig next = m_config;
    // A block of the wrong size, one that fails to decode, or one naming an unusable address is
    // refused before anything is stored.
    if (payload.size() != ConfigCodec::GeneralBlockSize || !decodeGeneralBlock(payload, next) ||
        !usableAddress(next.ip))
        return Outcome::Refused;
    // Writing back the address the client already uses stores the block without a restart.
    restart = next.ip.toIPv4Address() != client.local.toIPv4Address();
    accept(next);
    return Outcome::Ack;
}

SimulatedDimmer::Outcome SimulatedDimmer::writeScenes(const QByteArray &payload)
{
    if (payload.size() != ConfigCodec::SceneBlockSize)
        return Outcome::Refused;
    // The scene payload is merged into the full scene reply, block k at k × SceneReplySize, and
    // all of it is decoded again. A written block is therefore read the same way a read answer is.
    const int first = quint8(payload.at(0));
    const QList<QByteArray> blocks = encodeSceneBlocks(m_config);
    if (first % ConfigCodec::ScenesPerBlock != 0 ||
        first / ConfigCodec::ScenesPerBlock >= blocks.size())
        return Outcome::Refused;
    // Replace this block within all scenes as the dimmer would answer them.
    QByteArray all;
    for (const QByteArray &block : blocks)
        all += block.mid(1);
    all.replace(first / ConfigCodec::ScenesPerBlock * ConfigCodec::SceneReplySize,
                ConfigCodec::SceneReplySize, payload.mid(1));
    DimmerConfig next = m_config;
    if (!decodeScenes(all, next))
        return Outcome::Refused;
    accept(next);
    return Outcome::Ack;
}

SimulatedDimmer::Outcome SimulatedDimmer::writeProgram(const QByteArray &payload)
{
    if (payload.size() != ConfigCodec::ProgramBlockSize)
        return Outcome::Refused;
    // Only slots within the step count are checked; each must be a scene number from 1 to
    // SceneCount.
    const int steps = quint8(payload.at(0));
    if (steps > DimmerConfig::MaxProgramSteps)
        return Outcome::Refused;
    for (int i = 1; i <= steps; ++i) {
        const int slot = quint8(payload.at(i));
        if (slot < 1 || slot > DimmerConfig::SceneCount)
            return Outcome::Refused;
    }
    DimmerConfig next = m_config;
    if (!decodeProgramBlock(payload, next))
        return Outcome::Refused;
    accept(next);
    return Outcome::Ack;
}

SimulatedDimmer::Outcome SimulatedDimmer::writeCurve(const QByteArray &payload)
{
    // The curve payload is an index byte, ValueCount 16-bit little-endian values, then N x values
    // followed by N y values. Extra bytes must come in fours, so 20 bytes give 5 points.
    const int valueBytes = 2 * CurveConfig::ValueCount;
    const int rest = payload.size() - 1 - valueBytes;
    if (rest < 0 || rest % 4 != 0)
        return Outcome::Refused;
    const int index = quint8(payload.at(0));
    if (index >= DimmerConfig::CurveCount)
        return Outcome::Refused;

    // Bring the block to the 13 set points a dimmer keeps, in reply layout.
    const int points = rest / 4;
    CurveConfig curve;
    QDataStream in(payload.mid(1));
    in.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < CurveConfig::ValueCount; ++i) {
        quint16 v = 0;
        in >> v;
        curve.values.append(v);
    }
    QList<quint16> xs, ys;
    for (int i = 0; i < 2 * points; ++i) {
        quint16 v = 0;
        in >> v;
        (i < points ? xs : ys).append(v);
    }
    for (int i = 0; i < points; ++i) {
        CurvePoint p;
        p.x = xs.at(i);
        p.y = ys.at(i);
        curve.setpoints.append(p);
    }
    // The curve is normalised to 13 points, encoded in reply layout and decoded again. The stored
    // curve is therefore what a later read would return.
    curve.setpoints = thirteenPoints(curve);
    DimmerConfig carrier;
    carrier.curves[index] = curve;
    const QByteArray reply = encodeCurveBlock(carrier, index).mid(1);

    DimmerConfig next = m_config;
    if (!decodeCurveBlock(reply, index, next))
        return Outcome::Refused;
    accept(next);
    return Outcome::Ack;
}

QByteArray SimulatedDimmer::readCurve(int index) const
{
    // The copy's values are padded with zeros or cut to exactly ValueCount, and the curve gets 13
    // set points. m_config itself is unchanged.
    DimmerConfig carrier = m_config;
    CurveConfig &curve = carrier.curves[index];
    while (curve.values.size() < CurveConfig::ValueCount)
        curve.values.append(0);
    curve.values = curve.values.mid(0, CurveConfig::ValueCount);
    curve.setpoints = thirteenPoints(curve);
    return encodeCurveBlock(carrier, index).mid(1);
}

void SimulatedDimmer::restartAt(const QHostAddress &address)
{
    // A second address change while one is pending is ignored until the relisten below has run.
    if (m_restarting)
        return;
    m_restarting = true;
    const QHostAddress old = m_address;
    // On all interfaces the dimmer stays there and only remembers its new address.
    const QHostAddress target = m_options.wildcard() ? old : address;
    log(QString("restart -> %1 in %2 ms").arg(target.toString()).arg(m_options.restartDelayMs));
    closeAll();
    // Logins remembered by host do not survive a restart.
    m_rememberedHosts.clear();
    // With a state directory, the file moves with the dimmer: it is saved under the new address
    // and the old one is removed.
    if (target != old && !m_options.stateDir.isEmpty()) {
        m_address = target;
        saveState();
        QFile::remove(statePath(old));
    }
    m_address = target;

    QTimer::singleShot(m_options.restartDelayMs, this, [this, old, target] {
        QString error;
        // If the new address cannot be served, the state file moves back and the dimmer relistens
        // at the old address. If that fails too, it is only logged and the dimmer stays silent.
        // Either way m_restarting is cleared.
        if (!listen(target, error)) {
            logEvent(target.toString() + " cannot serve: " + error + "; back at " + old.toString());
            if (target != old && !m_options.stateDir.isEmpty()) {
                m_address = old;
                saveState();
                QFile::remove(statePath(target));
            }
            m_address = old;
            if (!listen(old, error))
                log("cannot serve: " + error);
        }
        m_restarting = false;
    });
}
