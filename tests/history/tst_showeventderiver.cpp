// The events of a show derived from status records and the manager's
// signals, checked on tables of sequences with their exact rows.

#include "channelconfig.h"
#include "showeventderiver.h"

#include <QtTest>

#include <functional>

namespace {

// Fixed reference instant in UTC; each step runs at Start plus its offset, and row() prints times
// as seconds since Start, so the expected rows carry plain offsets.
const QDateTime Start = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
// The one dimmer every step reports about; sequences() requires every derived event to carry this
// address.
const QHostAddress Rack(QStringLiteral("10.0.0.21"));

// A status record with only the name set and no flag raised. Each status step starts again from
// it, so a condition stays open only while every later step sets its flag again.
StatusInfo clean()
{
    StatusInfo s;
    s.name = QStringLiteral("Balcony");
    return s;
}

// One step of a sequence: what happens `atS` seconds after the start.
struct Step
{
    // Seconds after Start at which the step runs.
    int atS;
    // Feeds one input to the shared deriver at the given time and returns whatever events that
    // input produced, possibly none.
    std::function<QList<ShowEvent>(ShowEventDeriver &, const QDateTime &)> run;
};

// Builds a step that reports a status record. The optional change edits the clean record first,
// and an empty change leaves it clean, which clears anything still open.
Step status(int atS, std::function<void(StatusInfo &)> change = {})
{
    // The change is captured by value, so it outlives this call and runs when the test later
    // executes the step.
    return {atS, [change](ShowEventDeriver &d, const QDateTime &t) {
                StatusInfo s = clean();
                if (change)
                    change(s);
                return d.status(Rack, s, t);
            }};
}

// Builds a step that tells the deriver the connection to Rack was lost.
Step lost(int atS)
{
    return {atS, [](ShowEventDeriver &d, const QDateTime &t) { return d.connectionLost(Rack, t); }};
}

// "seconds event place state duration" for each event, '|' between fields.
QString row(const ShowEvent &e)
{
    // The first arg fills %1; the four-argument arg then fills %2 to %5 in one pass, and the last
    // fills %6. A negative durationS prints as an empty field, so a raised event looks like
    // "3|overload|channel 7|raised||Balcony".
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(Start.secsTo(e.time))
        .arg(e.event, e.place, e.state, e.durationS < 0 ? QString() : QString::number(e.durationS))
        .arg(e.name);
}

} // namespace

// Lets a list of steps be a QTest data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestShowEventDeriver : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void everyFlagHasItsWordAndPlace();
    void firstRecordAfterRestartContinuesOrEndsWhatWasOpen();
};

