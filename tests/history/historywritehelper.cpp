// Writes rounds into a show log without end, printing "round N" on standard
// output once round N is committed, for a test that kills it mid-write.

#include "historystore.h"
#include "measurementsample.h"
#include "showevent.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    HistoryStore store;
    const QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
    qint64 next = 0;
    const auto writeNext = [&store, &next, start] {
        const QDateTime t = start.addMSecs(next * 3000);
        ShowEvent e;
        e.time = t;
        e.address = QHostAddress(QStringLiteral("10.0.0.1"));
        e.event = QStringLiteral("configSent");
        QList<MeasurementSample> samples;
        for (int d = 0; d < 64; ++d) {
            MeasurementSample s;
            s.time = t;
            s.address = QHostAddress(quint32(0x0a000001 + d));
            s.phaseVoltage[0] = 230 + d % 5;
            samples.append(s);
        }
        ++next;
        store.writeRound({e}, samples);
    };
    QObject::connect(&store, &HistoryStore::roundCommitted, &app, [&](qint64 round) {
        std::printf("round %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
        writeNext();
    });
    QObject::connect(&store, &HistoryStore::unavailable, &app, [](const QString &reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    HistoryLimits limits;
    store.open(QString::fromLocal8Bit(argv[1]), limits);
    // A few rounds queued at once, so that one is always being written.
    for (int i = 0; i < 4; ++i)
        writeNext();
    return app.exec();
}
