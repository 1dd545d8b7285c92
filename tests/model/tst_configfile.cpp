/*
 * Checks how DimmerConfig writes itself as a JSON file with toJson and reads one back with
 * fromJson. Each test serialises a record (mostly sampleConfig()), edits the parsed JSON object
 * with the helpers below, and feeds the bytes to fromJson on a record that is already filled in.
 * Some documents must be refused with an exact message, and the target must then stay equal to
 * what it was. Others are partial or odd but accepted: the tests check which fields keep the
 * target's values, which take defaults or zero, and which extra entries are ignored. Time text,
 * version handling, address text and the exact layout of the written file each have their own
 * test.
 */
#include "dimmerconfig.h"
#include "sampleconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

namespace {

QJsonObject documentOf(const DimmerConfig &config)
{
    // Serialises the record and parses it again, so that a test can edit individual members before
    // turning the object back into bytes.
    return QJsonDocument::fromJson(config.toJson()).object();
}

QByteArray bytesOf(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// Replaces one element of an array member, or one member of an element.
void editArray(QJsonObject &doc, const char *key, const std::function<void(QJsonArray &)> &edit)
{
    // QJsonObject::value returns a copy, so the edited array must be inserted again under the same
    // key to take effect.
    QJsonArray array = doc.value(key).toArray();
    edit(array);
    doc.insert(key, array);
}

void editElement(QJsonObject &doc, const char *key, int index,
                 const std::function<void(QJsonObject &)> &edit)
{
    // Edits a copy of the element object and writes it back into the array, which editArray then
    // writes back into the document.
    editArray(doc, key, [&](QJsonArray &array) {
        QJsonObject element = array.at(index).toObject();
        edit(element);
        array[index] = element;
    });
}

// Returns count consecutive integers starting at first; numbers(3, 7) gives [7, 8, 9].
QJsonArray numbers(int count, int first)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(first + i);
    return array;
}

// A case of partial or odd content: how the document built from the sample
// record is changed, and how that changes the record read into a new one.
struct ReadCase
{
    // The row name that partialContent_data uses.
    const char *name;
    // Changes the JSON object built from sampleConfig() before it is read.
    std::function<void(QJsonObject &)> editDocument;
    // Adjusts `expected`, which starts as the sample with the target's reserved bytes, into what
    // fromJson must produce. `target` is the record that was filled in before the read, for fields
    // that must keep its values.
    std::function<void(DimmerConfig &expected, const DimmerConfig &target)> expect;
};

QList<ReadCase> readCases()
{
    // Shortens an array from the end, or pads it with copies of element 0. Padded entries are
    // therefore valid values, so the "more than fits" cases show extra entries being dropped, not
    // refused.
    const auto resize = [](int count) {
        return [count](QJsonArray &a) {
            while (a.size() > count)
                a.removeLast();
            while (a.size() < count)
                a.append(a.at(0));
        };
    };
    // The document is read in full, so the expected record stays the sample.
    const auto nothing = [](DimmerConfig &, const DimmerConfig &) {};

    return {
        {"complete", [](QJsonObject &) {}, nothing},
        {"channels 10 of 24", [=](QJsonObject &d) { editArray(d, "channels", resize(10)); },
         [](DimmerConfig &e, const DimmerConfig &t) {
             // Channels missing from a short array keep the target's values (their maxvoltage of
             // 77), not defaults.
             for (int i = 10; i < 24; ++i)
                 e.channels[i] = t.channels[i];
         }},
        {"channels 30 of 24", [=](QJsonObject &d) { editArray(d, "channels", resize(30)); },
         nothing},
        {"channel without maxvoltage",
         [](QJsonObject &d) {
             // A member missing inside an element that is present reads as 0, instead of keeping
             // the target's 77.
             editElement(d, "channels", 0, [](QJsonObject &c) { c.remove("maxvoltage"); });
         },
         [](DimmerConfig &e, const DimmerConfig &) { e.channels[0].maxvoltage = 0; }},
        {"channel not an object",
         [](QJsonObject &d) { editArray(d, "channels", [](QJsonArray &a) { a[1] = 5; }); },
         [](DimmerConfig &e, const DimmerConfig &) {
             // An element that is not an object reads as all zeros. merge and curve are zeroed by
             // hand because a new ChannelConfig does not start at 0 for them (the default file
             // shows merge 3 and curve 1). Every field but preheat is set explicitly.
             ChannelConfig zero;
             zero.merge = zero.curve = 0;
             zero.offsets = {0, 0, 0, 0, 0, 0};
             zero.maxcurrent = zero.maxvoltage = zero.dmxlimit = zero.precision = 0;
             e.channels[1] = zero;
         }},
        {"offsets 3 of 6",
         [](QJsonObject &d) {
             // Offsets missing from a short list read as 0, not as the target's or the sample's
             // values.
             editElement(d, "channels", 2,
                         [](QJsonObject &c) { c.insert("offsets", numbers(3, 7)); });
         },
         [](DimmerConfig &e, const DimmerConfig &) { e.channels[2].offsets = {7, 8, 9, 0, 0, 0}; }},
        {"offsets 8 of 6",
         [](QJsonObject &d) {
             editElement(d, "channels", 2,
                         [](QJsonObject &c) { c.insert("offsets", numbers(8, 7)); });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Offsets beyond the six a channel holds are dropped.
             e.channels[2].offsets = {7, 8, 9, 10, 11, 12};
         }},
        {"artnet 1 of 3", [=](QJsonObject &d) { editArray(d, "artnet", resize(1)); },
         [](DimmerConfig &e, const DimmerConfig &t) {
             // Art-Net entries missing from a short array keep the target's values (subnet 9).
             e.artnet[1] = t.artnet[1];
             e.artnet[2] = t.artnet[2];
         }},
        {"artnet 5 of 3", [=](QJsonObject &d) { editArray(d, "artnet", resize(5)); }, nothing},
        {"curves 4 of 10", [=](QJsonObject &d) { editArray(d, "curves", resize(4)); },
         [](DimmerConfig &e, const DimmerConfig &t) {
             // Curves missing from a short array keep the target's curves.
             for (int k = 4; k < 10; ++k)
                 e.curves[k] = t.curves[k];
         }},
        {"curves 12 of 10", [=](QJsonObject &d) { editArray(d, "curves", resize(12)); }, nothing},
        {"values 100 of 256",
         [=](QJsonObject &d) {
             editElement(d, "curves", 3, [=](QJsonObject &c) {
                 QJsonArray v = c.value("values").toArray();
                 resize(100)(v);
                 c.insert("values", v);
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Curve outputs missing from a short list take the curve's default values, not the
             // target's (555 at input 0) or zero.
             const CurveConfig initial = DimmerConfig::defaultCurve(3);
             for (int i = 100; i < 256; ++i)
                 e.curves[3].values[i] = initial.values[i];
         }},
        {"values 300 of 256",
         [](QJsonObject &d) {
             editElement(d, "curves", 3,
                         [](QJsonObject &c) { c.insert("values", numbers(300, 1)); });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Only the first 256 of 300 outputs are read, here the values 1 to 256.
             for (int i = 0; i < 256; ++i)
                 e.curves[3].values[i] = quint16(i + 1);
         }},
        {"setpoints 5 of 13",
         [=](QJsonObject &d) {
             editElement(d, "curves", 6, [=](QJsonObject &c) {
                 QJsonArray p = c.value("setpoints").toArray();
                 resize(5)(p);
                 c.insert("setpoints", p);
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Set points missing from a short list also come from the curve's default, as outputs
             // do.
             const CurveConfig initial = DimmerConfig::defaultCurve(6);
             for (int j = 5; j < 13; ++j)
                 e.curves[6].setpoints[j] = initial.setpoints[j];
         }},
        {"setpoints 20 of 13",
         [=](QJsonObject &d) {
             editElement(d, "curves", 6, [=](QJsonObject &c) {
                 QJsonArray p = c.value("setpoints").toArray();
                 resize(20)(p);
                 c.insert("setpoints", p);
             });
         },
         nothing},
        {"no scenes", [](QJsonObject &d) { d.remove("scenes"); },
         [](DimmerConfig &e, const DimmerConfig &t) { e.scenes = t.scenes; }},
        {"scenes 3 of 128", [=](QJsonObject &d) { editArray(d, "scenes", resize(3)); },
         [](DimmerConfig &e, const DimmerConfig &t) {
             // Scenes missing from a short array keep the target's values, as when the whole
             // scenes member is absent; that member is not among the required ones.
             for (int s = 3; s < 128; ++s)
                 e.scenes[s] = t.scenes[s];
         }},
        {"scenes 129 of 128", [=](QJsonObject &d) { editArray(d, "scenes", resize(129)); },
         nothing},
        {"scene with 30 levels",
         [](QJsonObject &d) {
             editElement(d, "scenes", 4,
                         [](QJsonObject &s) { s.insert("channels", numbers(30, 100)); });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Only the first 24 of 30 levels are kept, here 100 to 123.
             for (int l = 0; l < 24; ++l)
                 e.scenes[4].channels[l] = quint8(100 + l);
         }},
        {"scene with 10 levels",
         [](QJsonObject &d) {
             editElement(d, "scenes", 4,
                         [](QJsonObject &s) { s.insert("channels", numbers(10, 100)); });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Within a scene that is present, missing levels read as 0, unlike missing scenes,
             // which keep the target's.
             for (int l = 0; l < 24; ++l)
                 e.scenes[4].channels[l] = quint8(l < 10 ? 100 + l : 0);
         }},
        {"scene without times",
         [](QJsonObject &d) {
             editElement(d, "scenes", 4, [](QJsonObject &s) {
                 s.remove("intime");
                 s.remove("durtime");
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             // Missing time members read as a default SceneTime, not as the target's 3:03.
             e.scenes[4].intime = e.scenes[4].durtime = SceneTime();
         }},
        {"empty program", [](QJsonObject &d) { d.insert("programscenes", QJsonArray()); },
         [](DimmerConfig &e, const DimmerConfig &) { e.programscenes.clear(); }},
        {"program of 100 steps",
         [](QJsonObject &d) { d.insert("programscenes", numbers(100, 20)); },
         [](DimmerConfig &e, const DimmerConfig &) {
             // A program longer than its default single step is taken whole: 100 steps with scenes
             // 20–119, all within 0..127.
             e.programscenes.clear();
             for (int i = 0; i < 100; ++i)
                 e.programscenes.append(quint8(20 + i));
         }},
        {"wrong value types",
         [](QJsonObject &d) {
             // Values of the wrong JSON type are read as absent, and so as zero, false or empty,
             // instead of being refused. The string "7" is not converted, a fancfg array gives an
             // all-zero fan, and the string "true" gives false. Wrong-typed offsets read as 0, so
             // "70000" never reaches the range check, while the number 5 is kept.
             d.insert("name", 5);
             d.insert("admin", QJsonValue());
             d.insert("passwords", 1);
             d.insert("nosignalaction", true);
             d.insert("nosignalscene", QStringLiteral("7"));
             d.insert("fancfg", QJsonArray());
             d.insert("lcdcfg", QJsonObject{{"active", QStringLiteral("true")}, {"screen", 200}});
             editElement(d, "channels", 3, [](QJsonObject &c) {
                 c.insert("offsets", QJsonArray{QStringLiteral("70000"), QJsonValue(), 5});
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             e.name.clear();
             e.admin.clear();
             e.passwords = false;
             e.nosignalaction = 0;
             e.nosignalscene = 0;
             e.fancfg = FanConfig{0, 0, 0};
             e.lcdcfg.active = false;
             e.lcdcfg.saverMin = 0;
             // screen 200 has the right type and fits in 0..255, so it is kept even though the
             // other lcdcfg members were not.
             e.lcdcfg.screen = 200;
             e.channels[3].offsets = {0, 0, 5, 0, 0, 0};
         }},
        {"largest values of every field",
         [](QJsonObject &d) {
             // Each value sits at the top of its accepted range, so all must be read without
             // error.
             d.insert("nosignalaction", 5);
             d.insert("nosignalscene", 255);
             d.insert("fancfg", QJsonObject{{"mode", 255}, {"min", 255}, {"max", 255}});
             d.insert("lcdcfg", QJsonObject{{"active", true}, {"saverMin", 255}, {"screen", 255}});
             d.insert("programscenes", QJsonArray{127, 0});
             editElement(d, "channels", 5, [](QJsonObject &c) {
                 // The channel object is replaced whole; its three offsets are padded with zeros
                 // to six.
                 c = QJsonObject{{"merge", 16},       {"curve", 9},
                                 {"preheat", 9},      {"maxcurrent", 255},
                                 {"maxvoltage", 255}, {"dmxlimit", 255},
                                 {"precision", 255},  {"offsets", QJsonArray{65535, 0, 65535}}};
             });
             editElement(d, "artnet", 1, [](QJsonObject &a) {
                 a = QJsonObject{{"port", 15}, {"subnet", 15}};
             });
             editElement(d, "curves", 7, [](QJsonObject &c) {
                 // 1000.0 is a double with no fraction and is accepted like the integer 1000. A
                 // single set point replaces only the first, and the rest come from the default
                 // curve.
                 c.insert("values", QJsonArray{1000, 0, 1000.0});
                 c.insert("setpoints", QJsonArray{QJsonObject{{"x", 255}, {"y", 100}}});
             });
             editElement(d, "scenes", 9, [](QJsonObject &s) {
                 s.insert("channels", QJsonArray{255, 0, 255});
                 // "041559" is the largest time text: 255 minutes 59 seconds, written as hours 04,
                 // minutes 15, seconds 59.
                 s.insert("intime", QStringLiteral("041559"));
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             e.nosignalaction = 5;
             e.nosignalscene = 255;
             e.fancfg = FanConfig{255, 255, 255};
             e.lcdcfg.active = true;
             e.lcdcfg.saverMin = 255;
             e.lcdcfg.screen = 255;
             e.programscenes = {127, 0};
             ChannelConfig &c = e.channels[5];
             c.merge = 16;
             c.curve = 9;
             c.preheat = 9;
             c.maxcurrent = c.maxvoltage = c.dmxlimit = c.precision = 255;
             c.offsets = {65535, 0, 65535, 0, 0, 0};
             e.artnet[1] = ArtnetConfig{15, 15};
             // The expected curve starts from defaultCurve(7), not the sample's curve, because
             // outputs and set points beyond the ones given fall back to the default curve.
             CurveConfig curve = DimmerConfig::defaultCurve(7);
             curve.values[0] = 1000;
             curve.values[1] = 0;
             curve.values[2] = 1000;
             curve.setpoints[0] = CurvePoint{255, 100};
             e.curves[7] = curve;
             SceneConfig &scene = e.scenes[9];
             scene.channels = QList<quint8>{255, 0, 255};
             // The three given levels are padded with zeros up to LevelCount.
             for (int l = 3; l < SceneConfig::LevelCount; ++l)
                 scene.channels.append(0);
             scene.intime = SceneTime{255, 59};
         }},
        {"smallest values of every field",
         [](QJsonObject &d) {
             d.insert("nosignalaction", 0);
             // -0.0 counts as the whole number 0 and is accepted.
             d.insert("nosignalscene", -0.0);
             editElement(d, "channels", 0, [](QJsonObject &c) {
                 c = QJsonObject{{"merge", 0},      {"curve", 0},
                                 {"preheat", 0},    {"maxcurrent", 0},
                                 {"maxvoltage", 0}, {"dmxlimit", 0},
                                 {"precision", 0},  {"offsets", QJsonArray{0, 0, 0, 0, 0, 0}}};
             });
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             e.nosignalaction = 0;
             e.nosignalscene = 0;
             ChannelConfig zero;
             zero.merge = zero.curve = 0;
             zero.offsets = {0, 0, 0, 0, 0, 0};
             zero.maxcurrent = zero.maxvoltage = zero.dmxlimit = zero.precision = 0;
             e.channels[0] = zero;
         }},
        {"odd values beyond the fixed counts ignored",
         [](QJsonObject &d) {
             // Each appended value would be out of range (merge 99, port -1, level 1000), but it
             // lies beyond the fixed count of its array, so it is never checked and the read
             // succeeds unchanged.
             editArray(d, "channels", [](QJsonArray &a) { a.append(QJsonObject{{"merge", 99}}); });
             editArray(d, "artnet", [](QJsonArray &a) { a.append(QJsonObject{{"port", -1}}); });
             editElement(d, "scenes", 0, [](QJsonObject &s) {
                 QJsonArray levels = s.value("channels").toArray();
                 levels.append(1000);
                 s.insert("channels", levels);
             });
         },
         nothing},
        {"addresses that are no address",
         [](QJsonObject &d) {
             // Address text that does not parse as an address (empty text, a word, a number) is
             // read as a null QHostAddress instead of being refused.
             d.insert("address", QString());
             d.insert("ip", QStringLiteral("bogus"));
             d.insert("gateway", 17);
         },
         [](DimmerConfig &e, const DimmerConfig &) {
             e.address = QHostAddress();
             e.ip = QHostAddress();
             e.gateway = QHostAddress();
         }},
    };
}

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void documentLayout();
    void nullAddressIsEmptyText();
    void writtenTime_data();
    void writtenTime();
    void readTime_data();
    void readTime();
    void refused_data();
    void refused();
    void acceptedVersion_data();
    void acceptedVersion();
    void partialContent_data();
    void partialContent();
};

void TestConfigFile::roundTrip()
{
    // On success, fromJson leaves the error string exactly as it was.
    const DimmerConfig sample = sampleConfig();
    DimmerConfig read;
    QString error = QStringLiteral("untouched");
    QVERIFY(read.fromJson(sample.toJson(), error));
    QCOMPARE(error, QStringLiteral("untouched"));

    DimmerConfig expected = sample;
    // reserved is not written to the file, so the read record keeps the default reserved bytes;
    // everything else must match the sample.
    expected.reserved = DimmerConfig().reserved; // not stored in the file
    QVERIFY(read == expected);
    // Writing the read record again must give byte-identical text.
    QCOMPARE(read.toJson(), sample.toJson());
}

void TestConfigFile::documentLayout()
{
    // The default record is written with four-space indentation, members in alphabetical key
    // order, and arrays with one entry per line. The fragments check the start, sample sections
    // and the end.
    const QByteArray text = DimmerConfig().toJson();
    QVERIFY(text.startsWith("{\n"
                            "    \"address\": \"127.0.0.1\",\n"
                            "    \"admin\": \"5937\",\n"
                            "    \"artnet\": [\n"
                            "        {\n"
                            "            \"port\": 0,\n"
                            "            \"subnet\": 0\n"
                            "        },\n"
                            "        {\n"
                            "            \"port\": 1,\n"));
    QVERIFY(text.contains("\n    \"channels\": [\n"
                          "        {\n"
                          "            \"curve\": 1,\n"
                          "            \"dmxlimit\": 255,\n"
                          "            \"maxcurrent\": 16,\n"
                          "            \"maxvoltage\": 100,\n"
                          "            \"merge\": 3,\n"
                          "            \"offsets\": [\n"
                          "                1,\n"));
    QVERIFY(text.contains("\n    \"drivertype\": \"ZQ707\",\n"
                          "    \"expert\": \"7152\",\n"
                          "    \"fancfg\": {\n"
                          "        \"max\": 60,\n"
                          "        \"min\": 30,\n"
                          "        \"mode\": 3\n"
                          "    },\n"
                          "    \"gateway\": \"2.0.0.1\",\n"
                          "    \"ip\": \"2.0.0.2\",\n"
                          "    \"lcdcfg\": {\n"
                          "        \"active\": false,\n"
                          "        \"saverMin\": 5,\n"
                          "        \"screen\": 0\n"
                          "    },\n"
                          "    \"name\": \"Zq707 dimmer\",\n"
                          "    \"netmask\": \"255.0.0.0\",\n"
                          "    \"nosignalaction\": 1,\n"
                          "    \"nosignalscene\": 1,\n"
                          "    \"passwords\": false,\n"
                          "    \"programscenes\": [\n"
                          "        0\n"
                          "    ],\n"
                          "    \"scenes\": [\n"
                          "        {\n"
                          "            \"channels\": [\n"
                          "                0,\n"));
    QVERIFY(text.contains("            ],\n"
                          "            \"durtime\": \"000000\",\n"
                          "            \"intime\": \"000000\"\n"
                          "        },\n"));
    QVERIFY(text.endsWith("    \"user\": \"8264\",\n"
                          "    \"version\": 0\n"
                          "}\n"));

    // Exactly 20 top-level keys, in sorted order; reserved is among the record's fields but not in
    // this list.
    const QJsonObject doc = documentOf(DimmerConfig());
    QCOMPARE(
        doc.keys(),
        QStringList({"address",    "admin",         "artnet",  "channels",       "curves",
                     "drivertype", "expert",        "fancfg",  "gateway",        "ip",
                     "lcdcfg",     "name",          "netmask", "nosignalaction", "nosignalscene",
                     "passwords",  "programscenes", "scenes",  "user",           "version"}));
    QCOMPARE(doc.value("channels").toArray().size(), 24);
    QCOMPARE(doc.value("scenes").toArray().size(), 128);
    // Curve 2's default ends with output 999 at input 255 and set point 12 at x 255, y 99.
    const QJsonObject curve = doc.value("curves").toArray().at(2).toObject();
    QCOMPARE(curve.keys(), QStringList({"setpoints", "values"}));
    QCOMPARE(curve.value("values").toArray().size(), 256);
    QCOMPARE(curve.value("values").toArray().at(255).toInt(), 999);
    QCOMPARE(curve.value("setpoints").toArray().at(12).toObject(),
             QJsonObject({{"x", 255}, {"y", 99}}));
}

// A null address is written as empty text and read back as a null address, so the whole record
// survives the round trip.
void TestConfigFile::nullAddressIsEmptyText()
{
    DimmerConfig c;
    c.address = QHostAddress();
    c.gateway = QHostAddress();
    const QJsonObject doc = documentOf(c);
    QCOMPARE(doc.value("address"), QJsonValue(QString()));
    QCOMPARE(doc.value("gateway"), QJsonValue(QString()));

    DimmerConfig read;
    QString error;
    QVERIFY(read.fromJson(c.toJson(), error));
    QVERIFY(read.address.isNull());
    QVERIFY(read == c);
}

// Times are written as HHMMSS, with the minutes split into hours: 90 min 5 s gives 01 30 05, and
// the largest, 255 min 59 s, gives 04 15 59. A seconds value of 60 or more gives empty text.
void TestConfigFile::writtenTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << 0 << "000000";
    QTest::newRow("90 min 5 s") << 90 << 5 << "013005";
    QTest::newRow("75 min 30 s") << 75 << 30 << "011530";
    QTest::newRow("largest") << 255 << 59 << "041559";
    QTest::newRow("60 seconds") << 3 << 60 << "";
    QTest::newRow("255 seconds") << 0 << 255 << "";
}

void TestConfigFile::writtenTime()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    DimmerConfig c;
    // intime is set on scene 1 and durtime on scene 2, so each member's text is checked
    // separately; the durtime of scene 1 must stay "000000".
    c.scenes[1].intime = SceneTime{quint8(minutes), quint8(seconds)};
    c.scenes[2].durtime = SceneTime{quint8(minutes), quint8(seconds)};
    const QJsonArray scenes = documentOf(c).value("scenes").toArray();
    QCOMPARE(scenes.at(1).toObject().value("intime").toString(), text);
    QCOMPARE(scenes.at(2).toObject().value("durtime").toString(), text);
    QCOMPARE(scenes.at(1).toObject().value("durtime").toString(), QStringLiteral("000000"));
}

// Only six digits with minutes and seconds below 60 are parsed. Anything else reads as 0:00
// instead of refusing the file: empty text, letters, a field of 60, five digits, colons, or a JSON
// number.
void TestConfigFile::readTime_data()
{
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::newRow("013005") << QJsonValue("013005") << 90 << 5;
    QTest::newRow("041559") << QJsonValue("041559") << 255 << 59;
    QTest::newRow("empty") << QJsonValue("") << 0 << 0;
    QTest::newRow("letters") << QJsonValue("ab1200") << 0 << 0;
    QTest::newRow("minute 60") << QJsonValue("006000") << 0 << 0;
    QTest::newRow("second 60") << QJsonValue("000060") << 0 << 0;
    QTest::newRow("five digits") << QJsonValue("13005") << 0 << 0;
    QTest::newRow("with colons") << QJsonValue("01:30:05") << 0 << 0;
    QTest::newRow("number") << QJsonValue(13005) << 0 << 0;
}

void TestConfigFile::readTime()
{
    QFETCH(QJsonValue, text);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    DimmerConfig source;
    // The source scene holds 9:09, so a result of 0:00 cannot come from a value that was simply
    // kept.
    source.scenes[7].intime = SceneTime{9, 9};
    source.scenes[7].durtime = SceneTime{9, 9};
    QJsonObject doc = documentOf(source);
    editElement(doc, "scenes", 7, [&](QJsonObject &s) {
        s.insert("intime", text);
        s.insert("durtime", text);
    });
    DimmerConfig read;
    QString error;
    QVERIFY(read.fromJson(bytesOf(doc), error));
    const SceneTime expected{quint8(minutes), quint8(seconds)};
    QCOMPARE(read.scenes[7].intime, expected);
    QCOMPARE(read.scenes[7].durtime, expected);
}

void TestConfigFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // Every row is a valid default document with one change, so the error seen is caused by that
    // change alone.
    const QJsonObject valid = documentOf(DimmerConfig());
    const auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject doc = valid;
        doc.insert(key, value);
        return bytesOf(doc);
    };
    const QString missing = QStringLiteral("Missing config section.");

    // An empty or scalar text never parses to a document here, so the
    // parser's own text is what the user sees.
    QTest::newRow("empty") << QByteArray() << "illegal value";
    // Whitespace and bare scalars also fail to parse, and the message is the parser's error text.
    QTest::newRow("whitespace") << QByteArray(" \n") << "illegal value";
    QTest::newRow("scalar") << QByteArray("42") << "illegal value";
    QTest::newRow("bare word") << QByteArray("{\"drivertype\": ZQ707}") << "illegal number";
    QTest::newRow("missing colon") << QByteArray("{\"drivertype\" 1}") << "missing name separator";
    QTest::newRow("unterminated") << QByteArray("{") << "unterminated object";
    // A top-level array parses, but it has no config members, so it reports a missing section, as
    // an empty object does.
    QTest::newRow("top-level array") << QByteArray("[1, 2]") << missing;
    QTest::newRow("empty object") << QByteArray("{}") << missing;
    // Removing any one of these 19 keys must give the missing-section message; scenes is not among
    // them.
    const QStringList required{
        "drivertype",    "version",        "name",          "address", "ip",
        "netmask",       "gateway",        "passwords",     "admin",   "expert",
        "user",          "nosignalaction", "nosignalscene", "fancfg",  "lcdcfg",
        "programscenes", "channels",       "artnet",        "curves"};
    for (const QString &key : required) {
        QJsonObject doc = valid;
        doc.remove(key);
        QTest::addRow("without %s", qPrintable(key)) << bytesOf(doc) << missing;
    }
    {
        // With curves missing and a wrong drivertype both present, the missing section is
        // reported, so presence is checked before the type.
        QJsonObject doc = valid;
        doc.remove("curves");
        doc.insert("drivertype", QStringLiteral("ZQ909"));
        QTest::newRow("presence before type") << bytesOf(doc) << missing;
    }
    // drivertype must be the exact text "ZQ707": other text, other case, or a number is refused as
    // "No dimmer config".
    QTest::newRow("ZQ909") << with("drivertype", QStringLiteral("ZQ909")) << "No dimmer config";
    QTest::newRow("type lower case")
        << with("drivertype", QStringLiteral("zq707")) << "No dimmer config";
    QTest::newRow("type number") << with("drivertype", 707) << "No dimmer config";
    const QString version = QStringLiteral("Different version of config file");
    // The numbers 1, 2.3 and -0.5 are refused, while acceptedVersion accepts 0, 0.9 and
    // non-numbers.
    QTest::newRow("version 1") << with("version", 1) << version;
    QTest::newRow("version 2.3") << with("version", 2.3) << version;
    QTest::newRow("version -0.5") << with("version", -0.5) << version;

    // Numbers that do not fit their field: refused, never cut to its width.
    const auto edited = [&](const std::function<void(QJsonObject &)> &edit) {
        QJsonObject doc = valid;
        edit(doc);
        return bytesOf(doc);
    };
    // Sets one member of one element of a top-level array, e.g. channels[2].maxcurrent.
    const auto inElement = [&](const char *key, int index, const char *member,
                               const QJsonValue &value) {
        return edited([=](QJsonObject &d) {
            editElement(d, key, index, [=](QJsonObject &e) { e.insert(member, value); });
        });
    };
    // Replaces one entry of an array member inside one element, e.g. scenes[3].channels[5].
    const auto inArray = [&](const char *key, int index, const char *member, int position,
                             const QJsonValue &value) {
        return edited([=](QJsonObject &d) {
            editElement(d, key, index, [=](QJsonObject &e) {
                QJsonArray array = e.value(member).toArray();
                array[position] = value;
                e.insert(member, array);
            });
        });
    };
    // The message names the path with its indices, then the value and the inclusive range.
    QTest::newRow("scene level -1") << inArray("scenes", 3, "channels", 5, -1)
                                    << "scenes[3].channels[5]: -1 is out of range 0..255";
    QTest::newRow("scene level 256") << inArray("scenes", 127, "channels", 23, 256)
                                     << "scenes[127].channels[23]: 256 is out of range 0..255";
    // A fraction is reported as not a whole number instead of being rounded into range.
    QTest::newRow("scene level 1.5") << inArray("scenes", 3, "channels", 5, 1.5)
                                     << "scenes[3].channels[5]: 1.5 is not a whole number";
    QTest::newRow("offset 70000") << inArray("channels", 0, "offsets", 0, 70000)
                                  << "channels[0].offsets[0]: 70000 is out of range 0..65535";
    QTest::newRow("offset -1") << inArray("channels", 23, "offsets", 5, -1)
                               << "channels[23].offsets[5]: -1 is out of range 0..65535";
    // 1e300 has no fraction, so it fails the range check and is printed as 1e+300.
    QTest::newRow("maxcurrent 1e300") << inElement("channels", 2, "maxcurrent", 1e300)
                                      << "channels[2].maxcurrent: 1e+300 is out of range 0..255";
    // -1e-300 is a fraction, so it fails the whole-number check before any range check.
    QTest::newRow("maxvoltage -1e-300") << inElement("channels", 2, "maxvoltage", -1e-300)
                                        << "channels[2].maxvoltage: -1e-300 is not a whole number";
    QTest::newRow("dmxlimit 256") << inElement("channels", 1, "dmxlimit", 256)
                                  << "channels[1].dmxlimit: 256 is out of range 0..255";
    QTest::newRow("precision -1") << inElement("channels", 1, "precision", -1)
                                  << "channels[1].precision: -1 is out of range 0..255";
    // A channel's curve must be 0..9, one of the ten curves.
    QTest::newRow("channel curve 200")
        << inElement("channels", 4, "curve", 200) << "channels[4].curve: 200 is out of range 0..9";
    QTest::newRow("channel curve 10")
        << inElement("channels", 4, "curve", 10) << "channels[4].curve: 10 is out of range 0..9";
    QTest::newRow("merge 17") << inElement("channels", 0, "merge", 17)
                              << "channels[0].merge: 17 is out of range 0..16";
    QTest::newRow("preheat 10") << inElement("channels", 0, "preheat", 10)
                                << "channels[0].preheat: 10 is out of range 0..9";
    // Times are compared as text against 000000..041559: 090000 and 041600 exceed it, though
    // 041600 is only one second past the largest.
    QTest::newRow("scene time 090000") << inElement("scenes", 3, "intime", "090000")
                                       << "scenes[3].intime: 090000 is out of range 000000..041559";
    QTest::newRow("scene time 041600")
        << inElement("scenes", 0, "durtime", "041600")
        << "scenes[0].durtime: 041600 is out of range 000000..041559";
    QTest::newRow("scene time 235959")
        << inElement("scenes", 0, "durtime", "235959")
        << "scenes[0].durtime: 235959 is out of range 000000..041559";
    QTest::newRow("nosignalaction 6")
        << with("nosignalaction", 6) << "nosignalaction: 6 is out of range 0..5";
    QTest::newRow("nosignalaction 3.5")
        << with("nosignalaction", 3.5) << "nosignalaction: 3.5 is not a whole number";
    QTest::newRow("nosignalscene 300")
        << with("nosignalscene", 300) << "nosignalscene: 300 is out of range 0..255";
    QTest::newRow("fan min 256") << with("fancfg",
                                         QJsonObject{{"mode", 3}, {"min", 256}, {"max", 60}})
                                 << "fancfg.min: 256 is out of range 0..255";
    QTest::newRow("screen 1000") << with("lcdcfg", QJsonObject{{"active", true},
                                                               {"saverMin", 5},
                                                               {"screen", 1000}})
                                 << "lcdcfg.screen: 1000 is out of range 0..255";
    QTest::newRow("saverMin -5") << with("lcdcfg", QJsonObject{{"active", true},
                                                               {"saverMin", -5},
                                                               {"screen", 0}})
                                 << "lcdcfg.saverMin: -5 is out of range 0..255";
    // Program steps refer to scenes 0..127.
    QTest::newRow("program scene 128") << with("programscenes", QJsonArray{0, 128})
                                       << "programscenes[1]: 128 is out of range 0..127";
    QTest::newRow("program scene 255")
        << with("programscenes", QJsonArray{255}) << "programscenes[0]: 255 is out of range 0..127";
    QTest::newRow("artnet port 16")
        << inElement("artnet", 2, "port", 16) << "artnet[2].port: 16 is out of range 0..15";
    QTest::newRow("artnet subnet 255")
        << inElement("artnet", 0, "subnet", 255) << "artnet[0].subnet: 255 is out of range 0..15";
    // Curve outputs must be 0..1000, although a value such as 65536 would fit a wider field.
    QTest::newRow("curve value 1001") << inArray("curves", 3, "values", 10, 1001)
                                      << "curves[3].values[10]: 1001 is out of range 0..1000";
    QTest::newRow("curve value 65536") << inArray("curves", 9, "values", 255, 65536)
                                       << "curves[9].values[255]: 65536 is out of range 0..1000";
    QTest::newRow("set point y 101")
        << inArray("curves", 6, "setpoints", 2, QJsonObject{{"x", 20}, {"y", 101}})
        << "curves[6].setpoints[2].y: 101 is out of range 0..100";
    // Set point members are checked one by one: y against 0..100 and x against 0..255.
    QTest::newRow("set point x 256")
        << inArray("curves", 6, "setpoints", 12, QJsonObject{{"x", 256}, {"y", 100}})
        << "curves[6].setpoints[12].x: 256 is out of range 0..255";
    // Both values are bad, but only the first one in reading order is named: nosignalaction comes
    // before nosignalscene, whatever order they were inserted in.
    QTest::newRow("first error named") << edited([](QJsonObject &d) {
        d.insert("nosignalscene", 999);
        d.insert("nosignalaction", 9);
    }) << "nosignalaction: 9 is out of range 0..5";

    // Shorthand address forms would send the dimmer somewhere else.
    const QString notAddress = QStringLiteral("is not an IPv4 address of four numbers 0..255");
    // Only four decimal numbers 0..255 joined by dots are accepted. Short forms, a single number,
    // leading zeros, IPv6 text and surrounding blanks are all refused.
    QTest::newRow("ip 192.168.1") << with("ip", "192.168.1") << "ip: \"192.168.1\" " + notAddress;
    QTest::newRow("netmask one number")
        << with("netmask", "4294967040") << "netmask: \"4294967040\" " + notAddress;
    QTest::newRow("gateway leading zero")
        << with("gateway", "010.0.0.1") << "gateway: \"010.0.0.1\" " + notAddress;
    QTest::newRow("address 127.1")
        << with("address", "127.1") << "address: \"127.1\" " + notAddress;
    QTest::newRow("ip IPv6") << with("ip", "::1") << "ip: \"::1\" " + notAddress;
    QTest::newRow("ip with blank") << with("ip", " 10.0.0.1") << "ip: \" 10.0.0.1\" " + notAddress;
}

void TestConfigFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // The target starts as the sample, and a refused read must leave it equal to the sample, so
    // nothing is applied before the error is found.
    DimmerConfig target = sampleConfig();
    QString message;
    QVERIFY(!target.fromJson(bytes, message));
    QCOMPARE(message, error);
    QVERIFY(target == sampleConfig());
}

// Version values that fromJson accepts: 0, a fraction below 1, and values that are not numbers.
void TestConfigFile::acceptedVersion_data()
{
    QTest::addColumn<QJsonValue>("version");
    QTest::newRow("0") << QJsonValue(0);
    QTest::newRow("0.9") << QJsonValue(0.9);
    QTest::newRow("text") << QJsonValue(QStringLiteral("2.3.5"));
    QTest::newRow("null") << QJsonValue();
    QTest::newRow("bool") << QJsonValue(true);
}

void TestConfigFile::acceptedVersion()
{
    QFETCH(QJsonValue, version);
    const DimmerConfig sample = sampleConfig();
    QJsonObject doc = documentOf(sample);
    doc.insert("version", version);
    DimmerConfig read;
    QString error;
    // The name is checked to show the rest of the document was read, and the error string stays
    // null on success.
    QVERIFY(read.fromJson(bytesOf(doc), error));
    QCOMPARE(read.name, sample.name);
    QVERIFY(error.isNull());
}

void TestConfigFile::partialContent_data()
{
    // Rows carry only an index, because each case holds std::function members; partialContent
    // builds readCases() again and picks the case by that index.
    QTest::addColumn<int>("index");
    const QList<ReadCase> cases = readCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

void TestConfigFile::partialContent()
{
    QFETCH(int, index);
    const ReadCase readCase = readCases().at(index);
    const DimmerConfig sample = sampleConfig();

    QJsonObject doc = documentOf(sample);
    readCase.editDocument(doc);

    // Neither the sample nor a new record, so that kept values show where they came from.
    DimmerConfig target;
    // These values differ from both the sample and a new record, so a field that keeps the
    // target's value can be told apart from one that was read or reset.
    for (ChannelConfig &ch : target.channels)
        ch.maxvoltage = 77;
    for (SceneConfig &scene : target.scenes)
        scene.intime = SceneTime{3, 3};
    for (ArtnetConfig &input : target.artnet)
        input.subnet = 9;
    for (CurveConfig &curve : target.curves)
        curve.values[0] = 555;
    // The file does not carry reserved, so a successful read must keep the target's bytes; the
    // expected record copies them.
    target.reserved = {4, 5, 6};
    DimmerConfig expected = sample;
    expected.reserved = target.reserved;
    readCase.expect(expected, target);

    // The read goes into a copy, so target stays as it was for the expect callback to refer to.
    DimmerConfig read = target;
    QString error;
    QVERIFY2(read.fromJson(bytesOf(doc), error), qPrintable(error));

    // The read record keeps its fixed sizes (24 channels, 3 Art-Net entries, 10 curves, 128
    // scenes) whatever the document's arrays hold.
    QCOMPARE(read.channels.size(), 24);
    QCOMPARE(read.artnet.size(), 3);
    QCOMPARE(read.curves.size(), 10);
    QCOMPARE(read.scenes.size(), 128);
    // Element-by-element checks name the first element that differs, before the whole-record check
    // at the end.
    for (int i = 0; i < 24; ++i) {
        QCOMPARE(read.channels[i].offsets.size(), 6);
        QCOMPARE(read.channels[i], expected.channels[i]);
    }
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(read.curves[k].values.size(), 256);
        QCOMPARE(read.curves[k].setpoints.size(), 13);
        QCOMPARE(read.curves[k], expected.curves[k]);
    }
    for (int s = 0; s < 128; ++s) {
        QCOMPARE(read.scenes[s].channels.size(), 24);
        QCOMPARE(read.scenes[s], expected.scenes[s]);
    }
    QCOMPARE(read.programscenes, expected.programscenes);
    QVERIFY(read == expected);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
