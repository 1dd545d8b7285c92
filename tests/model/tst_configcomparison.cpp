// The comparison of two configurations: fixed expected lines for pairs of
// configurations, the payloads named for each difference, and the read-back
// comparison that must not see what a dimmer can not store.

#include "configcodec.h"
#include "configcomparison.h"
#include "dimmerconfig.h"

#include <QTranslator>
#include <QtTest>

#include <functional>

using Edit = std::function<void(DimmerConfig &)>;
// Registers the std::function type with the meta-type system, so that QTest::addColumn<Edit> and
// QFETCH can carry an edit as a value in a data row.
Q_DECLARE_METATYPE(Edit)

namespace {

// Starts from a default-constructed record and applies the edit. An empty Edit() leaves the record
// at its defaults, which is how a row says that one side is unchanged.
DimmerConfig edited(const Edit &edit)
{
    DimmerConfig config;
    if (edit)
        edit(config);
    return config;
}

// Gives every scene the same fade time, 0 minutes and the given seconds, so that the comparison
// meets one run that spans all 128 scenes.
void setAllFadeTimes(DimmerConfig &config, int seconds)
{
    for (SceneConfig &scene : config.scenes)
        scene.intime = SceneTime{0, quint8(seconds)};
}

// What a download gives back after `config` was sent whole: every payload
// through the codec, read into a record the way the connection does.
DimmerConfig readBack(const DimmerConfig &config)
{
    DimmerConfig back;
    // The general block is encoded and decoded whole; it is the only block that brings back the
    // name, passwords, addresses and channel settings.
    decodeGeneralBlock(encodeGeneralBlock(config), back);
    // The first byte of each scene block is dropped before the blocks are joined, so decodeScenes
    // sees one continuous run of scene bytes for all blocks.
    QByteArray scenes;
    for (const QByteArray &block : encodeSceneBlocks(config))
        scenes += block.mid(1);
    decodeScenes(scenes, back);
    // The program block goes back whole, while scene and curve blocks lose their first byte first.
    decodeProgramBlock(encodeProgramBlock(config), back);
    // Each curve is encoded on its own and decoded into slot k, so every curve index from 0 to
    // CurveCount − 1 passes through the codec.
    for (int k = 0; k < DimmerConfig::CurveCount; ++k)
        decodeCurveBlock(encodeCurveBlock(config, k).mid(1), k, back);
    return back;
}

} // namespace

class TestConfigComparison : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void parts_data();
    void parts();
    void readBackOfWhatADimmerCannotStore();
    void wireFieldsStillSeeRealChanges();
    void polishLines();
};

