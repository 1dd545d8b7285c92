/*
 * Checks what a default-constructed DimmerConfig holds, the ten curves that defaultCurve builds,
 * the index checks in setScene, copy semantics, and that operator== and operator!= see each field.
 * It also checks the name-to-value maps for merge modes and resume screens, and the meta-type
 * registration that lets a record travel in a QVariant. Each slot makes its own fresh records, so
 * slots share no state and their order does not matter. Data-driven slots pair with a _data
 * function that QTest runs first to fill the rows QFETCH reads.
 */
#include "dimmerconfig.h"

#include <QMetaType>
#include <QVariant>
#include <QtTest>

#include <functional>

class TestDimmerConfig : public QObject
{
    Q_OBJECT

private slots:
    void newRecordDefaults();
    void newRecordChannels();
    void defaultCurveValues_data();
    void defaultCurveValues();
    void defaultCurveSetpoints_data();
    void defaultCurveSetpoints();
    void userCurvesAreLinear();
    void setScene_data();
    void setScene();
    void copiesAreIndependent();
    void equalityCoversEveryField();
    void mergeModeNames();
    void resumeScreenNames();
    void metaTypeRegistered();
};

void TestDimmerConfig::newRecordDefaults()
{
    const DimmerConfig c;
    // address and ip are separate fields with different defaults, and equalityCoversEveryField
    // edits each of them on its own.
    QCOMPARE(c.address, QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(c.name, QStringLiteral("Zq707 dimmer"));
    QCOMPARE(c.passwords, false);
    QCOMPARE(c.admin, QStringLiteral("5937"));
    QCOMPARE(c.expert, QStringLiteral("7152"));
    QCOMPARE(c.user, QStringLiteral("8264"));
    QCOMPARE(c.reserved, QList<quint8>({0, 0, 0}));
    QCOMPARE(c.ip, QHostAddress(QStringLiteral("2.0.0.2")));
    QCOMPARE(c.netmask, QHostAddress(QStringLiteral("255.0.0.0")));
    QCOMPARE(c.gateway, QHostAddress(QStringLiteral("2.0.0.1")));
    QCOMPARE(int(c.fancfg.mode), 3);
    QCOMPARE(int(c.fancfg.min), 30);
    QCOMPARE(int(c.fancfg.max), 60);
    QCOMPARE(c.lcdcfg.active, false);
    QCOMPARE(int(c.lcdcfg.saverMin), 5);
    QCOMPARE(c.lcdcfg.screen, int(LcdConfig::Start));
    // The program of a new record is not empty: it holds one step, scene 0.
    QCOMPARE(c.programscenes, QList<quint8>({0}));
    QCOMPARE(int(c.nosignalaction), 1);
    QCOMPARE(int(c.nosignalscene), 1);

    // Each Art-Net input defaults to subnet 0 with port equal to its index (0, 1, 2), so no two
    // inputs start on the same subnet and port.
    QCOMPARE(c.artnet.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(int(c.artnet[i].subnet), 0);
        QCOMPARE(int(c.artnet[i].port), i);
    }

    // All 128 scenes must equal a default SceneConfig: 24 zero levels and default in and duration
    // times.
    QCOMPARE(c.scenes.size(), 128);
    SceneConfig blank;
    QCOMPARE(blank.channels, QVector<quint8>(24, 0).toList());
    QCOMPARE(blank.intime, SceneTime());
    QCOMPARE(blank.durtime, SceneTime());
    for (const SceneConfig &scene : c.scenes)
        QCOMPARE(scene, blank);

    QCOMPARE(c.curves.size(), 10);
    // Curve slot k holds exactly defaultCurve(k), so the values checked in defaultCurveValues are
    // what a new record carries.
    for (int k = 0; k < 10; ++k)
        QCOMPARE(c.curves[k], DimmerConfig::defaultCurve(k));
}

void TestDimmerConfig::newRecordChannels()
{
    const DimmerConfig c;
    QCOMPARE(c.channels.size(), 24);
    for (int i = 0; i < 24; ++i) {
        const ChannelConfig &ch = c.channels[i];
        // Patch numbers are 1-based: index i gets i + 1 in all six inputs, so index 16 gets 17,
        // which is checked again below.
        const quint16 own = quint16(i + 1);
        QCOMPARE(ch.offsets, QList<quint16>({own, own, own, own, own, own}));
        QCOMPARE(ch.merge, int(ChannelConfig::MERGE_DMX1));
        QCOMPARE(ch.curve, int(ChannelConfig::CurveLinear));
        QCOMPARE(ch.preheat, 0);
        QCOMPARE(int(ch.maxcurrent), 16);
        QCOMPARE(int(ch.maxvoltage), 100);
        QCOMPARE(int(ch.dmxlimit), 255);
        QCOMPARE(int(ch.precision), 0);
    }
    QCOMPARE(c.channels[16].offsets, QList<quint16>({17, 17, 17, 17, 17, 17}));
}

void TestDimmerConfig::defaultCurveValues_data()
{
    // Types 0 to 4 are the five built-in shapes named in the rows. Values span 0..1000 over levels
    // 0..255.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("value");

    QTest::newRow("log 0") << 0 << 0 << 0;
    QTest::newRow("log 128") << 0 << 128 << 877;
    QTest::newRow("log 255") << 0 << 255 << 1000;
    QTest::newRow("linear 0") << 1 << 0 << 0;
    // 501 matches 128 * 1000 / 255 = 501.96 cut to an integer. Reversed 128 below gives 1000 - 501
    // = 499.
    QTest::newRow("linear 128") << 1 << 128 << 501;
    QTest::newRow("linear 255") << 1 << 255 << 1000;
    QTest::newRow("exp 128") << 2 << 128 << 125;
    QTest::newRow("exp 255") << 2 << 255 << 999;
    // On/off switches between 127 and 128: levels below that give 0, and from 128 up give the full
    // 1000.
    QTest::newRow("onoff 127") << 3 << 127 << 0;
    QTest::newRow("onoff 128") << 3 << 128 << 1000;
    QTest::newRow("reversed 0") << 4 << 0 << 1000;
    QTest::newRow("reversed 128") << 4 << 128 << 499;
    QTest::newRow("reversed 255") << 4 << 255 << 0;
    // An unknown type such as 42 falls back to the linear curve instead of failing.
    QTest::newRow("unknown type is linear") << 42 << 128 << 501;
}

void TestDimmerConfig::defaultCurveValues()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, value);
    const CurveConfig curve = DimmerConfig::defaultCurve(type);
    QCOMPARE(curve.values.size(), 256);
    QCOMPARE(int(curve.values[level]), value);
}

