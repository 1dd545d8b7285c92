// The connection manager against dimmers that misbehave in the middle of a
// transfer: each operation either gives exactly what the dimmer holds (or
// leaves it holding what was sent) or fails naming the dimmer, the step and
// the reason. Every fault runs at once, in a simulator of its own, beside a
// healthy dimmer and one that splits its answers. Addresses: 127.0.121.0/24.

#include "configcomparison.h"
#include "connectionmanager.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// The upper bound, polled by the QTRY macros, for all dimmers to reach an end event or for a good
// upload to show in its state file.
constexpr int OperationTimeoutMs = 60000;

// One simulated dimmer and what it must come to.
struct Case
{
    // Used as the dimmer's DeviceInfo name and in every failure message.
    const char *name;
    // Passed to the simulator after its --address and --state options.
    QStringList arguments;
    // The step a download stops at and one an upload stops at (prefix);
    // empty: the operation must succeed.
    QString downloadStep;
    // Download steps are compared for equality, upload steps with startsWith.
    QString uploadStep;
    // What the reason says (a pattern), for a download and an upload.
    QString downloadReason;
    // Matched with QRegularExpression anywhere in the reason, so only patterns anchored with ^ and
    // $ pin the whole text.
    QString uploadReason;
};

// Built once as a function-local static. A case's index k also fixes its address and the seed of
// its held and sent configurations, so the order here affects every check.
const QList<Case> &cases()
{
    static const QList<Case> list = {
        {"healthy", {}, {}, {}, {}, {}},
        {"split answers", {"--split-answers"}, {}, {}, {}, {}},
        {"reboot",
         {"--fault-commands", "5", "--reboot-at", "2", "--reboot-fresh"},
         "scene block 3",
         "scene block 3 (scenes 64..95)",
         "closed or reset",
         "closed or reset"},
        {"reset",
         {"--fault-commands", "7", "--reset-at", "3"},
         "curve 2",
         "curve 2",
         "closed or reset",
         "closed or reset"},
        // Garbage may announce any length: taken as it is, or waited for in vain.
        {"garbage",
         {"--fault-commands", "7", "--garbage"},
         "curve 0",
         "curve 0",
         "^(not a valid answer|no whole answer within 1 s)",
         "^(not a valid answer|no whole "
         "answer within 1 s)"},
        {"wrong command",
         {"--fault-commands", "5", "--wrong-command"},
         "scene block 1",
         "scene block 1",
         "^not a valid answer \\(command 69 instead of 5\\)$",
         "^not a valid answer \\(command 65 instead of 1\\)$"},
        {"wrong length",
         {"--fault-commands", "6", "--wrong-length"},
         "program",
         "program",
         "^not a valid answer \\(length field",
         "^no whole answer within 1 s$"},
        {"late",
         {"--fault-commands", "7", "--late-answers"},
         "curve 0",
         "curve 0",
         "^no answer within 1 s$",
         "^no answer within 1 s$"},
        {"silent",
         {"--fault-commands", "5", "--no-answer"},
         "scene block 1",
         "scene block 1",
         "^no answer within 1 s$",
         "^no answer within 1 s$"},
    };
    return list;
}

// What each dimmer holds before the operation: a configuration of its own,
// unlike the one a dimmer starts with, so that a mixture shows.
DimmerConfig heldConfig(const QHostAddress &address, int k)
{
    // Scene levels are (s * 7 + c * 3 + k) % 256; for example, scene 1, channel 2 of dimmer 0
    // holds 13. Each dimmer's levels are therefore shifted by its own k.
    DimmerConfig config;
    config.name = QStringLiteral("Held %1").arg(k);
    config.ip = address;
    config.address = address;
    for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
        SceneConfig scene = config.scenes.at(s);
        for (int c = 0; c < SceneConfig::LevelCount; ++c)
            scene.channels[c] = quint8((s * 7 + c * 3 + k) % 256);
        // A copy of the scene is edited and then written back through setScene.
        config.setScene(s, scene);
    }
    config.programscenes[0] = 2;
    return config;
}

// What is sent to it.
DimmerConfig sentConfig(const QHostAddress &address, int k)
{
    // Seeding with k + 50 shifts every level by 50 (mod 256) from what the dimmer holds, so a
    // partial upload leaves a mixture that shows. The name and addresses are then set for this
    // dimmer.
    DimmerConfig config = heldConfig(address, k + 50);
    config.name = QStringLiteral("Sent %1").arg(k);
    config.ip = address;
    config.address = address;
    return config;
}

