// What the simulator's show does to a dimmer's readings: lost input signals
// on chosen channels, drifting voltages and temperatures, one alarm cleared
// among others.

#include "channelconfig.h"
#include "livestate.h"
#include "showeffects.h"

#include <QtTest>

class TestShowEffects : public QObject
{
    Q_OBJECT

private slots:
    void signalLostAndBack();
    void driftTurnsBack_data();
    void driftTurnsBack();
    void oneAlarmCleared();
};

void TestShowEffects::signalLostAndBack()
{
    ShowEffects effects;
    QString error;
    // Channels are named from 1; the loop below maps index c back to c + 1 to compare.
    QVERIFY(effects.setSignal("lost", "1,3,24", error));
    StatusInfo s;
    effects.apply(s, 0);
    QList<int> lost;
    for (int c = 0; c < s.channels.size(); ++c)
        if (s.channels.at(c).source == ChannelConfig::Nosignal)
            lost << c + 1;
    QCOMPARE(lost, (QList<int>{1, 3, 24}));
    // Back takes only the channels named: channel 3 (index 2) gets source 0 while channel 1 stays
    // lost, so the state carries over between calls.
    QVERIFY(effects.setSignal("back", "3", error));
    StatusInfo t;
    effects.apply(t, 0);
    QCOMPARE(t.channels.at(2).source, quint8(0));
    QCOMPARE(t.channels.at(0).source, quint8(ChannelConfig::Nosignal));
    // Channel 25 is refused while 24 was accepted, and an unknown word is refused as well.
    QVERIFY(!effects.setSignal("lost", "25", error));
    QVERIFY(!effects.setSignal("gone", "1", error));
}

void TestShowEffects::driftTurnsBack_data()
{
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("volts");
    QTest::addColumn<int>("tenthsOfDegree");
    // 2 V and 1.5 degrees a minute from 230 V and 40 degrees, back after 10 minutes.
    QTest::newRow("start") << 0 << 230 << 400;
    // Each row follows 230 + 2 × minutes volts and 400 + 15 × minutes tenths up to the top at 10
    // minutes (250, 550), then falls the same way: at 16 minutes 250 − 12 = 238 and 550 − 90 =
    // 460.
    QTest::newRow("4 minutes") << 4 << 238 << 460;
    QTest::newRow("10 minutes, the top") << 10 << 250 << 550;
    QTest::newRow("16 minutes, on the way back") << 16 << 238 << 460;
    QTest::newRow("20 minutes, back at the start") << 20 << 230 << 400;
}

void TestShowEffects::driftTurnsBack()
{
    QFETCH(int, minute);
    QFETCH(int, volts);
    QFETCH(int, tenthsOfDegree);
    ShowEffects effects;
    effects.setDrift(2, 1.5);
    StatusInfo s;
    s.phaseVoltages = {230, 0, 230};
    s.temperatures = {400, 0};
    // apply takes the elapsed time in milliseconds.
    effects.apply(s, qint64(minute) * 60000);
    QCOMPARE(int(s.phaseVoltages.at(0)), volts);
    QCOMPARE(int(s.phaseVoltages.at(1)), 0); // a lost phase stays lost
    QCOMPARE(int(s.temperatures.at(0)), tenthsOfDegree);
    QCOMPARE(int(s.temperatures.at(1)), 0); // so does a missing sensor
}

void TestShowEffects::oneAlarmCleared()
{
    LiveState live;
    QString error;
    // Channel and phase numbers start at 1, so channel 7 is overload index 6 and phase 2 is
    // phaseLoss index 1.
    QVERIFY(live.raiseAlarm("7:overload", error));
    QVERIFY(live.raiseAlarm("phase:2:loss", error));
    QVERIFY(live.clearAlarm("7:overload", error));
    QCOMPARE(live.alarms().overload.at(6), quint8(0));
    QCOMPARE(live.alarms().phaseLoss.at(1), quint8(1));
    // anyError stays set while any alarm is left and drops only when the last one is cleared.
    QCOMPARE(live.alarms().anyError, quint8(1));
    QVERIFY(live.clearAlarm("phase:2:loss", error));
    QCOMPARE(live.alarms().anyError, quint8(0));
    QVERIFY(!live.clearAlarm("phase:4:loss", error));
}

QTEST_GUILESS_MAIN(TestShowEffects)
#include "tst_showeffects.moc"