void TestDimmerConfig::defaultCurveSetpoints_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("ys");

    // Setpoint y values are on a 0..100 scale. Linear climbs by 9 per point to 90, then ends at
    // 100.
    const QList<int> linear{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100};
    QTest::newRow("logarythmic") << 0
                                 << QList<int>{0, 24, 45, 61, 74, 83, 90, 95, 98, 99, 100, 100};
    QTest::newRow("linear") << 1 << linear;
    QTest::newRow("exponential") << 2 << QList<int>{0, 0, 0, 1, 4, 9, 16, 25, 38, 54, 74, 99};
    QTest::newRow("onoff") << 3 << QList<int>{0, 0, 0, 0, 0, 0, 100, 100, 100, 100, 100, 100};
    QTest::newRow("reversed") << 4 << QList<int>{100, 91, 82, 73, 64, 55, 45, 36, 27, 18, 9, 0};
    for (int t = 5; t <= 9; ++t)
        QTest::addRow("user %d", t) << t << linear;
}

void TestDimmerConfig::defaultCurveSetpoints()
{
    QFETCH(int, type);
    QFETCH(QList<int>, ys);
    // Every curve type puts its setpoints at these same twelve x positions; only y differs.
    const QList<int> xs{0, 23, 46, 69, 92, 115, 139, 162, 185, 208, 231, 255};

    const CurveConfig curve = DimmerConfig::defaultCurve(type);
    // There are 13 setpoints, and the thirteenth repeats the twelfth at x = 255, so only twelve
    // carry distinct points.
    QCOMPARE(curve.setpoints.size(), 13);
    for (int j = 0; j < 12; ++j) {
        QCOMPARE(int(curve.setpoints[j].x), xs[j]);
        QCOMPARE(int(curve.setpoints[j].y), ys[j]);
    }
    QCOMPARE(curve.setpoints[12], curve.setpoints[11]);
    QCOMPARE(int(curve.setpoints[12].x), 255);
}

void TestDimmerConfig::userCurvesAreLinear()
{
    // User curves 1 to 5 start as copies of the linear curve. The exponential check shows that
    // this comparison does tell different curves apart.
    for (int t = ChannelConfig::CurveUser1; t <= ChannelConfig::CurveUser5; ++t)
        QCOMPARE(DimmerConfig::defaultCurve(t), DimmerConfig::defaultCurve(1));
    QVERIFY(DimmerConfig::defaultCurve(2) != DimmerConfig::defaultCurve(1));
}