// Each row gives a before edit, an after edit, a mode (AllFields or WireFields, carried as an int)
// and the exact lines the comparison must produce, in order.
void TestConfigComparison::lines_data()
{
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Edit>("after");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");

    const int all = ConfigComparison::AllFields;
    const int wire = ConfigComparison::WireFields;

    // Two untouched records must give no lines at all, and lines() must report that case as empty.
    QTest::newRow("two new records") << Edit() << Edit() << all << QStringList();
    // The same three edits made in a different order give equal records, so the comparison depends
    // only on the resulting values.
    QTest::newRow("equal edited records") << Edit([](DimmerConfig &c) {
        c.name = "Stage left";
        c.channels[4].offsets[0] = 105;
        c.scenes[11].channels[2] = 255;
    }) << Edit([](DimmerConfig &c) {
        c.scenes[11].channels[2] = 255;
        c.channels[4].offsets[0] = 105;
        c.name = "Stage left";
    }) << all << QStringList();
    // The only difference is `address`, and the expected list is empty, so that member is not
    // compared, unlike `ip` in the "address change" row.
    QTest::newRow("only the entry's address differs")
        << Edit() << Edit([](DimmerConfig &c) { c.address = QHostAddress("192.168.0.20"); }) << all
        << QStringList();

    // One field on each page.
    QTest::newRow("name") << Edit() << Edit([](DimmerConfig &c) { c.name = "Stage left"; }) << all
                          << QStringList{"Devices: name \"Zq707 dimmer\" → \"Stage left\""};
    // Indices are shown one-based: channels[4] appears as "channel 5", whose default DMX1 address
    // is 5.
    QTest::newRow("channel patch")
        << Edit() << Edit([](DimmerConfig &c) { c.channels[4].offsets[0] = 105; }) << all
        << QStringList{"Channels, channel 5: DMX1 address 5 → 105"};
    // Level 255 is shown as 100 %, and scenes[11].channels[2] appears as "scene 12, channel 3".
    QTest::newRow("scene level") << Edit() << Edit([](DimmerConfig &c) {
        c.scenes[11].channels[2] = 255;
    }) << all << QStringList{"Programming, scene 12, channel 3: 0 % → 100 %"};
    QTest::newRow("address change")
        << Edit([](DimmerConfig &c) { c.ip = QHostAddress("192.168.0.20"); })
        << Edit([](DimmerConfig &c) { c.ip = QHostAddress("192.168.0.30"); }) << all
        << QStringList{"Settings: IP 192.168.0.20 → 192.168.0.30"};
    // curves[5] is named User1, and set point index 6 appears as "point 7"; its default Y is 54 %.
    QTest::newRow("user curve point")
        << Edit() << Edit([](DimmerConfig &c) { c.curves[5].setpoints[6].y = 80; }) << all
        << QStringList{"Settings, curve User1, point 7: Y 54 % → 80 %"};
    // Curve outputs are in tenths of a percent: 600 is shown as 60 %, and the default at that
    // input reads 50.1 %. Curve inputs keep their zero-based index, so values[128] appears as
    // "input 128", unlike set points and scenes.
    QTest::newRow("curve output") << Edit() << Edit([](DimmerConfig &c) {
        c.curves[6].values[128] = 600;
    }) << all << QStringList{"Settings, curve User2, input 128: output 50.1 % → 60 %"};

    // Runs of one change fold into one line.
    QTest::newRow("fade time of all scenes")
        << Edit([](DimmerConfig &c) { setAllFadeTimes(c, 2); })
        << Edit([](DimmerConfig &c) { setAllFadeTimes(c, 3); }) << all
        << QStringList{"Programming, scenes 1–128: fade time 00:02 → 00:03"};
    // A change that covers every level of every scene folds into a single line that carries both
    // the scene range and the channel range.
    QTest::newRow("levels of all scenes") << Edit() << Edit([](DimmerConfig &c) {
        for (SceneConfig &scene : c.scenes) {
            for (quint8 &level : scene.channels)
                level = 255;
        }
    }) << all << QStringList{"Programming, scenes 1–128, channels 1–24: 0 % → 100 %"};
    // Scenes 9 to 19 appear as "scenes 10–20". 128/255 rounds to 50.2 % and 1/255 to 0.4 %. The
    // lone change in scene 15 stays on its own line, because it concerns another channel.
    QTest::newRow("one channel of many scenes, another of one")
        << Edit() << Edit([](DimmerConfig &c) {
               for (int s = 9; s < 20; ++s)
                   c.scenes[s].channels[2] = 128;
               c.scenes[14].channels[6] = 1;
           })
        << all
        << QStringList{"Programming, scenes 10–20, channel 3: 0 % → 50.2 %",
                       "Programming, scene 15, channel 7: 0 % → 0.4 %"};
    // offsets[1] is the DMX2 address. Old addresses 1–24 and new addresses 101–124 both rise by
    // one per channel, so they fold into one line.
    QTest::newRow("patch numbered anew") << Edit() << Edit([](DimmerConfig &c) {
        for (int i = 0; i < 24; ++i)
            c.channels[i].offsets[1] = quint16(101 + i);
    }) << all << QStringList{"Channels, channels 1–24: DMX2 address 1–24 → 101–124"};
    // Channels 3–4 go from 3–4 to 511–512, so old and new both step by one and form one run.
    // Channels 5–6 all get 512, which breaks that step, so they form a second run with one new
    // value.
    QTest::newRow("patch series stopping at 512")
        << Edit() << Edit([](DimmerConfig &c) {
               const quint16 numbers[] = {511, 512, 512, 512};
               for (int i = 0; i < 4; ++i)
                   c.channels[2 + i].offsets[0] = numbers[i];
           })
        << all
        << QStringList{"Channels, channels 3–4: DMX1 address 3–4 → 511–512",
                       "Channels, channels 5–6: DMX1 address 5–6 → 512"};
    // Every channel moves from the default curve Linear to User3, which folds into one line for
    // channels 1–24.
    QTest::newRow("curve of every channel") << Edit() << Edit([](DimmerConfig &c) {
        for (ChannelConfig &channel : c.channels)
            channel.curve = ChannelConfig::CurveUser3;
    }) << all << QStringList{"Channels, channels 1–24: curve Linear → User3"};
    // Curve 0 is named Logarithmic. The old outputs at inputs 10–12 differ from one another, so
    // the old side is shown as its first and last value joined by "…", and the new side as its
    // single value 0 %.
    QTest::newRow("curve outputs in a run")
        << Edit() << Edit([](DimmerConfig &c) {
               for (int i = 10; i <= 12; ++i)
                   c.curves[0].values[i] = 0;
           })
        << all
        << QStringList{"Settings, curve Logarithmic, inputs 10–12: output 11.4 % … 13.5 % → 0 %"};

    // The words and order of the pages.
    QTest::newRow("one of each page, in page order")
        << Edit() << Edit([](DimmerConfig &c) {
               // The edits are made out of page order, yet the expected lines run through Devices,
               // Channels, Programming and Settings, with a fixed order inside each page. The
               // order of the lines comes from the comparison, not from the order of the edits.
               c.gateway = QHostAddress("10.0.0.1");
               // Program steps hold zero-based scene indices: compared with the default {0}, the
               // step count goes from 1 to 3, and each added step gets its own line, with 4 shown
               // as "scene 5".
               c.programscenes = {0, 4, 2};
               // Minutes above 59 carry into hours in the display: 75 minutes 30 seconds is shown
               // as 1:15:30.
               c.scenes[127].durtime = SceneTime{75, 30};
               c.channels[23].maxvoltage = 80;
               c.channels[1].merge = ChannelConfig::MERGE_DMX1_UNIVERSEA;
               c.channels[1].preheat = 3;
               c.name = "FOH";
               // The universe number shown is subnet × 16 + port + 1: the default entry (subnet 0,
               // port 1) gives 2, and subnet 2, port 5 gives 2·16 + 5 + 1 = 38. artnet[1] is
               // labelled "universe B".
               c.artnet[1] = ArtnetConfig{2, 5};
               c.fancfg.mode = 1;
               c.nosignalaction = 4;
               c.lcdcfg.screen = LcdConfig::Menu;
               c.passwords = true;
           })
        << all
        << QStringList{"Devices: name \"Zq707 dimmer\" → \"FOH\"",
                       "Channels, channel 2: merge DMX1 → is DMX1/UNVRS 1",
                       "Channels, channel 2: preheat OFF → Level 3",
                       "Channels, channel 24: power 100 % → 80 %",
                       "Programming, scene 128: duration 00:00 → 1:15:30",
                       "Programming, program: steps 1 → 3",
                       "Programming, program step 2: (none) → scene 5",
                       "Programming, program step 3: (none) → scene 3",
                       "Settings: fan mode PROPORTIONAL → ON",
                       "Settings: start screen Start → Menu",
                       "Settings: gateway 2.0.0.1 → 10.0.0.1",
                       "Settings: universe B 2 (subnet 0, port 1) → 38 (subnet 2, port 5)",
                       "Settings: use passwords off → on",
                       "Settings: no signal action OFF → SCENE"};
    // Steps 1–4 each move on by one scene and fold into one line, while the fifth step (9) is
    // unchanged and produces nothing.
    QTest::newRow("program steps moved on by one scene") << Edit([](DimmerConfig &c) {
        c.programscenes = {0, 1, 2, 3, 9};
    }) << Edit([](DimmerConfig &c) {
        c.programscenes = {1, 2, 3, 4, 9};
    }) << all << QStringList{"Programming, program steps 1–4: scenes 1–4 → scenes 2–5"};

    // Fields the wire does not carry as the record holds them.
    const Edit awkward = [](DimmerConfig &c) {
        c.admin = "0007";
        c.name = QString(40, 'n');
        c.curves[2].setpoints[3].y = 50;
    };
    // In WireFields mode the name is compared as cut short and the password as a number without
    // leading zeros. The set point change on curve 2 produces no line at all.
    QTest::newRow("what a dimmer keeps of awkward fields")
        << Edit() << awkward << wire
        << QStringList{"Devices: name \"Zq707 dimmer\" → \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\"",
                       "Settings: administrator password 5937 → 7"};
    // The same edit in AllFields mode shows the full name, the password text as written, and the
    // curve 2 point change named as Exponential point 4.
    QTest::newRow("the awkward fields as the record holds them")
        << Edit() << awkward << all
        << QStringList{"Devices: name \"Zq707 dimmer\" → \"" + QString(40, 'n') + "\"",
                       "Settings: administrator password 5937 → 0007",
                       "Settings, curve Exponential, point 4: Y 1 % → 50 %"};
}