// Each row is a list of steps fed in order to one deriver, with every event expected in exactly
// the order produced.
void TestShowEventDeriver::sequences_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("expected");

    // Index 6 appears as "channel 7", so places count from one. The repeated flag at 6 adds no
    // row, and the clean record at 18 clears it with a duration of 18 - 3 = 15.
    QTest::newRow("overload raised and cleared")
        << QList<Step>{status(0), status(3, [](StatusInfo &s) { s.errors.overload[6] = 1; }),
                       status(6, [](StatusInfo &s) { s.errors.overload[6] = 1; }), status(18)}
        << QStringList{"3|overload|channel 7|raised||Balcony",
                       "18|overload|channel 7|cleared|15|Balcony"};

    // A flag already set in the first record is raised at once; it clears at 9 with a duration of
    // 9.
    QTest::newRow("phase loss")
        << QList<Step>{status(0, [](StatusInfo &s) { s.errors.phaseLoss[1] = 1; }),
                       status(3, [](StatusInfo &s) { s.errors.phaseLoss[1] = 1; }), status(9)}
        << QStringList{"0|phaseLoss|phase 2|raised||Balcony",
                       "9|phaseLoss|phase 2|cleared|9|Balcony"};

    // Channels are given from one and stored at c - 1; marking a channel's source Nosignal is what
    // yields signalLost.
    const auto noSignal = [](QList<int> channels) {
        return [channels](StatusInfo &s) {
            for (int c : channels)
                s.channels[c - 1].source = ChannelConfig::Nosignal;
        };
    };
    // The three raises come out in channel order. Channel 2 clears at 12 (12 - 3 = 9), and
    // channels 1 and 3 clear at 15 with 12.
    QTest::newRow("signal loss on three channels")
        << QList<Step>{status(0), status(3, noSignal({1, 2, 3})), status(12, noSignal({1, 3})),
                       status(15)}
        << QStringList{"3|signalLost|channel 1|raised||Balcony",
                       "3|signalLost|channel 2|raised||Balcony",
                       "3|signalLost|channel 3|raised||Balcony",
                       "12|signalLost|channel 2|cleared|9|Balcony",
                       "15|signalLost|channel 1|cleared|12|Balcony",
                       "15|signalLost|channel 3|cleared|12|Balcony"};

    // The second loss adds no row while the first is open. The next status record clears it after
    // 35 - 5 = 30 s, and connection events have no place.
    QTest::newRow("connection lost and back")
        << QList<Step>{status(0), lost(5), lost(6), status(35)}
        << QStringList{"5|connectionLost||raised||Balcony",
                       "35|connectionLost||cleared|30|Balcony"};

    // The loss does not clear the triac alarm. The record at 9 clears the connection first, then
    // the alarm, whose duration of 9 runs from 0 through the loss.
    QTest::newRow("alarm across a lost connection")
        << QList<Step>{status(0, [](StatusInfo &s) { s.errors.triacShorted[0] = 1; }), lost(3),
                       status(9)}
        << QStringList{"0|triacShorted|channel 1|raised||Balcony",
                       "3|connectionLost||raised||Balcony", "9|connectionLost||cleared|6|Balcony",
                       "9|triacShorted|channel 1|cleared|9|Balcony"};

    // Send steps are single happenings with empty place, state and duration. A false check gives
    // configCheckFailed, a true one configChecked.
    QTest::newRow("a send that fails its check")
        << QList<Step>{status(0),
                       {10, [](ShowEventDeriver &d,
                               const QDateTime &t) { return d.configSent(Rack, t); }},
                       {14, [](ShowEventDeriver &d,
                               const QDateTime &t) { return d.configChecked(Rack, false, t); }},
                       {20, [](ShowEventDeriver &d,
                               const QDateTime &t) { return d.configChecked(Rack, true, t); }},
                       {30, [](ShowEventDeriver &d,
                               const QDateTime &t) { return d.errorsCleared(Rack, t); }}}
        << QStringList{"10|configSent||||Balcony", "14|configCheckFailed||||Balcony",
                       "20|configChecked||||Balcony", "30|errorsCleared||||Balcony"};

    // A loss for a dimmer that never sent a record produces no row, and the refused log-in has an
    // empty name because no record ever named it.
    QTest::newRow("refused log-in of a dimmer never seen")
        << QList<Step>{lost(0),
                       {2, [](ShowEventDeriver &d,
                              const QDateTime &t) { return d.loginRefused(Rack, t); }}}
        << QStringList{"2|loginRefused||||"};

    // Sensors count from one too, and within one record temperatureWarning comes before
    // thermistorMissing. At 6 only the warning clears (6 - 3 = 3), and the thermistor stays open
    // with no row.
    QTest::newRow("temperature warning and a missing thermistor")
        << QList<Step>{status(0),
                       status(3,
                              [](StatusInfo &s) {
                                  s.errors.temperatureWarning[1] = 1;
                                  s.errors.thermistorMissing[0] = 1;
                              }),
                       status(6, [](StatusInfo &s) { s.errors.thermistorMissing[0] = 1; })}
        << QStringList{"3|temperatureWarning|sensor 2|raised||Balcony",
                       "3|thermistorMissing|sensor 1|raised||Balcony",
                       "6|temperatureWarning|sensor 2|cleared|3|Balcony"};
}

