/*
 * Runs the show log's writer on a thread of its own and hands it work as queued calls, so the
 * owning thread never waits for the disk. open starts a fresh thread and writer, writeRound and
 * maintain each queue one call that the writer runs in arrival order, and close queues a final
 * close behind them and blocks until it has run. The writer's signals come back to the owning
 * thread, and its first failure turns m_available off, after which nothing more is queued.
 */
#include "historystore.h"

#include "historywriter.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

const char *const HistoryStore::SettingsOrganization = "KVD";
const char *const HistoryStore::SettingsApplication = "ZQ707 / ZQ909";

namespace {

const QString SampleHoursKey = QStringLiteral("showLog/sampleHours");
const QString RetentionDaysKey = QStringLiteral("showLog/retentionDays");
const QString MaxSizeKey = QStringLiteral("showLog/maxSizeMB");

QSettings *windowSettings()
{
    return new QSettings(QLatin1String(HistoryStore::SettingsOrganization),
                         QLatin1String(HistoryStore::SettingsApplication));
}

} // namespace

HistoryLimits HistoryLimits::fromSettings()
{
    const QScopedPointer<QSettings> settings(windowSettings());
    HistoryLimits limits;
    // A stored value below 1, including a non-number that toInt turns into 0, is raised to 1 so
    // the fold and retention windows never shrink to nothing; maxSizeMB may stay 0, which the
    // writer takes as no limit.
    limits.sampleHours = qMax(1, settings->value(SampleHoursKey, limits.sampleHours).toInt());
    limits.retentionDays = qMax(1, settings->value(RetentionDaysKey, limits.retentionDays).toInt());
    limits.maxSizeMB = qMax(0, settings->value(MaxSizeKey, limits.maxSizeMB).toInt());
    return limits;
}

void HistoryLimits::save() const
{
    const QScopedPointer<QSettings> settings(windowSettings());
    settings->setValue(SampleHoursKey, sampleHours);
    settings->setValue(RetentionDaysKey, retentionDays);
    settings->setValue(MaxSizeKey, maxSizeMB);
}

HistoryStore::HistoryStore(QObject *parent) : QObject(parent)
{
    registerHistoryMetaTypes();
}

HistoryStore::~HistoryStore()
{
    close();
}

QString HistoryStore::defaultPath()
{
    // The window's application data folder, also when another program (the
    // headless client) asks.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QLatin1String(SettingsOrganization) + QLatin1Char('/') +
                               QLatin1String(SettingsApplication) +
                               QLatin1String("/showlog.sqlite"));
}

void HistoryStore::open(const QString &path)
{
    open(path, HistoryLimits::fromSettings());
}

void HistoryStore::open(const QString &path, const HistoryLimits &limits)
{
    // Opening again first stops any earlier writer, after it has written what was queued to it, so
    // a store never runs two writer threads.
    close();
    m_path = path;
    m_available = true;
    m_reason.clear();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("show log writer"));
    m_writer = new HistoryWriter;
    m_writer->moveToThread(m_thread);
    // The writer is deleted on its own thread when its event loop ends; close only forgets the
    // pointer.
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &HistoryWriter::opened, this, &HistoryStore::opened);
    connect(m_writer, &HistoryWriter::committed, this,
            [this](const QList<ShowEvent> &events, qint64 round) {
                if (!events.isEmpty())
                    emit eventsRecorded(events);
                emit roundCommitted(round);
            });
    connect(m_writer, &HistoryWriter::failed, this, &HistoryStore::onWriterFailed);
    m_thread->start();
    // The pointer is copied into each lambda so the queued call never reads m_writer from the
    // writer's thread.
    HistoryWriter *writer = m_writer;
    QMetaObject::invokeMethod(
        writer, [writer, path, limits] { writer->open(path, limits); }, Qt::QueuedConnection);
}

void HistoryStore::writeRound(const QList<ShowEvent> &events,
                              const QList<MeasurementSample> &samples)
{
    // Empty rounds are dropped here, so the writer's round numbers and roundCommitted count only
    // rounds that had something to write.
    if (!m_writer || !m_available || (events.isEmpty() && samples.isEmpty()))
        return;
    HistoryWriter *writer = m_writer;
    QMetaObject::invokeMethod(
        writer, [writer, events, samples] { writer->writeRound(events, samples); },
        Qt::QueuedConnection);
}

void HistoryStore::maintain(const QDateTime &now)
{
    if (!m_writer || !m_available)
        return;
    HistoryWriter *writer = m_writer;
    QMetaObject::invokeMethod(
        writer, [writer, now] { writer->maintain(now); }, Qt::QueuedConnection);
}

void HistoryStore::close()
{
    if (!m_thread)
        return;
    HistoryWriter *writer = m_writer;
    // After every round queued before it, which quit() alone would drop.
    QMetaObject::invokeMethod(
        writer, [writer] { writer->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_writer = nullptr;
}

void HistoryStore::onWriterFailed(const QString &reason)
{
    // Later failures are ignored, so unavailable is emitted once per open.
    if (!m_available)
        return;
    m_available = false;
    m_reason = reason;
    emit unavailable(reason);
}