bool sameOnWire(const DimmerConfig &a, const DimmerConfig &b)
{
    // Equal when ConfigComparison reports no difference under ConfigComparison::WireFields.
    return ConfigComparison(a, b, ConfigComparison::WireFields).isEmpty();
}

} // namespace

// The manager on a worker thread, its signals written down as they come.
class FaultRun : public QObject
{
    Q_OBJECT

public:
    // One received signal: name is the event label, and the other fields are filled where the
    // signal carries them.
    struct Event
    {
        QString name;
        QHostAddress addr;
        QString step;
        QString reason;
        DimmerConfig config;
    };

    // All connections are made before the thread starts, and they are direct. The handlers
    // therefore run on the emitting thread, the manager's worker, as the signals fire, which is
    // why record and events share a mutex.
    FaultRun()
    {
        manager = ConnectionManager::instance(nullptr);
        manager->moveToThread(&thread);
        // The manager is deleted through deleteLater once its thread finishes, which the
        // destructor waits for.
        connect(&thread, &QThread::finished, manager, &QObject::deleteLater);
        connect(
            manager, &ConnectionManager::appendConfig, this,
            [this](DimmerConfig config) {
                // appendConfig carries no address, so the event is filed under the configuration's
                // ip.
                record({"appendConfig", config.ip, {}, {}, config});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::configFetched, this,
            [this](QHostAddress addr, DimmerConfig config) {
                record({"configFetched", addr, {}, {}, config});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::downloadFailed, this,
            [this](QHostAddress addr, QString step, QString reason) {
                record({"downloadFailed", addr, step, reason, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::downloadFinished, this,
            [this](QHostAddress addr, bool ok) {
                // downloadFinished is split into two event names by its ok flag, so both outcomes
                // count as an end.
                record({ok ? "downloaded" : "notDownloaded", addr, {}, {}, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::fetchFailed, this,
            [this](QHostAddress addr) {
                record({"fetchFailed", addr, {}, {}, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::uploadFailed, this,
            [this](QHostAddress addr, QString step, int, QString reason) {
                record({"uploadFailed", addr, step, reason, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::uploadChecked, this,
            [this](QHostAddress addr, DimmerConfig, DimmerConfig readBack) {
                // Only the read-back configuration is kept, since the verify check compares it
                // with the sent one.
                record({"uploadChecked", addr, {}, {}, readBack});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::uploadCheckFailed, this,
            [this](QHostAddress addr, QString reason) {
                record({"uploadCheckFailed", addr, {}, reason, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::createInfoWidgets, this,
            [this](QList<DeviceInfo> devices) {
                // Records one connected event per device in the list, which is what the test
                // counts after connectTo.
                for (const DeviceInfo &device : devices)
                    record({"connected", device.address, {}, {}, {}});
            },
            Qt::DirectConnection);
        connect(
            manager, &ConnectionManager::errorOccured, this,
            [this](QString text) {
                record({"errorOccured", {}, {}, text, {}});
            },
            Qt::DirectConnection);
        thread.start();
    }

    // Stops the worker's event loop and waits for it to end.
    ~FaultRun() override
    {
        thread.quit();
        thread.wait();
    }

    // Queues f to run on the manager's thread with the manager as its argument. Calls made in a
    // row run there in the same order.
    template <typename F>
    void call(F f)
    {
        ConnectionManager *m = manager;
        QMetaObject::invokeMethod(
            m, [m, f] { f(m); }, Qt::QueuedConnection);
    }

    // Returns a copy taken under the lock, since the worker may still be appending. A null address
    // matches any event, and addresses are compared as IPv4 numbers.
    QList<Event> events(const QString &name, const QHostAddress &addr = QHostAddress()) const
    {
        QMutexLocker lock(&m_mutex);
        QList<Event> result;
        for (const Event &e : m_events) {
            if (e.name == name && (addr.isNull() || e.addr.toIPv4Address() == addr.toIPv4Address()))
                result.append(e);
        }
        return result;
    }

    // The number of dimmers that have an event of one of `names`.
    int settled(const QStringList &names, const QList<QHostAddress> &addresses) const
    {
        // A dimmer counts once however many of its events match; for example, a download after
        // connecting that fails twice still adds 1.
        int count = 0;
        for (const QHostAddress &addr : addresses) {
            bool any = false;
            for (const QString &name : names)
                any = any || !events(name, addr).isEmpty();
            count += any ? 1 : 0;
        }
        return count;
    }

    QThread thread;
    ConnectionManager *manager = nullptr;

private:
    // Called on the worker thread by the direct-connected handlers.
    void record(const Event &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(event);
    }

    mutable QMutex m_mutex;
    QList<Event> m_events;
};

class TestTransferFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operation_data();
    void operation();

private:
    // Numbers the data rows so that each row gets its own block of addresses.
    int m_round = 0;
};

void TestTransferFaults::initTestCase()
{
    registerNetMetaTypes();
}

void TestTransferFaults::operation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("download") << "download";
    QTest::newRow("download after connecting") << "auto";
    QTest::newRow("fetch for comparison") << "fetch";
    QTest::newRow("upload") << "upload";
    QTest::newRow("upload with read-back") << "verify";
}

void TestTransferFaults::operation()
{
    QFETCH(QString, kind);
    // Both upload kinds send the same configurations, and "verify" adds the read-back.
    const bool upload = kind == "upload" || kind == "verify";
    QTemporaryDir state;
    QVERIFY(state.isValid());

    // A block of addresses per row, so that nothing of one row's dimmers
    // (late answers, reconnections) reaches the next.
    const int row = m_round++;
    // Shared pointers keep each simulator alive until the row ends.
    QList<std::shared_ptr<SimProcess>> sims;
    QList<QHostAddress> addresses;
    QList<QPair<DeviceInfo, QString>> devices;
    for (int k = 0; k < cases().size(); ++k) {
        // Row r uses 127.0.121.(r * 20 + k + 1). With 9 cases, row 0 takes .1 to .9 and row 1
        // takes .21 to .29, and the five rows stay below .90.
        const QHostAddress address(QStringLiteral("127.0.121.%1").arg(row * 20 + k + 1));
        const QString dir = state.filePath(QString::number(k));
        QVERIFY(QDir().mkpath(dir));
        // Each dimmer gets its own directory holding <address>.cfg707 with heldConfig, and the
        // simulator is pointed at that directory through --state.
        QFile file(QDir(dir).filePath(address.toString() + ".cfg707"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(heldConfig(address, k).toJson());
        file.close();
        auto sim = std::make_shared<SimProcess>();
        QStringList arguments = {"--address", address.toString(), "--state", dir};
        arguments += cases().at(k).arguments;
        // If the simulator fails to start, its log becomes the failure message.
        QVERIFY2(sim->start(arguments), qPrintable(sim->log()));
        sims.append(sim);
        addresses.append(address);
        DeviceInfo device;
        device.address = address;
        device.name = QString::fromLatin1(cases().at(k).name);
        devices.append(qMakePair(device, QString()));
    }

    FaultRun run;
    // The second argument is true only for "auto", whose download then starts by itself, which is
    // why that kind queues no downloadConfig below.
    run.call([devices, kind](ConnectionManager *m) { m->connectTo(devices, kind == "auto"); });
    // Waits up to 15 s for one connected event per dimmer.
    QTRY_COMPARE_WITH_TIMEOUT(run.events("connected").size(), addresses.size(), 15000);

    QStringList ends;
    if (kind == "download" || kind == "auto") {
        if (kind == "download")
            for (const QHostAddress &address : addresses)
                run.call([address](ConnectionManager *m) { m->downloadConfig(address); });
        ends = QStringList{"downloaded", "notDownloaded"};
    } else if (kind == "fetch") {
        for (const QHostAddress &address : addresses)
            run.call([address](ConnectionManager *m) { m->fetchConfig(address); });
        ends = QStringList{"configFetched", "fetchFailed"};
    } else {
        // Queued before the sends, so the setting is in place when they run on the worker thread.
        run.call([kind](ConnectionManager *m) { m->setCheckUploads(kind == "verify"); });
        for (int k = 0; k < addresses.size(); ++k) {
            const QHostAddress address = addresses.at(k);
            const DimmerConfig config = sentConfig(address, k);
            run.call([address, config](ConnectionManager *m) { m->sendConfig(address, config); });
        }
        // The end events to wait for; a plain upload reports only failure.
        ends = kind == "verify" ? QStringList{"uploadChecked", "uploadCheckFailed", "uploadFailed"}
                                : QStringList{"uploadFailed"};
    }
    if (kind == "upload") {
        // A good upload says nothing: its end is the last block in the state file.
        for (int k = 0; k < addresses.size(); ++k) {
            if (!cases().at(k).uploadStep.isEmpty())
                continue;
            const QString path = QDir(state.filePath(QString::number(k)))
                                     .filePath(addresses.at(k).toString() + ".cfg707");
            // The lambda is called again on each poll, re-reading the file until it matches
            // sentConfig on the wire fields.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    QFile file(path);
                    DimmerConfig held;
                    QString error;
                    return file.open(QIODevice::ReadOnly) && held.fromJson(file.readAll(), error) &&
                           sameOnWire(held, sentConfig(addresses.at(k), k));
                }(),
                OperationTimeoutMs);
        }
        QList<QHostAddress> failing;
        for (int k = 0; k < addresses.size(); ++k)
            if (!cases().at(k).uploadStep.isEmpty())
                failing.append(addresses.at(k));
        // Each failing dimmer must report uploadFailed; the good ones were already checked through
        // their files above.
        QTRY_COMPARE_WITH_TIMEOUT(run.settled(ends, failing), failing.size(), OperationTimeoutMs);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(run.settled(ends, addresses), addresses.size(),
                                  OperationTimeoutMs);
    }

    for (int k = 0; k < addresses.size(); ++k) {
        const Case &c = cases().at(k);
        const QHostAddress address = addresses.at(k);
        const QString what = QStringLiteral("%1 (%2)").arg(c.name, address.toString());
        if (!upload) {
            // A download delivers through appendConfig and a fetch through configFetched, and both
            // report faults as downloadFailed.
            const QString delivered = kind == "fetch" ? "configFetched" : "appendConfig";
            const QList<FaultRun::Event> configs = run.events(delivered, address);
            const QList<FaultRun::Event> failures = run.events("downloadFailed", address);
            if (c.downloadStep.isEmpty()) {
                QVERIFY2(failures.isEmpty(), qPrintable(what));
                // Exactly one configuration, equal on the wire to what the dimmer held.
                QVERIFY2(configs.size() == 1, qPrintable(what));
                QVERIFY2(sameOnWire(configs.first().config, heldConfig(address, k)),
                         qPrintable(what));
                continue;
            }
            // Nothing delivered, and one report per try (the download after
            // connecting tries twice, each time from the start).
            QVERIFY2(configs.isEmpty(), qPrintable(what));
            QVERIFY2(!failures.isEmpty() && failures.size() <= 2, qPrintable(what));
            for (const FaultRun::Event &failure : failures) {
                // The step must match exactly, while the reason only needs to contain the case's
                // pattern.
                QVERIFY2(failure.step == c.downloadStep, qPrintable(what + ": " + failure.step));
                QVERIFY2(failure.reason.contains(QRegularExpression(c.downloadReason)),
                         qPrintable(what + ": " + failure.reason));
            }
            continue;
        }
        const QList<FaultRun::Event> failures = run.events("uploadFailed", address);
        if (c.uploadStep.isEmpty()) {
            QVERIFY2(failures.isEmpty(), qPrintable(what));
            if (kind == "verify") {
                const QList<FaultRun::Event> checked = run.events("uploadChecked", address);
                // The read-back must equal what was sent, not what the dimmer held before.
                QVERIFY2(checked.size() == 1, qPrintable(what));
                QVERIFY2(sameOnWire(checked.first().config, sentConfig(address, k)),
                         qPrintable(what));
            }
            continue;
        }
        // A failing upload reports once, at a step starting with the case's step, and never
        // reaches a read-back.
        QVERIFY2(failures.size() == 1, qPrintable(what));
        QVERIFY2(failures.first().step.startsWith(c.uploadStep),
                 qPrintable(what + ": " + failures.first().step));
        QVERIFY2(failures.first().reason.contains(QRegularExpression(c.uploadReason)),
                 qPrintable(what + ": " + failures.first().reason));
        QVERIFY2(run.events("uploadChecked", address).isEmpty(), qPrintable(what));
    }

    // The window's error box of a failed download names the dimmer and the step.
    if (kind == "download") {
        for (int k = 0; k < addresses.size(); ++k) {
            if (cases().at(k).downloadStep.isEmpty())
                continue;
            // Builds "<address>: stopped at <step> (" and looks for it right after the heading
            // line of any errorOccured text.
            const QString line = QStringLiteral("%1: stopped at %2 (")
                                     .arg(addresses.at(k).toString(), cases().at(k).downloadStep);
            bool found = false;
            for (const FaultRun::Event &e : run.events("errorOccured"))
                found = found ||
                        (e.reason.startsWith("Error while downloading configuration\n" + line));
            QVERIFY2(found, qPrintable(line));
        }
    }
}

QTEST_GUILESS_MAIN(TestTransferFaults)
#include "tst_transferfaults.moc"