// Valid indices are 0..127. 128 and -1 must leave the record untouched rather than grow it or wrap
// around.
void TestDimmerConfig::setScene_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("applied");
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 127 << true;
    QTest::newRow("past the end") << 128 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestDimmerConfig::setScene()
{
    QFETCH(int, index);
    QFETCH(bool, applied);

    SceneConfig scene;
    scene.channels[0] = 200;
    scene.channels[23] = 7;
    scene.intime = SceneTime{75, 30};
    scene.durtime = SceneTime{1, 2};

    DimmerConfig c;
    c.setScene(index, scene);
    DimmerConfig expected;
    if (applied)
        expected.scenes[index] = scene;
    QCOMPARE(c.scenes.size(), 128);
    // Whole records are compared, so a refused index that resized scenes or touched any other
    // field also fails.
    QVERIFY(c == expected);
}

void TestDimmerConfig::copiesAreIndependent()
{
    DimmerConfig original;
    const DimmerConfig copy = original;
    DimmerConfig assigned;
    assigned = original;

    // Edits reach nested lists (scenes[3].channels, channels[2].offsets, curve values) and change
    // list sizes, so a copy that shared any of them would change too.
    original.scenes[3].channels[5] = 99;
    original.scenes.removeLast();
    original.channels[2].offsets[4] = 500;
    original.curves[1].values[10] = 1;
    original.programscenes.append(9);

    const DimmerConfig fresh;
    QVERIFY(copy == fresh);
    QVERIFY(assigned == fresh);
    QCOMPARE(copy.scenes.size(), 128);
    // Channel index 2 keeps its default patch number 3.
    QCOMPARE(copy.channels[2].offsets[4], quint16(3));
}

void TestDimmerConfig::equalityCoversEveryField()
{
    using Edit = std::function<void(DimmerConfig &)>;
    // Each edit changes exactly one field away from its default. If operator== skipped that field,
    // the edited record would still compare equal, and the failure message names the field.
    const QList<QPair<const char *, Edit>> edits{
        {"address", [](DimmerConfig &c) { c.address = QHostAddress(QStringLiteral("2.0.0.2")); }},
        {"name", [](DimmerConfig &c) { c.name += 'x'; }},
        {"passwords", [](DimmerConfig &c) { c.passwords = true; }},
        {"admin", [](DimmerConfig &c) { c.admin = QStringLiteral("1"); }},
        {"expert", [](DimmerConfig &c) { c.expert = QStringLiteral("1"); }},
        {"user", [](DimmerConfig &c) { c.user = QStringLiteral("1"); }},
        {"reserved", [](DimmerConfig &c) { c.reserved[2] = 1; }},
        {"ip", [](DimmerConfig &c) { c.ip = QHostAddress(QStringLiteral("2.0.0.3")); }},
        {"netmask",
         [](DimmerConfig &c) { c.netmask = QHostAddress(QStringLiteral("255.255.0.0")); }},
        {"gateway", [](DimmerConfig &c) { c.gateway = QHostAddress(QStringLiteral("2.0.0.9")); }},
        {"fan mode", [](DimmerConfig &c) { c.fancfg.mode = 1; }},
        {"fan min", [](DimmerConfig &c) { c.fancfg.min = 1; }},
        {"fan max", [](DimmerConfig &c) { c.fancfg.max = 1; }},
        {"scene level", [](DimmerConfig &c) { c.scenes[127].channels[23] = 1; }},
        {"scene intime", [](DimmerConfig &c) { c.scenes[5].intime.seconds = 1; }},
        {"scene durtime", [](DimmerConfig &c) { c.scenes[5].durtime.minutes = 1; }},
        {"lcd active", [](DimmerConfig &c) { c.lcdcfg.active = true; }},
        {"lcd saver", [](DimmerConfig &c) { c.lcdcfg.saverMin = 1; }},
        {"lcd screen", [](DimmerConfig &c) { c.lcdcfg.screen = LcdConfig::Menu; }},
        {"program", [](DimmerConfig &c) { c.programscenes.append(0); }},
        {"nosignalaction", [](DimmerConfig &c) { c.nosignalaction = 0; }},
        {"nosignalscene", [](DimmerConfig &c) { c.nosignalscene = 2; }},
        {"artnet subnet", [](DimmerConfig &c) { c.artnet[2].subnet = 1; }},
        {"artnet port", [](DimmerConfig &c) { c.artnet[0].port = 1; }},
        {"channel merge", [](DimmerConfig &c) { c.channels[23].merge = 0; }},
        {"channel curve", [](DimmerConfig &c) { c.channels[0].curve = 0; }},
        {"channel offsets", [](DimmerConfig &c) { c.channels[0].offsets[5] = 0; }},
        {"channel preheat", [](DimmerConfig &c) { c.channels[0].preheat = 1; }},
        {"channel maxcurrent", [](DimmerConfig &c) { c.channels[0].maxcurrent = 1; }},
        {"channel maxvoltage", [](DimmerConfig &c) { c.channels[0].maxvoltage = 1; }},
        {"channel dmxlimit", [](DimmerConfig &c) { c.channels[0].dmxlimit = 1; }},
        {"channel precision", [](DimmerConfig &c) { c.channels[0].precision = 1; }},
        {"curve value", [](DimmerConfig &c) { c.curves[9].values[255] = 0; }},
        {"curve setpoint", [](DimmerConfig &c) { c.curves[0].setpoints[3].y = 1; }},
    };
    const DimmerConfig fresh;
    // Two default records must compare equal, so any difference found below comes from the edit
    // alone.
    QVERIFY(fresh == DimmerConfig());
    for (const auto &edit : edits) {
        DimmerConfig c;
        edit.second(c);
        // Both operators are checked, so a != that is not the negation of == is caught too.
        QVERIFY2(c != fresh, edit.first);
        QVERIFY2(!(c == fresh), edit.first);
    }
}