// Builds both records from the row's edits and casts the int column back to
// ConfigComparison::Mode. It also checks that isEmpty() agrees with an empty line list.
void TestConfigComparison::lines()
{
    QFETCH(Edit, before);
    QFETCH(Edit, after);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);

    const ConfigComparison comparison(edited(before), edited(after), ConfigComparison::Mode(mode));
    QCOMPARE(comparison.lines(), expected);
    QCOMPARE(comparison.isEmpty(), expected.isEmpty());
}

// Each row edits a default record and lists, in order, the upload parts the comparison names.
void TestConfigComparison::parts_data()
{
    QTest::addColumn<Edit>("after");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing") << Edit() << QStringList();
    // A channel setting belongs to the general settings part, not to a part of its own.
    QTest::newRow("a channel") << Edit([](DimmerConfig &c) { c.channels[0].maxcurrent = 10; })
                               << QStringList{"general settings"};
    // Scenes go in blocks of 32: scenes[31] falls in block 1 (scenes 1–32) and scenes[32] in block
    // 2 (scenes 33–64).
    QTest::newRow("scenes of two blocks") << Edit([](DimmerConfig &c) {
        c.scenes[31].channels[0] = 9;
        c.scenes[32].channels[0] = 9;
    }) << QStringList{"scene block 1 (scenes 1–32)", "scene block 2 (scenes 33–64)"};
    // The parts come out as scene blocks, then program, then curves by index (curves[5] is User1,
    // curves[9] is User5), with general settings last, whatever order the edits were made in.
    QTest::newRow("all in upload order")
        << Edit([](DimmerConfig &c) {
               c.name = "x";
               c.curves[9].values[0] = 5;
               c.curves[5].values[0] = 5;
               c.programscenes.append(3);
               c.scenes[127].intime.seconds = 1;
           })
        << QStringList{"scene block 4 (scenes 97–128)", "program", "curve User1", "curve User5",
                       "general settings"};
}

