/*
 * Collects derived events and measurement samples into poll rounds and writes each round to the
 * store in one call. Manager signals arrive at the on* slots, which ask the ShowEventDeriver for
 * events and pass them to take. A status record also keeps its record and a sample. A round closes
 * through flush when every connected dimmer has answered, when a dimmer answers twice, or when the
 * single-shot timer fires RoundWindowMs after it started. eventsDerived announces events as they
 * come, and roundClosed follows each flush that had something to write.
 */
#include "showrecorder.h"

#include "configcomparison.h"
#include "connectionmanager.h"
#include "historystore.h"

#include <QTimer>

namespace {

// Uses the same normalization as the deriver's key, so m_last and m_inRound share the keys the
// deriver uses.
QString addressKey(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

// The default clock reads the system's UTC time, and setClock can replace it. When the store
// opens, it hands over the raises still active and the deriver resumes them.
ShowRecorder::ShowRecorder(HistoryStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_roundTimer(new QTimer(this))
{
    registerHistoryMetaTypes();
    m_roundTimer->setSingleShot(true);
    m_roundTimer->setInterval(RoundWindowMs);
    connect(m_roundTimer, &QTimer::timeout, this, &ShowRecorder::flush);
    if (m_store)
        connect(m_store, &HistoryStore::opened, this,
                [this](const QList<ShowEvent> &stillActive) { m_deriver.resume(stillActive); });
}

void ShowRecorder::attach(ConnectionManager *manager)
{
    connect(manager, &ConnectionManager::deviceStatus, this, &ShowRecorder::onDeviceStatus);
    connect(manager, &ConnectionManager::connectionError, this, &ShowRecorder::onConnectionError);
    connect(manager, &ConnectionManager::removeConnection, this, &ShowRecorder::onRemoveConnection);
    connect(manager, &ConnectionManager::uploadSucceeded, this, &ShowRecorder::onUploadSucceeded);
    connect(manager, &ConnectionManager::uploadChecked, this, &ShowRecorder::onUploadChecked);
    connect(manager, &ConnectionManager::uploadCheckFailed, this,
            &ShowRecorder::onUploadCheckFailed);
    connect(manager, &ConnectionManager::devicesFound, this, &ShowRecorder::onDevicesFound);
}

void ShowRecorder::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QDateTime ShowRecorder::now() const
{
    return m_clock().toUTC();
}

// The timer is started only when it is idle and is never restarted, so the window counts from the
// first event or status of the round.
void ShowRecorder::take(const QList<ShowEvent> &events)
{
    if (events.isEmpty())
        return;
    m_events += events;
    emit eventsDerived(events);
    if (!m_roundTimer->isActive())
        m_roundTimer->start();
}

void ShowRecorder::onDeviceStatus(const QHostAddress &addr, const StatusInfo &info)
{
    const QString key = addressKey(addr);
    // A second answer of the same dimmer belongs to the next poll round.
    if (m_inRound.contains(key))
        flush();
    // The sample takes the normalized address, so it matches its key in m_last.
    const QDateTime time = now();
    const QList<ShowEvent> events = m_deriver.status(addr, info, time);
    m_last.insert(key, info);
    m_inRound.insert(key);
    m_samples.append(MeasurementSample::fromStatus(QHostAddress(key), info, time));
    m_events += events;
    if (!events.isEmpty())
        emit eventsDerived(events);
    // The round is whole once every dimmer that answers has answered.
    int up = 0;
    // Example: three known dimmers with one lost gives an up count of 2, so the round flushes at
    // the second answer. The dimmer that just answered is always counted as connected after
    // status, so a lone dimmer flushes at once.
    for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
        up += m_deriver.isConnected(QHostAddress(it.key())) ? 1 : 0;
    if (m_inRound.size() >= up)
        flush();
    else if (!m_roundTimer->isActive())
        m_roundTimer->start();
}

void ShowRecorder::onConnectionError(const QHostAddress &addr, QAbstractSocket::SocketError error)
{
    // Any other socket error counts as a lost connection, which the deriver reports only once per
    // loss.
    if (error == ConnectionManager::LoginRefusedError)
        take(m_deriver.loginRefused(addr, now()));
    else
        take(m_deriver.connectionLost(addr, now()));
}

void ShowRecorder::onRemoveConnection(const QHostAddress &addr)
{
    take(m_deriver.connectionLost(addr, now()));
}

// When the flag is set, every listed device gets a loginRefused event with the same time.
void ShowRecorder::onDevicesFound(const QList<DeviceInfo> &devices, bool wrongPasswords)
{
    if (!wrongPasswords)
        return;
    const QDateTime time = now();
    QList<ShowEvent> events;
    for (const DeviceInfo &device : devices)
        events += m_deriver.loginRefused(device.address, time);
    take(events);
}

void ShowRecorder::onUploadSucceeded(const QHostAddress &addr)
{
    take(m_deriver.configSent(addr, now()));
}

void ShowRecorder::onUploadChecked(const QHostAddress &addr, const DimmerConfig &sent,
                                   const DimmerConfig &readBack)
{
    // The check passes only when the comparison over WireFields finds no difference.
    const bool matches = ConfigComparison(sent, readBack, ConfigComparison::WireFields).isEmpty();
    take(m_deriver.configChecked(addr, matches, now()));
}

void ShowRecorder::onUploadCheckFailed(const QHostAddress &addr, const QString &reason)
{
    // The reason is not kept; the event is recorded as configCheckFailed.
    Q_UNUSED(reason)
    take(m_deriver.configChecked(addr, false, now()));
}

void ShowRecorder::recordErrorsCleared(const QHostAddress &addr)
{
    take(m_deriver.errorsCleared(addr, now()));
}

// A missing time is filled from the clock, and a missing name from the deriver's last known name
// for the address.
void ShowRecorder::recordLocal(const ShowEvent &event)
{
    ShowEvent e = event;
    if (!e.time.isValid())
        e.time = now();
    e.time = e.time.toUTC();
    if (e.name.isEmpty())
        e.name = m_deriver.nameOf(e.address);
    take({e});
}

// m_inRound is cleared even when there is nothing to write, so the next status starts a new round.
// Without a store, a non-empty round is dropped, but roundClosed is still emitted.
void ShowRecorder::flush()
{
    m_roundTimer->stop();
    m_inRound.clear();
    if (m_events.isEmpty() && m_samples.isEmpty())
        return;
    if (m_store)
        m_store->writeRound(m_events, m_samples);
    m_events.clear();
    m_samples.clear();
    emit roundClosed();
}

QList<QHostAddress> ShowRecorder::knownDimmers() const
{
    QList<QHostAddress> out;
    for (auto it = m_last.constBegin(); it != m_last.constEnd(); ++it)
        out.append(QHostAddress(it.key()));
    // toIPv4Address gives 0 for a key that is not IPv4, so such addresses sort first.
    std::sort(out.begin(), out.end(), [](const QHostAddress &a, const QHostAddress &b) {
        return a.toIPv4Address() < b.toIPv4Address();
    });
    return out;
}

bool ShowRecorder::isUp(const QHostAddress &addr) const
{
    return m_deriver.isConnected(addr);
}

// The pointer points into m_last, so it should not be held across a later status record, which may
// rehash the table.
const StatusInfo *ShowRecorder::lastStatus(const QHostAddress &addr) const
{
    const auto it = m_last.constFind(addressKey(addr));
    return it == m_last.constEnd() ? nullptr : &it.value();
}

QList<ShowEvent> ShowRecorder::activeAlarms() const
{
    QList<ShowEvent> out;
    for (const ShowEvent &e : m_deriver.openConditions()) {
        // Open connection losses are left out; status flags and signal losses remain.
        if (e.event != QLatin1String("connectionLost"))
            out.append(e);
    }
    return out;
}