void TestDimmerConfig::mergeModeNames()
{
    // No name maps to 8, and value 16 has a name. The check below also keeps the MERGE_ANALOG
    // value out of the map.
    const QMap<QString, int> expected{
        {"LAST", 0},
        {"HIGH", 1},
        {"ALWAYS ON", 2},
        {"DMX1", 3},
        {"DMX2", 4},
        {"UNIVERSE 1", 5},
        {"UNIVERSE 2", 6},
        {"UNIVERSE 3", 7},
        {"is DMX1/DMX2", 9},
        {"is DMX2/DMX1", 10},
        {"is DMX1/DMX2 CAPTURE", 11},
        {"is DMX2/DMX1 CAPTURE", 12},
        {"is DMX1/UNVRS 1", 13},
        {"is DMX1/UNVRS1 CAPT.", 14},
        {"is UNVRS 1/DMX1", 15},
        {"is UNVRS 1/DMX1 CAPT.", 16},
    };
    const QMap<QString, int> names = DimmerConfig::mergeModeNames();
    QCOMPARE(names.size(), 16);
    QVERIFY(!names.values().contains(ChannelConfig::MERGE_ANALOG));
    QCOMPARE(names, expected);
}

void TestDimmerConfig::resumeScreenNames()
{
    // Screen values are not contiguous (0, 2, 3, 8, 9, 21), so the map cannot be built from a
    // simple counter.
    const QMap<QString, int> expected{{"Info", 2},         {"Login", 3},    {"Menu", 9},
                                      {"Programming", 21}, {"Settings", 8}, {"Start", 0}};
    QCOMPARE(DimmerConfig::resumeScreenNames(), expected);
}

void TestDimmerConfig::metaTypeRegistered()
{
    // Called twice: a second registration must not fail or change the id found below.
    registerConfigMetaTypes();
    registerConfigMetaTypes();
    // Lookup by type name must give the same id as qMetaTypeId, so name-based and template-based
    // lookups agree.
    const int id = QMetaType::type("DimmerConfig");
    QVERIFY(id != QMetaType::UnknownType);
    QCOMPARE(id, qMetaTypeId<DimmerConfig>());

    DimmerConfig c;
    c.name = QStringLiteral("carried");
    // A round trip through QVariant must return a record equal to the one stored, including the
    // changed name.
    const QVariant v = QVariant::fromValue(c);
    QVERIFY(v.value<DimmerConfig>() == c);

    // keyToValue returns -1 for a key it cannot find, so these lines check both the key spellings
    // as declared and their values.
    const QMetaEnum merge = QMetaEnum::fromType<ChannelConfig::Merge>();
    QCOMPARE(merge.keyToValue("MERGE_UNIVERSEA_DMX1_SMOOTH"), 16);
    QCOMPARE(QMetaEnum::fromType<ChannelConfig::Preheat>().keyToValue("PrehaetL7"), 6);
}

QTEST_GUILESS_MAIN(TestDimmerConfig)
#include "tst_dimmerconfig.moc"