// Compares against a default record and collects the display text of each part.
void TestConfigComparison::parts()
{
    QFETCH(Edit, after);
    QFETCH(QStringList, expected);

    QStringList names;
    for (const ConfigPart &part : ConfigComparison(DimmerConfig(), edited(after)).parts())
        names.append(part.text());
    QCOMPARE(names, expected);
}

void TestConfigComparison::readBackOfWhatADimmerCannotStore()
{
    // Everything a dimmer stores differently from the record, sent whole.
    DimmerConfig sent;
    // Each field below is set to something the codec cannot carry as written: a non-ASCII name
    // longer than the field, passwords with leading zeros, an empty password or one that is too
    // large, an IPv4-mapped IPv6 netmask, reserved bytes, merge and screen values above 255, and a
    // curve set point.
    sent.name = QString::fromUtf8("Bühne \u2192 links, a name longer than the field");
    sent.admin = "0042";
    sent.expert = "";
    sent.user = "70000";
    sent.netmask = QHostAddress("::ffff:255.255.0.0");
    sent.reserved = {1, 2, 3};
    sent.channels[3].merge = 256 + ChannelConfig::MERGE_HIGH;
    sent.lcdcfg.screen = 256 + LcdConfig::Info;
    sent.curves[1].setpoints[2] = CurvePoint{40, 40};

    const DimmerConfig back = readBack(sent);
    // AllFields must see the round trip change the record; otherwise the WireFields check below
    // would prove nothing.
    QVERIFY(!ConfigComparison(sent, back).isEmpty());
    const ConfigComparison wire(sent, back, ConfigComparison::WireFields);
    // WireFields must ignore every one of those losses. On failure the message lists the lines it
    // did report.
    QVERIFY2(wire.isEmpty(), qPrintable(wire.lines().join('\n')));
}

