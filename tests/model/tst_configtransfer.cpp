// What "Apply to other entries…" copies: each part changes its own fields
// of the target and nothing else; patch numbers and the network identity
// are part of no choice.

#include "configtransfer.h"

#include <QTest>

namespace {

// A source that differs from the factory settings in every field.
DimmerConfig source()
{
    // Starts from a default record and gives each group that `groups` builds a value the default
    // lacks, so a group copied from here shows up as a difference in the target.
    DimmerConfig c;
    c.name = QStringLiteral("Source");
    c.address = QHostAddress(QStringLiteral("10.9.0.1"));
    c.ip = QHostAddress(QStringLiteral("10.9.0.1"));
    c.netmask = QHostAddress(QStringLiteral("255.255.0.0"));
    c.gateway = QHostAddress(QStringLiteral("10.9.0.254"));
    c.passwords = true;
    c.admin = QStringLiteral("1111");
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        ChannelConfig &channel = c.channels[i];
        channel.merge = ChannelConfig::MERGE_HIGH;
        channel.curve = ChannelConfig::CurveOnOff;
        channel.preheat = ChannelConfig::PreheatL5;
        channel.maxcurrent = 5;
        channel.maxvoltage = 80;
        channel.dmxlimit = 200;
        channel.precision = 1;
        // 300 + i keeps every patch number away from the default own number (i + 1), so a copied
        // patch would show as a change in the "patch" group.
        for (int input = 0; input < ChannelConfig::OffsetCount; ++input)
            channel.offsets[input] = quint16(300 + i);
    }
    c.nosignalaction = 4;
    c.nosignalscene = 9;
    c.fancfg = {1, 10, 90};
    c.lcdcfg.active = true;
    c.lcdcfg.saverMin = 3;
    // Changing one element of Art-Net input 3, curve 7 and scene 11 is enough, because each of
    // those groups is compared as one whole string.
    c.artnet[2] = {7, 7};
    c.curves[6].values[100] = 12;
    c.scenes[10].channels[3] = 99;
    // The default program is the single step {0}, so two steps change both the length and the
    // contents of the scenes group.
    c.programscenes = {5, 6};
    return c;
}

// The groups of fields a part may change, by name, as `config` has them.
QMap<QString, QByteArray> groups(const DimmerConfig &c)
{
    // Each group is one byte string built from its fields in a fixed order. Commas and slashes
    // keep neighbouring numbers apart, so 1,23 and 12,3 differ. Two records agree on a group
    // exactly when every field in it agrees.
    QMap<QString, QByteArray> g;
    // The lambda appends rather than assigns, so repeated calls for one name (patch, artnet,
    // curves, scenes) build a single string in field order.
    const auto add = [&g](const QString &name, const QByteArray &value) { g[name] += value; };
    for (int i = 0; i < c.channels.size(); ++i) {
        const ChannelConfig &ch = c.channels.at(i);
        // Channel groups are named 1-based, so index 0 becomes "channel 1" as the data rows spell
        // it.
        const QString channel = QStringLiteral("channel %1").arg(i + 1);
        add(channel, QByteArray::number(ch.merge) + ',' + QByteArray::number(ch.curve) + ',' +
                         QByteArray::number(ch.preheat) + ',' + QByteArray::number(ch.maxcurrent) +
                         ',' + QByteArray::number(ch.maxvoltage) + ',' +
                         QByteArray::number(ch.dmxlimit) + ',' + QByteArray::number(ch.precision));
        // Patch numbers of all channels go into one shared group, not the channel's own group.
        // That way a channel copy that keeps the target's patch still leaves the channel groups
        // exactly equal to the source's.
        for (quint16 offset : ch.offsets)
            add(QStringLiteral("patch"), QByteArray::number(offset) + ',');
    }
    // Identity fields are joined as text with no separators, because only whether any of them
    // changed matters, not which.
    add("identity", (c.name + c.address.toString() + c.ip.toString() + c.netmask.toString() +
                     c.gateway.toString() + c.admin + c.expert + c.user)
                            .toUtf8() +
                        QByteArray::number(c.passwords));
    add("no signal",
        QByteArray::number(c.nosignalaction) + ',' + QByteArray::number(c.nosignalscene));
    add("fan", QByteArray::number(c.fancfg.mode) + ',' + QByteArray::number(c.fancfg.min) + ',' +
                   QByteArray::number(c.fancfg.max));
    add("lcd", QByteArray::number(c.lcdcfg.active) + ',' + QByteArray::number(c.lcdcfg.saverMin) +
                   ',' + QByteArray::number(c.lcdcfg.screen));
    for (const ArtnetConfig &a : c.artnet)
        add("artnet", QByteArray::number(a.subnet) + '/' + QByteArray::number(a.port) + ',');
    for (const CurveConfig &curve : c.curves)
        for (quint16 v : curve.values)
            add("curves", QByteArray::number(v) + ',');
    for (const SceneConfig &scene : c.scenes)
        for (quint8 level : scene.channels)
            add("scenes", QByteArray::number(level) + ',');
    // Program steps join the scenes group with a different separator, so the scenes-and-program
    // part is checked as one group.
    for (quint8 step : c.programscenes)
        add("scenes", QByteArray::number(step) + ';');
    return g;
}

} // namespace

