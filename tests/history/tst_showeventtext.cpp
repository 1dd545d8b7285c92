// The written forms of a show event: the CSV record (RFC 4180), the JSON
// line and the terminal line, checked against fixed text.

#include "showevent.h"

#include <QtTest>

#include <ctime>

class TestShowEventText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void forms_data();
    void forms();
};

void TestShowEventText::initTestCase()
{
    // Local times with a known offset: Warsaw is +01:00 in March before the
    // change to summer time, +02:00 after it.
    qputenv("TZ", "Europe/Warsaw");
    // tzset makes the C runtime reread TZ now, before any row is formatted in local time.
    tzset();
}

void TestShowEventText::forms_data()
{
    // Each row gives one event and its three expected written forms.
    QTest::addColumn<ShowEvent>("event");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("line");

    ShowEvent raised;
    // 20:05:07.250 UTC prints as 21:05:07.250+01:00, with three millisecond digits kept. With no
    // duration set, the CSV ends in an empty field, the JSON holds null and the line has no
    // "after" part.
    raised.time = QDateTime(QDate(2026, 3, 14), QTime(20, 5, 7, 250), Qt::UTC);
    raised.address = QHostAddress(QStringLiteral("10.0.0.21"));
    raised.name = QStringLiteral("Balcony");
    raised.event = QStringLiteral("overload");
    raised.place = QStringLiteral("channel 7");
    raised.state = QStringLiteral("raised");
    QTest::newRow("raised")
        << raised << "2026-03-14T21:05:07.250+01:00,10.0.0.21,Balcony,overload,channel 7,raised,"
        << "{\"time\":\"2026-03-14T21:05:07.250+01:00\",\"address\":\"10.0.0.21\",\"name\":"
           "\"Balcony\",\"event\":\"overload\",\"place\":\"channel 7\",\"state\":\"raised\","
           "\"duration_s\":null}"
        << "2026-03-14T21:05:07.250+01:00 10.0.0.21 \"Balcony\" overload channel 7 raised";

    ShowEvent cleared = raised;
    // 22:00 UTC on this day falls after the change to summer time, so it prints as 00:00 the next
    // day at +02:00.
    cleared.time = QDateTime(QDate(2026, 3, 29), QTime(22, 0), Qt::UTC);
    // The quotes and comma test escaping: CSV wraps the field and doubles inner quotes, JSON
    // escapes them with backslashes, and the terminal line only wraps the name in quotes.
    cleared.name = QStringLiteral("Rack \"A\", left");
    cleared.state = QStringLiteral("cleared");
    // The duration prints as 1234.5 in CSV and JSON, and the line appends "cleared after 1234.5
    // s".
    cleared.durationS = 1234.5;
    QTest::newRow("cleared, summer time, a name to quote")
        << cleared
        << "2026-03-30T00:00:00.000+02:00,10.0.0.21,\"Rack \"\"A\"\", left\",overload,channel "
           "7,cleared,1234.5"
        << "{\"time\":\"2026-03-30T00:00:00.000+02:00\",\"address\":\"10.0.0.21\",\"name\":"
           "\"Rack \\\"A\\\", left\",\"event\":\"overload\",\"place\":\"channel 7\",\"state\":"
           "\"cleared\",\"duration_s\":1234.5}"
        << "2026-03-30T00:00:00.000+02:00 10.0.0.21 \"Rack \"A\", left\" overload channel 7 "
           "cleared after 1234.5 s";

    // No name, place or state: CSV keeps their empty fields and JSON their empty strings, but the
    // terminal line leaves them out entirely.
    ShowEvent sent;
    sent.time = QDateTime(QDate(2026, 3, 14), QTime(20, 0), Qt::UTC);
    sent.address = QHostAddress(QStringLiteral("10.0.0.22"));
    sent.event = QStringLiteral("configSent");
    QTest::newRow("a single happening of a dimmer without name")
        << sent << "2026-03-14T21:00:00.000+01:00,10.0.0.22,,configSent,,,"
        << "{\"time\":\"2026-03-14T21:00:00.000+01:00\",\"address\":\"10.0.0.22\",\"name\":\"\","
           "\"event\":\"configSent\",\"place\":\"\",\"state\":\"\",\"duration_s\":null}"
        << "2026-03-14T21:00:00.000+01:00 10.0.0.22 configSent";
}

void TestShowEventText::forms()
{
    QFETCH(ShowEvent, event);
    QFETCH(QString, csv);
    QFETCH(QString, json);
    QFETCH(QString, line);
    // The header is checked on every row; its seven columns match the order of csvRow.
    QCOMPARE(ShowEventText::csvHeader(),
             QStringLiteral("time,address,name,event,place,state,duration_s"));
    QCOMPARE(ShowEventText::csvRow(event), csv);
    QCOMPARE(ShowEventText::jsonLine(event), json);
    QCOMPARE(ShowEventText::line(event), line);
}

QTEST_GUILESS_MAIN(TestShowEventText)
#include "tst_showeventtext.moc"