// One deriver serves every step, so open conditions carry from step to step. Rows are compared as
// a whole list, so order counts as much as content.
void TestShowEventDeriver::sequences()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, expected);

    ShowEventDeriver deriver;
    QStringList rows;
    for (const Step &step : steps) {
        for (const ShowEvent &e : step.run(deriver, Start.addSecs(step.atS))) {
            QCOMPARE(e.address, Rack);
            rows << row(e);
        }
    }
    QCOMPARE(rows, expected);
}

// Sets one flag in each of the eleven error arrays at differing indices. With no previous record,
// every set flag must come out raised with its word and a one-based place whose kind (channel,
// sensor, phase, module) depends on the array.
void TestShowEventDeriver::everyFlagHasItsWordAndPlace()
{
    StatusInfo s;
    ErrorFlags &e = s.errors;
    e.overload[0] = e.outputShorted[1] = e.fuseMissing[2] = e.openCircuit[3] = 1;
    e.triacShorted[23] = e.temperatureWarning[0] = e.phaseLoss[2] = 1;
    e.moduleNotResponding[1] = e.phaseError[0] = e.thermistorMissing[1] = 1;
    e.thermistorShorted[0] = 1;
    QStringList got;
    for (const ShowEvent &c : deriveStatusChanges(nullptr, s))
        got << c.event + QLatin1Char('/') + c.place + QLatin1Char('/') + c.state;
    QCOMPARE(got,
             (QStringList{"overload/channel 1/raised", "outputShorted/channel 2/raised",
                          "fuseMissing/channel 3/raised", "openCircuit/channel 4/raised",
                          "triacShorted/channel 24/raised", "temperatureWarning/sensor 1/raised",
                          "phaseLoss/phase 3/raised", "moduleNotResponding/module 2/raised",
                          "phaseError/phase 1/raised", "thermistorMissing/sensor 2/raised",
                          "thermistorShorted/sensor 1/raised"}));
    // kindOf sorts event words into the Error, Warning, Connection and Send groups; this checks
    // one word for each group.
    QCOMPARE(ShowEvent::kindOf("outputShorted"), ShowEvent::Kind::Error);
    QCOMPARE(ShowEvent::kindOf("overload"), ShowEvent::Kind::Warning);
    QCOMPARE(ShowEvent::kindOf("signalLost"), ShowEvent::Kind::Warning);
    QCOMPARE(ShowEvent::kindOf("loginRefused"), ShowEvent::Kind::Connection);
    QCOMPARE(ShowEvent::kindOf("configCheckFailed"), ShowEvent::Kind::Send);
}

// Open conditions restored from a store must be treated like ones this deriver raised itself:
// continued if the first record still shows them, and cleared if not.
void TestShowEventDeriver::firstRecordAfterRestartContinuesOrEndsWhatWasOpen()
{
    // The store held an overload and a phase loss open when the program ended.
    ShowEvent overload;
    overload.time = Start.addSecs(-60);
    overload.address = Rack;
    overload.name = QStringLiteral("Balcony");
    overload.event = QStringLiteral("overload");
    overload.place = QStringLiteral("channel 7");
    overload.state = QStringLiteral("raised");
    // The copy keeps the time, address, name and raised state, and only the event and place
    // change.
    ShowEvent phase = overload;
    phase.event = QStringLiteral("phaseLoss");
    phase.place = QStringLiteral("phase 1");

    ShowEventDeriver deriver;
    // Both stored events were raised 60 s before Start.
    deriver.resume({overload, phase});
    StatusInfo s = clean();
    s.errors.overload[6] = 1;
    QStringList rows;
    for (const ShowEvent &e : deriver.status(Rack, s, Start))
        rows << row(e);
    // Overload is still set, so it continues with no row; phase loss is absent, so it clears with
    // a duration of 60 s measured from its stored time.
    QCOMPARE(rows, QStringList{"0|phaseLoss|phase 1|cleared|60|Balcony"});
    // Only the continuing overload is left open.
    QCOMPARE(deriver.openConditions().size(), 1);
}

QTEST_GUILESS_MAIN(TestShowEventDeriver)
#include "tst_showeventderiver.moc"