class TestConfigTransfer : public QObject
{
    Q_OBJECT

private slots:
    void eachPartChangesItsOwnFields_data();
    void eachPartChangesItsOwnFields();
    void channelsOnlyOnceAndInRange();
};

void TestConfigTransfer::eachPartChangesItsOwnFields_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("changed");
    // Channels are given as 0-based indices while groups name them 1-based, so indices 0 and 4
    // change "channel 1" and "channel 5".
    QTest::newRow("channel settings") << int(ConfigTransfer::ChannelSettings) << QList<int>{0, 4}
                                      << QStringList{"channel 1", "channel 5"};
    // The part alone copies no channel: with an empty list, ChannelSettings leaves every group as
    // it was.
    QTest::newRow("no channel chosen")
        << int(ConfigTransfer::ChannelSettings) << QList<int>{} << QStringList{};
    // A channel list is ignored for a part that is not per channel, so only "no signal" changes.
    QTest::newRow("no signal") << int(ConfigTransfer::NoSignal) << QList<int>{0}
                               << QStringList{"no signal"};
    QTest::newRow("fan") << int(ConfigTransfer::Fan) << QList<int>{} << QStringList{"fan"};
    QTest::newRow("lcd") << int(ConfigTransfer::Lcd) << QList<int>{} << QStringList{"lcd"};
    QTest::newRow("art-net") << int(ConfigTransfer::ArtnetInputs) << QList<int>{}
                             << QStringList{"artnet"};
    QTest::newRow("curves") << int(ConfigTransfer::Curves) << QList<int>{} << QStringList{"curves"};
    QTest::newRow("scenes and program")
        << int(ConfigTransfer::ScenesAndProgram) << QList<int>{} << QStringList{"scenes"};
    // Order here does not matter because the test sorts both lists. "patch" and "identity" are
    // absent, so even AllParts must leave them alone.
    QStringList everything{"artnet", "curves", "fan", "lcd", "no signal", "scenes"};
    for (int i = 1; i <= DimmerConfig::ChannelCount; ++i)
        everything << QStringLiteral("channel %1").arg(i);
    QList<int> all;
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i)
        all << i;
    QTest::newRow("every part, every channel")
        << int(ConfigTransfer::AllParts) << all << everything;
}

// The target takes exactly the chosen groups from the source; its patch and
// identity never change.
void TestConfigTransfer::eachPartChangesItsOwnFields()
{
    QFETCH(int, parts);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, changed);
    const DimmerConfig from = source();
    const DimmerConfig target;
    // target is const, so appliedTo must hand back a changed copy, and target stays the
    // before-state.
    const DimmerConfig after =
        ConfigTransfer(from, ConfigTransfer::Parts(parts), channels).appliedTo(target);
    const QMap<QString, QByteArray> before = groups(target);
    const QMap<QString, QByteArray> now = groups(after);
    const QMap<QString, QByteArray> wanted = groups(from);
    QStringList differing;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (now.value(it.key()) != it.value()) {
            differing << it.key();
            // A changed group must equal the source's whole group, not merely differ, so a partial
            // copy fails here.
            QCOMPARE(now.value(it.key()), wanted.value(it.key()));
        }
    }
    // QMap walks keys in string order ("channel 10" before "channel 2"), while the rows list names
    // in their own order, hence both sorts.
    std::sort(differing.begin(), differing.end());
    std::sort(changed.begin(), changed.end());
    QCOMPARE(differing, changed);
}

// Channels named twice or past the record are taken once or not at all.
void TestConfigTransfer::channelsOnlyOnceAndInRange()
{
    // 5 is named twice and kept once. -1, 24 and 99 fall outside the channel indices 0..23 and are
    // dropped. The result is sorted, so {5, -1, 2, 5, 24, 99} gives {2, 5}.
    const ConfigTransfer transfer(source(), ConfigTransfer::ChannelSettings, {5, -1, 2, 5, 24, 99});
    QCOMPARE(transfer.channels(), QList<int>({2, 5}));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, which these plain
// value types do not need.
QTEST_APPLESS_MAIN(TestConfigTransfer)
#include "tst_configtransfer.moc"
