/*
 * Drives watch: every dimmer named or found is kept by IPv4 address in a state map that the
 * manager's signals move between absent, connecting, connected and refused. A first full search
 * connects whatever answers; a repeating timer then searches the whole network again while nothing
 * is present, or else asks each absent address alone. The recorder attached to the manager turns
 * its traffic into events, which are printed, and each closed round rewrites the metrics file.
 * stop() does its shutdown once.
 */
#include "ctlwatchsession.h"

#include "connectionmanager.h"
#include "ctltext.h"
#include "historystore.h"
#include "ipv4address.h"
#include "metricsfile.h"
#include "showrecorder.h"

CtlWatchSession::CtlWatchSession(ConnectionManager *manager, const CtlCommand &command,
                                 QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_command(command)
    , m_store(new HistoryStore(this))
    , m_recorder(new ShowRecorder(m_store, this))
{
    // The timer repeats, so retry runs every RetryMs from start() until stop().
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CtlWatchSession::retry);

    // The session never calls the manager directly; it only emits requests and reacts to the
    // manager's signals.
    connect(this, &CtlWatchSession::searchDevs, manager, &ConnectionManager::searchDevices);
    connect(this, &CtlWatchSession::searchAddress, manager, &ConnectionManager::searchAddress);
    connect(this, &CtlWatchSession::connectTo, manager, &ConnectionManager::connectTo);
    connect(manager, &ConnectionManager::devicesFound, this, &CtlWatchSession::onDevicesFound);
    connect(manager, &ConnectionManager::addressSearched, this,
            &CtlWatchSession::onAddressSearched);
    connect(manager, &ConnectionManager::createInfoWidgets, this,
            &CtlWatchSession::onCreateInfoWidgets);
    connect(manager, &ConnectionManager::connectFailed, this, &CtlWatchSession::onConnectFailed);
    connect(manager, &ConnectionManager::removeConnection, this,
            &CtlWatchSession::onRemoveConnection);
    m_recorder->attach(manager);
    connect(m_recorder, &ShowRecorder::eventsDerived, this, &CtlWatchSession::onEvents);
    connect(m_recorder, &ShowRecorder::roundClosed, this, &CtlWatchSession::onRoundClosed);
    // A show log that cannot be used is reported, and watching goes on without it.
    connect(m_store, &HistoryStore::unavailable, this, [](const QString &reason) {
        writeTo(stderr, QStringLiteral("zq707ctl: the show log is off: %1\n").arg(reason));
    });
}

CtlWatchSession::~CtlWatchSession()
{
    m_store->close();
}

void CtlWatchSession::start()
{
    m_store->open(m_command.dbFile.isEmpty() ? HistoryStore::defaultPath() : m_command.dbFile);
    // Named targets start absent, so retry asks for each of them by address.
    for (const QHostAddress &target : qAsConst(m_command.targets))
        m_dimmers.insert(key(target), State::Absent);
    // Marks the next devicesFound as the answer to this search; onDevicesFound clears it, so only
    // one answer connects devices.
    m_searching = true;
    emit searchDevs();
    m_retry.start();
}

void CtlWatchSession::stop()
{
    // Both signals, or a second one, may call this; only the first call shuts down and emits
    // finished.
    if (m_stopped)
        return;
    m_stopped = true;
    m_retry.stop();
    // Flushed before the show log is closed, so the last round can still be stored.
    m_recorder->flush();
    writeMetrics();
    m_store->close();
    emit finished(0);
}

void CtlWatchSession::onDevicesFound(QList<DeviceInfo> _devs, bool wrongPasswords)
{
    // A wrong-password answer is handled even outside a search: each listed dimmer becomes
    // refused, and retry and connectDevices skip it from then on.
    if (wrongPasswords) {
        for (const DeviceInfo &device : qAsConst(_devs)) {
            m_dimmers.insert(key(device.address), State::Refused);
            writeTo(stderr, QStringLiteral("zq707ctl: %1: log-in refused: wrong password\n")
                                .arg(dottedIPv4(device.address)));
        }
        return;
    }
    if (!m_searching)
        return;
    m_searching = false;
    connectDevices(_devs);
}

void CtlWatchSession::onAddressSearched(QHostAddress addr, QList<DeviceInfo> _devs)
{
    Q_UNUSED(addr)
    QList<DeviceInfo> absent;
    for (const DeviceInfo &device : qAsConst(_devs)) {
        if (m_dimmers.value(key(device.address), State::Absent) == State::Absent)
            absent.append(device);
    }
    connectDevices(absent);
}

