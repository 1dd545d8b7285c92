#pragma once

#include "historystore.h"
#include "measurementsample.h"
#include "showevent.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The show log's tables, shared by the writer and the reader.
namespace HistorySchema {
// Brings the file from its version to HistoryStore::SchemaVersion, one step
// at a time, in one transaction. False with `error` set when it cannot (a
// newer file: `newer` set).
bool migrate(QSqlDatabase &db, QString *error, bool *newer);
int version(QSqlDatabase &db);
// Values are kept as integers of tenths (volts, amperes, hertz, degrees).
qint64 toStored(double value);
double fromStored(double stored);
// A reason for the window from an SQLite error: full, locked, cannot open.
QString reason(const QSqlError &error);
} // namespace HistorySchema

// Writes the show log on the store's thread: one transaction per round,
// then, once a minute of the rounds' time, folds old samples into minute
// rows and drops what is past its retention. After the first failure it
// writes nothing more.
class HistoryWriter : public QObject
{
    Q_OBJECT

public:
    explicit HistoryWriter(QObject *parent = nullptr);
    ~HistoryWriter() override;

public slots:
    void open(const QString &path, const HistoryLimits &limits);
    void writeRound(const QList<ShowEvent> &events, const QList<MeasurementSample> &samples);
    void maintain(const QDateTime &now);
    void close();

signals:
    void opened(QList<ShowEvent> stillActive);
    void committed(QList<ShowEvent> events, qint64 round);
    void failed(QString reason);

private:
    bool exec(const QString &sql);
    bool fail(const QSqlError &error);
    bool fail(const QString &reason);
    qint64 dimmerId(const QHostAddress &address, const QString &name);
    bool runMaintenance(const QDateTime &now);
    QList<ShowEvent> loadOpen();

    QSqlDatabase m_db;
    QString m_connection;
    HistoryLimits m_limits;
    bool m_ok = false;
    qint64 m_round = 0;
    QDateTime m_lastMaintenance;
    QHash<QString, QPair<qint64, QString>> m_dimmers; // address -> id, name
};