void TestConfigComparison::wireFieldsStillSeeRealChanges()
{
    DimmerConfig sent;
    // 77 is shown as 30.2 % (77/255). curves[8] is User4, and 900 tenths at input 255 is 90 %.
    sent.scenes[40].channels[23] = 77;
    sent.curves[8].values[255] = 900;
    DimmerConfig stored = readBack(sent);
    // The dimmer lost the second scene block and a curve.
    stored.scenes[40].channels[23] = 0;
    stored.curves[8] = DimmerConfig::defaultCurve(8);

    const ConfigComparison comparison(sent, stored, ConfigComparison::WireFields);
    QCOMPARE(comparison.lines(),
             QStringList({"Programming, scene 41, channel 24: 30.2 % → 0 %",
                          "Settings, curve User4, input 255: output 90 % → 100 %"}));
    QStringList parts;
    for (const ConfigPart &part : comparison.parts())
        parts.append(part.text());
    // Only the block and the curve that really differ are named, even in WireFields mode.
    QCOMPARE(parts, QStringList({"scene block 2 (scenes 33–64)", "curve User4"}));
}

// Checks the Polish text of lines and part names, when the build provides a compiled translation
// file through ZQ707_COMPARISON_QM.
void TestConfigComparison::polishLines()
{
#ifndef ZQ707_COMPARISON_QM
    QSKIP("built without the translation tools");
#else
    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(ZQ707_COMPARISON_QM)));
    // The translator must be installed before lines() and parts() run, because their text is built
    // at call time.
    QCoreApplication::installTranslator(&polish);
    DimmerConfig before;
    before.ip = QHostAddress("192.168.0.20");
    setAllFadeTimes(before, 2);
    DimmerConfig after = before;
    after.ip = QHostAddress("192.168.0.30");
    setAllFadeTimes(after, 3);
    // These edits cover four pages, and the field changes include one run (the fade times) and one
    // added program step.
    after.channels[4].offsets[0] = 105;
    after.channels[6].precision = 1;
    after.curves[5].setpoints[6].y = 80;
    after.programscenes = {0, 4};
    const QStringList lines = ConfigComparison(before, after).lines();
    QStringList parts;
    for (const ConfigPart &part : ConfigComparison(before, after).parts())
        parts.append(part.text());
    // The translator is removed once the text is gathered, so later tests see the untranslated
    // strings again.
    QCoreApplication::removeTranslator(&polish);

    QCOMPARE(lines, QStringList({
                        QString::fromUtf8("Kanały, kanał 5: adres DMX1 5 → 105"),
                        QString::fromUtf8("Kanały, kanał 7: podwójna precyzja wył. → wł."),
                        QString::fromUtf8("Programowanie, sceny 1–128: czas narastania "
                                          "00:02 → 00:03"),
                        QString::fromUtf8("Programowanie, program: kroki 1 → 2"),
                        QString::fromUtf8("Programowanie, krok programu 2: (brak) → scena 5"),
                        QString::fromUtf8("Ustawienia: IP 192.168.0.20 → 192.168.0.30"),
                        QString::fromUtf8("Ustawienia, krzywa Użytkownika 1, punkt 7: "
                                          "Y 54 % → 80 %"),
                    }));
    // Only the first part, scene block 1, and the last, general settings, are checked in Polish.
    QCOMPARE(parts.first(), QString::fromUtf8("blok scen 1 (sceny 1–32)"));
    QCOMPARE(parts.last(), QString::fromUtf8("ustawienia ogólne"));
#endif
}

// A GUI-less main still creates a QCoreApplication, which installTranslator in polishLines needs.
QTEST_GUILESS_MAIN(TestConfigComparison)
#include "tst_configcomparison.moc"
