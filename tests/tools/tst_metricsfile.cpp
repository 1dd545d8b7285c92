// The Prometheus text of the rig, checked against fixed text, and its
// atomic write.

#include "metricsfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Checks MetricsFile::render against the exact text expected for one answering dimmer and one that
// does not answer. Also checks that MetricsFile::write replaces a file whole, leaves nothing
// beside it, and reports an error when the folder is missing.
class TestMetricsFile : public QObject
{
    Q_OBJECT

private slots:
    void renderedText();
    void writtenWhole();
};

// The answering dimmer has a name holding a quote and a backslash, one phase at 0 V, raw readings
// in tenths, two channels and one alarm. The other dimmer has only an address and a name.
void TestMetricsFile::renderedText()
{
    MetricsFile::Dimmer up;
    up.address = QHostAddress(QStringLiteral("10.0.0.21"));
    // Inside the label quotes the name must appear escaped, as Rack \"A\"\\1; see a below.
    up.name = QStringLiteral("Rack \"A\"\\1");
    up.up = true;
    up.status.phaseVoltages = {231, 0, 229};
    up.status.current = 123;
    up.status.frequency = 499;
    up.status.temperatures = {415, 380};
    up.status.fans = {1, 0};
    // Only the first two channels are kept, so the expected text stays short.
    up.status.channels = up.status.channels.mid(0, 2);
    up.status.channels[0].output = 1000;
    up.status.channels[1].output = 255;
    ShowEvent alarm;
    alarm.event = QStringLiteral("phaseLoss");
    alarm.place = QStringLiteral("phase 2");
    up.alarms = {alarm};
    // A dimmer left with up false gets only a zq707_up 0 sample; no other family lists it.
    MetricsFile::Dimmer down;
    down.address = QHostAddress(QStringLiteral("10.0.0.22"));
    down.name = QStringLiteral("Booth");

    // The escaped label pair that starts every sample of the first dimmer.
    const QString a = QStringLiteral("address=\"10.0.0.21\",name=\"Rack \\\"A\\\"\\\\1\"");
    // Each family appears once, with HELP and TYPE gauge, and then the samples of every dimmer in
    // order. Raw readings are scaled: current, frequency and temperatures divide by 10 (123 gives
    // 12.3, 499 gives 49.9, 380 gives 38 with no trailing zero), and channel output divides by
    // 1000 (255 gives 0.255).
    QCOMPARE(MetricsFile::render({up, down}),
             QStringLiteral("# HELP zq707_up 1 while the dimmer answers its status polls.\n"
                            "# TYPE zq707_up gauge\n"
                            "zq707_up{%1} 1\n"
                            "zq707_up{address=\"10.0.0.22\",name=\"Booth\"} 0\n"
                            "# HELP zq707_phase_voltage_volts Mains voltage of each phase.\n"
                            "# TYPE zq707_phase_voltage_volts gauge\n"
                            "zq707_phase_voltage_volts{%1,phase=\"1\"} 231\n"
                            "zq707_phase_voltage_volts{%1,phase=\"2\"} 0\n"
                            "zq707_phase_voltage_volts{%1,phase=\"3\"} 229\n"
                            "# HELP zq707_current_amperes Load current of the dimmer.\n"
                            "# TYPE zq707_current_amperes gauge\n"
                            "zq707_current_amperes{%1} 12.3\n"
                            "# HELP zq707_frequency_hertz Mains frequency.\n"
                            "# TYPE zq707_frequency_hertz gauge\n"
                            "zq707_frequency_hertz{%1} 49.9\n"
                            "# HELP zq707_temperature_celsius Temperature of each sensor.\n"
                            "# TYPE zq707_temperature_celsius gauge\n"
                            "zq707_temperature_celsius{%1,sensor=\"1\"} 41.5\n"
                            "zq707_temperature_celsius{%1,sensor=\"2\"} 38\n"
                            "# HELP zq707_fan_running 1 while the fan runs.\n"
                            "# TYPE zq707_fan_running gauge\n"
                            "zq707_fan_running{%1,fan=\"1\"} 1\n"
                            "zq707_fan_running{%1,fan=\"2\"} 0\n"
                            "# HELP zq707_channel_output_ratio Output level of each channel, 0 "
                            "to 1.\n"
                            "# TYPE zq707_channel_output_ratio gauge\n"
                            "zq707_channel_output_ratio{%1,channel=\"1\"} 1\n"
                            "zq707_channel_output_ratio{%1,channel=\"2\"} 0.255\n"
                            "# HELP zq707_alarm_active 1 for each alarm active now.\n"
                            "# TYPE zq707_alarm_active gauge\n"
                            "zq707_alarm_active{%1,event=\"phaseLoss\",place=\"phase 2\"} 1\n")
                 .arg(a));
}

// The second write replaces the first entirely, and the folder then holds only the target file.
void TestMetricsFile::writtenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zq707.prom"));
    QString error;
    QVERIFY(MetricsFile::write(path, QStringLiteral("first\n"), &error));
    QVERIFY(MetricsFile::write(path, QStringLiteral("second\n"), &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second\n"));
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zq707.prom"});
    // Writing into a folder that does not exist fails and sets error.
    QVERIFY(!MetricsFile::write(dir.filePath(QStringLiteral("missing/zq707.prom")), "x", &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestMetricsFile)
#include "tst_metricsfile.moc"