void CtlWatchSession::connectDevices(const QList<DeviceInfo> &devices)
{
    QList<QPair<DeviceInfo, QString>> toConnect;
    for (const DeviceInfo &device : devices) {
        // An address not in the map counts as absent, so a dimmer found without being named is
        // connected too.
        const State state = m_dimmers.value(key(device.address), State::Absent);
        if (state != State::Absent)
            continue;
        // Without a password the dimmer is marked refused, so later retries do not ask for it
        // again.
        if (device.loginRequired && !m_command.hasPassword) {
            m_dimmers.insert(key(device.address), State::Refused);
            writeTo(stderr,
                    QStringLiteral("zq707ctl: %1: the dimmer asks for a log-in; give --password\n")
                        .arg(dottedIPv4(device.address)));
            continue;
        }
        // Marked connecting before the request, so a later search result cannot queue it a second
        // time.
        m_dimmers.insert(key(device.address), State::Connecting);
        // Only dimmers that ask for a log-in get the password; getConfigs is false.
        toConnect.append(qMakePair(device, device.loginRequired ? m_command.password : QString()));
    }
    if (!toConnect.isEmpty())
        emit connectTo(toConnect, false);
}

void CtlWatchSession::onCreateInfoWidgets(QList<DeviceInfo> devs)
{
    for (const DeviceInfo &device : qAsConst(devs))
        m_dimmers.insert(key(device.address), State::Connected);
}

void CtlWatchSession::onConnectFailed(QHostAddress addr, QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
    if (m_dimmers.value(key(addr)) == State::Connecting)
        m_dimmers.insert(key(addr), State::Absent);
}

void CtlWatchSession::onRemoveConnection(QHostAddress addr)
{
    // Any removal, even of a refused dimmer, makes it absent, so the next retry asks for it again.
    m_dimmers.insert(key(addr), State::Absent);
}

void CtlWatchSession::retry()
{
    // Before anyone is connected a whole search ends nothing; later only
    // the absent dimmers are asked, one address at a time, so that the
    // open connections stay.
    bool anyConnected = false;
    // Connecting and refused dimmers count as present here, so even a rig of refused dimmers ends
    // the full searches.
    for (auto it = m_dimmers.constBegin(); it != m_dimmers.constEnd(); ++it)
        anyConnected = anyConnected || it.value() != State::Absent;
    // Example: no targets and an empty map search the whole network again; with two targets both
    // absent, each of the two addresses is asked instead.
    if (!anyConnected && m_command.targets.isEmpty()) {
        m_searching = true;
        emit searchDevs();
        return;
    }
    // A dimmer that stays "connecting" past a retry is asked for again.
    for (auto it = m_dimmers.begin(); it != m_dimmers.end(); ++it) {
        // The quint32 key is turned back into an IPv4 address.
        if (it.value() == State::Absent)
            emit searchAddress(QHostAddress(it.key()));
    }
}

void CtlWatchSession::onEvents(const QList<ShowEvent> &events)
{
    QString text;
    for (const ShowEvent &e : events)
        text += (m_command.jsonl ? ShowEventText::jsonLine(e) : ShowEventText::line(e)) +
                QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void CtlWatchSession::onRoundClosed()
{
    writeMetrics();
}

void CtlWatchSession::writeMetrics()
{
    if (m_command.metricsFile.isEmpty())
        return;
    QList<MetricsFile::Dimmer> dimmers;
    const QList<ShowEvent> alarms = m_recorder->activeAlarms();
    // One entry per dimmer the recorder knows: its name, whether it is up, its last status when
    // there is one, and the active alarms with the same IPv4 address.
    for (const QHostAddress &addr : m_recorder->knownDimmers()) {
        MetricsFile::Dimmer d;
        d.address = addr;
        d.name = m_recorder->deriver().nameOf(addr);
        d.up = m_recorder->isUp(addr);
        if (const StatusInfo *status = m_recorder->lastStatus(addr))
            d.status = *status;
        for (const ShowEvent &alarm : alarms) {
            if (alarm.address.toIPv4Address() == addr.toIPv4Address())
                d.alarms.append(alarm);
        }
        dimmers.append(d);
    }
    QString error;
    // Success forgets the last error, so a failure that comes back is reported again; the same
    // failure twice in a row is printed once.
    if (MetricsFile::write(m_command.metricsFile, MetricsFile::render(dimmers), &error)) {
        m_metricsError.clear();
    } else if (error != m_metricsError) {
        m_metricsError = error;
        writeTo(
            stderr,
            QStringLiteral("zq707ctl: cannot write %1: %2\n").arg(m_command.metricsFile, error));
    }
}
