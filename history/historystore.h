#pragma once

#include "measurementsample.h"
#include "showevent.h"

#include <QList>
#include <QObject>
#include <QString>

class HistoryWriter;
class QThread;

// How long the show log keeps what. Read from the window's settings
// ("showLog/sampleHours", "showLog/retentionDays", "showLog/maxSizeMB"),
// which the headless client shares.
struct HistoryLimits
{
    int sampleHours = 24;   // every sample kept this long, then folded into minute rows
    int retentionDays = 90; // events and minute rows kept this long
    int maxSizeMB = 0;      // the file never grows past this (0 = no limit but the disk's)

    static HistoryLimits fromSettings();
    void save() const;
};

// The write side of the show log: one SQLite file (WAL), written by a writer
// on a thread of its own, one transaction per poll round, so that the thread
// that owns the store never waits for the disk. When the file cannot be
// opened, is locked, is full or comes from a newer version, the store says
// so once (unavailable) and writes nothing more; whoever feeds it goes on.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    // The schema this build writes; a file with a higher one is left alone.
    static constexpr int SchemaVersion = 1;
    // The settings (organisation and application) the window keeps, which
    // the headless client reads too.
    static const char *const SettingsOrganization;
    static const char *const SettingsApplication;

    explicit HistoryStore(QObject *parent = nullptr);
    ~HistoryStore() override; // closes

    // The window's file: showlog.sqlite in its application data folder.
    static QString defaultPath();

    // Starts the writer on `path` (its folder is made when missing). Returns
    // at once; a failure comes as unavailable. `limits` default to the settings.
    void open(const QString &path);
    void open(const QString &path, const HistoryLimits &limits);
    QString path() const { return m_path; }
    bool isAvailable() const { return m_available; }
    QString unavailableReason() const { return m_reason; }

    // One poll round: its events and samples in one transaction. Queued to
    // the writer; ignored once the store is unavailable.
    void writeRound(const QList<ShowEvent> &events, const QList<MeasurementSample> &samples);
    // Folds and prunes now rather than at the writer's next turn (the writer
    // does so by itself once a minute of the rounds' time). `now` invalid =
    // the clock.
    void maintain(const QDateTime &now = QDateTime());
    // Writes what is queued, ends the writer and closes the file. Blocks
    // until the writer is done: for the end of the program.
    void close();

signals:
    // The writer is ready; `stillActive` are the conditions the file holds
    // open (raised, never cleared), for ShowEventDeriver::resume.
    void opened(QList<ShowEvent> stillActive);
    // Events of a round after they are committed, with their ids.
    void eventsRecorded(QList<ShowEvent> events);
    // A round is committed (rounds counted from 1 since open).
    void roundCommitted(qint64 round);
    // Once: the file is locked, full, cannot be opened or is from a newer
    // version. Nothing is written after it.
    void unavailable(QString reason);

private:
    void onWriterFailed(const QString &reason);

    QThread *m_thread = nullptr;
    HistoryWriter *m_writer = nullptr;
    QString m_path;
    bool m_available = false;
    QString m_reason;
};
