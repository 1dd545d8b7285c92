// The patch of a rig from a table of small rigs: which addresses each
// channel's merge mode reads, the marks, the summary lines and the CSV text.

#include "rigpatch.h"

#include <QTranslator>
#include <QtTest>

#include <functional>

using Rig = std::function<QList<RigPatch::Entry>()>;
// Registering the builder type lets it be a QTest data column. Each row stores a function that
// rigs calls, so entries are built, and throughFile's checks run, inside the test function.
Q_DECLARE_METATYPE(Rig)

namespace {

// A dimmer whose channels all stand at ALWAYS ON, so that only the channels
// a case sets up read an input.
RigPatch::Entry dimmer(const char *name, const char *ip, int id = -1)
{
    // id defaults to -1, and rowsKeepTheCallersHandles passes its own ids to see that rows carry
    // them back.
    RigPatch::Entry entry;
    entry.id = id;
    entry.label = QString::fromUtf8(name);
    entry.config.name = QString::fromUtf8(name);
    // The rows expect this text in the ip column, next to the name in the dimmer column.
    entry.config.ip = QHostAddress(QString::fromLatin1(ip));
    for (ChannelConfig &channel : entry.config.channels)
        channel.merge = ChannelConfig::MERGE_ALWAYS_ON;
    return entry;
}

// Channel `number` (1-based) in merge mode `merge`, with patch number `patch`
// for input `source` when given (the others keep the channel's own number).
void set(RigPatch::Entry &entry, int number, int merge, int source = -1, int patch = 0)
{
    // number is 1-based and must be 1..24, so channel 1 is channels[0].
    ChannelConfig &channel = entry.config.channels[number - 1];
    channel.merge = merge;
    // With source left at -1 only the merge mode changes, and all six patch numbers keep the
    // channel's own number from the default record.
    if (source >= 0)
        channel.offsets[source] = quint16(patch);
}

// The configuration as a file holds it and reads it back.
void throughFile(RigPatch::Entry &entry)
{
    // Round-trips through toJson and fromJson, so numbers such as 0 and 600 are checked as a
    // loaded file holds them. A failed read fails the row with the parser's message.
    DimmerConfig read;
    QString error;
    QVERIFY2(read.fromJson(entry.config.toJson(), error), qPrintable(error));
    entry.config = read;
}

QString csv(const QStringList &rows)
{
    // The header always comes first, and each row ends with a newline. With no rows the result is
    // the header alone.
    return QStringLiteral("input,address,dimmer,ip,channel,problem\n") + rows.join('\n') +
           (rows.isEmpty() ? QString() : QStringLiteral("\n"));
}

} // namespace

class TestRigPatch : public QObject
{
    Q_OBJECT
private slots:
    void rigs_data();
    void rigs();
    void csvQuotesAndProblemsOnly();
    void rowsKeepTheCallersHandles();
    void polishSummary();
};

void TestRigPatch::rigs_data()
{
    QTest::addColumn<Rig>("rig");
    QTest::addColumn<QString>("expectedCsv");
    QTest::addColumn<QStringList>("expectedSummary");

    // Doubled means one address read by channels of different dimmers. Rack A's channels 4 and 5
    // both read 4 without a mark, while address 2, read in both racks, marks all three of its
    // rows. That gives 4 used addresses (1 to 4), 1 of them doubled.
    QTest::newRow("doubled across two dimmers, not within one")
        << Rig([] {
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               set(a, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 1);
               set(a, 2, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 2);
               set(a, 3, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 2);
               set(a, 4, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 4);
               set(a, 5, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 4);
               RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
               set(b, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 3);
               set(b, 2, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 2);
               return QList<RigPatch::Entry>{a, b};
           })
        << csv({"DMX1,1,Rack A,10.0.0.1,1,", "DMX1,2,Rack A,10.0.0.1,2,doubled",
                "DMX1,2,Rack A,10.0.0.1,3,doubled", "DMX1,2,Rack B,10.0.0.2,2,doubled",
                "DMX1,3,Rack B,10.0.0.2,1,", "DMX1,4,Rack A,10.0.0.1,4,",
                "DMX1,4,Rack A,10.0.0.1,5,"})
        << QStringList{"DMX1: 4 addresses used, 1 doubled", "DMX2: 0 addresses used"};

    // 0 and 600 lie outside 1..512 and are marked, while 512 is still in range. Out-of-range rows
    // count as no used address, so DMX1 counts only 512.
    QTest::newRow("patched to 0 and 600 in a file")
        << Rig([] {
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               set(a, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 0);
               set(a, 2, ChannelConfig::MERGE_DMX2, ChannelConfig::DMX2, 600);
               set(a, 3, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 512);
               throughFile(a);
               // Out of range in two dimmers is no doubled address.
               RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
               set(b, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 0);
               throughFile(b);
               return QList<RigPatch::Entry>{a, b};
           })
        << csv({"DMX1,0,Rack A,10.0.0.1,1,out of range", "DMX1,0,Rack B,10.0.0.2,1,out of range",
                "DMX1,512,Rack A,10.0.0.1,3,", "DMX2,600,Rack A,10.0.0.1,2,out of range"})
        << QStringList{"DMX1: 1 address used, 2 channels out of range",
                       "DMX2: 0 addresses used, 1 channel out of range"};

    // An Art-Net label comes from subnet and port: subnet 0, port 0 is Art-Net 1, and subnet 2,
    // port 5 gives 2 * 16 + 5 + 1 = 38. Universe 1 is read by Rack A alone while other dimmers
    // read Art-Net, so it is marked lonely.
    QTest::newRow("a universe one dimmer reads")
        << Rig([] {
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               a.config.artnet[0] = ArtnetConfig{0, 0};
               set(a, 1, ChannelConfig::MERGE_UNIVERSA, ChannelConfig::Artnet1, 10);
               RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
               b.config.artnet[0] = ArtnetConfig{2, 5};
               set(b, 1, ChannelConfig::MERGE_UNIVERSA, ChannelConfig::Artnet1, 10);
               // Input A of C stays on universe 1, but no channel of C reads it.
               RigPatch::Entry c = dimmer("Rack C", "10.0.0.3");
               c.config.artnet[1] = ArtnetConfig{2, 5};
               set(c, 2, ChannelConfig::MERGE_UNIVERSB, ChannelConfig::Artnet2, 11);
               return QList<RigPatch::Entry>{a, b, c};
           })
        << csv({"Art-Net 1,10,Rack A,10.0.0.1,1,lonely universe",
                "Art-Net 38,10,Rack B,10.0.0.2,1,", "Art-Net 38,11,Rack C,10.0.0.3,2,"})
        << QStringList{"DMX1: 0 addresses used", "DMX2: 0 addresses used",
                       "Art-Net 1: 1 address used, lonely universe",
                       "Art-Net 38: 2 addresses used"};

    // When only one dimmer reads Art-Net at all, its universe is not lonely. Rows group by input
    // first, so Rack B's DMX1 row comes before Rack A's Art-Net row.
    QTest::newRow("the only Art-Net dimmer is not lonely")
        << Rig([] {
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               set(a, 1, ChannelConfig::MERGE_UNIVERSA, ChannelConfig::Artnet1, 1);
               RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
               set(b, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 1);
               return QList<RigPatch::Entry>{a, b};
           })
        << csv({"DMX1,1,Rack B,10.0.0.2,1,", "Art-Net 1,1,Rack A,10.0.0.1,1,"})
        << QStringList{"DMX1: 1 address used", "DMX2: 0 addresses used",
                       "Art-Net 1: 1 address used"};

    // Each channel keeps its own number in all six patch numbers.
    QTest::newRow("the inputs each merge mode reads")
        << Rig([] {
               // Read from the rows: DMX1 reads DMX1; ISA and ISB_SMOOTH read DMX1 and DMX2;
               // UNIVERSA reads Art-Net 1; LAST reads DMX1, DMX2 and Art-Net 1 to 3;
               // UNIVERSEA_DMX1 reads Art-Net 1 and DMX1; UNIVERSC reads Art-Net 3; ANALOG reads
               // Analog; ALWAYS ON reads nothing.
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               set(a, 1, ChannelConfig::MERGE_DMX1);
               set(a, 2, ChannelConfig::MERGE_ISA);
               set(a, 3, ChannelConfig::MERGE_UNIVERSA);
               set(a, 4, ChannelConfig::MERGE_LAST);
               set(a, 5, ChannelConfig::MERGE_ALWAYS_ON);
               set(a, 6, ChannelConfig::MERGE_UNIVERSEA_DMX1);
               set(a, 7, ChannelConfig::MERGE_ANALOG);
               set(a, 8, ChannelConfig::MERGE_ISB_SMOOTH);
               set(a, 9, ChannelConfig::MERGE_UNIVERSC);
               // The analog inputs are each dimmer's own: the same number is no
               // doubled address.
               RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
               set(b, 7, ChannelConfig::MERGE_ANALOG);
               return QList<RigPatch::Entry>{a, b};
           })
        << csv({"DMX1,1,Rack A,10.0.0.1,1,", "DMX1,2,Rack A,10.0.0.1,2,",
                "DMX1,4,Rack A,10.0.0.1,4,", "DMX1,6,Rack A,10.0.0.1,6,",
                "DMX1,8,Rack A,10.0.0.1,8,", "DMX2,2,Rack A,10.0.0.1,2,",
                "DMX2,4,Rack A,10.0.0.1,4,", "DMX2,8,Rack A,10.0.0.1,8,",
                "Art-Net 1,3,Rack A,10.0.0.1,3,", "Art-Net 1,4,Rack A,10.0.0.1,4,",
                "Art-Net 1,6,Rack A,10.0.0.1,6,", "Art-Net 2,4,Rack A,10.0.0.1,4,",
                "Art-Net 3,4,Rack A,10.0.0.1,4,", "Art-Net 3,9,Rack A,10.0.0.1,9,",
                "Analog,7,Rack A,10.0.0.1,7,", "Analog,7,Rack B,10.0.0.2,7,"})
        << QStringList{"DMX1: 5 addresses used",      "DMX2: 3 addresses used",
                       "Art-Net 1: 3 addresses used", "Art-Net 2: 1 address used",
                       "Art-Net 3: 2 addresses used", "Analog: 1 address used"};

    QTest::newRow("two inputs of one dimmer on one universe")
        << Rig([] {
               RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
               // Input B copies input A's subnet and port, so channel 1 in LAST mode gives one
               // Art-Net 1 row and no Art-Net 2 row. Input C keeps port 2, which is Art-Net 3.
               a.config.artnet[1] = a.config.artnet[0];
               set(a, 1, ChannelConfig::MERGE_LAST);
               return QList<RigPatch::Entry>{a};
           })
        << csv({"DMX1,1,Rack A,10.0.0.1,1,", "DMX2,1,Rack A,10.0.0.1,1,",
                "Art-Net 1,1,Rack A,10.0.0.1,1,", "Art-Net 3,1,Rack A,10.0.0.1,1,"})
        << QStringList{"DMX1: 1 address used", "DMX2: 1 address used", "Art-Net 1: 1 address used",
                       "Art-Net 3: 1 address used"};

    // With no entries there are no inputs at all. With any entry, DMX1 and DMX2 are listed even
    // when unused, while Art-Net universes and Analog are listed only when read.
    QTest::newRow("no entries") << Rig([] { return QList<RigPatch::Entry>(); }) << csv({})
                                << QStringList();
}

void TestRigPatch::rigs()
{
    QFETCH(Rig, rig);
    QFETCH(QString, expectedCsv);
    QFETCH(QStringList, expectedSummary);

    // Calling the builder here makes the QVERIFY2 in throughFile report against this row.
    const RigPatch patch(rig());
    QCOMPARE(patch.toCsv(), expectedCsv);
    QStringList summary;
    for (const QString &input : patch.inputs())
        summary.append(patch.summaryLine(input));
    QCOMPARE(summary, expectedSummary);

    // The problems are the marked rows, in the same order.
    QStringList marked;
    // A row is marked when its last field is not empty. split drops the final empty line, and
    // mid(1) drops the header.
    for (const QString &line : expectedCsv.split('\n', Qt::SkipEmptyParts).mid(1)) {
        if (!line.endsWith(','))
            marked.append(line);
    }
    // toCsv(true) keeps only marked rows in full-CSV order, and problems() holds one item per
    // marked row.
    QCOMPARE(patch.toCsv(true), csv(marked));
    QCOMPARE(patch.problems().size(), marked.size());
    QCOMPARE(patch.hasProblems(), !marked.isEmpty());
}

void TestRigPatch::csvQuotesAndProblemsOnly()
{
    // The name holds quotes and a comma, so its field is wrapped in quotes with the inner quotes
    // doubled.
    RigPatch::Entry a = dimmer("Rack \"A\", left", "192.168.0.20");
    set(a, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 7);
    RigPatch::Entry b = dimmer("Rack B", "192.168.0.21");
    set(b, 3, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 7);
    set(b, 4, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 8);
    // Address 7 is read by two dimmers and is doubled; address 8 is read once and carries no mark.
    const RigPatch patch({a, b});
    QCOMPARE(patch.toCsv(), QString("input,address,dimmer,ip,channel,problem\n"
                                    "DMX1,7,\"Rack \"\"A\"\", left\",192.168.0.20,1,doubled\n"
                                    "DMX1,7,Rack B,192.168.0.21,3,doubled\n"
                                    "DMX1,8,Rack B,192.168.0.21,4,\n"));
    QCOMPARE(patch.toCsv(true), QString("input,address,dimmer,ip,channel,problem\n"
                                        "DMX1,7,\"Rack \"\"A\"\", left\",192.168.0.20,1,doubled\n"
                                        "DMX1,7,Rack B,192.168.0.21,3,doubled\n"));
}

void TestRigPatch::rowsKeepTheCallersHandles()
{
    // 41 and 17 are the caller's ids. Rows must return them alongside the entry's index in the
    // list (0, 1) and the 1-based channel.
    RigPatch::Entry a = dimmer("Rack A", "10.0.0.1", 41);
    set(a, 5, ChannelConfig::MERGE_DMX2, ChannelConfig::DMX2, 30);
    RigPatch::Entry b = dimmer("Rack B", "10.0.0.2", 17);
    set(b, 24, ChannelConfig::MERGE_DMX2, ChannelConfig::DMX2, 30);
    const RigPatch patch({a, b});

    const QList<RigPatch::Row> rows = patch.rows(QStringLiteral("DMX2"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).entry, 0);
    QCOMPARE(rows.at(0).entryId, 41);
    QCOMPARE(rows.at(0).channel, 5);
    QCOMPARE(rows.at(1).entry, 1);
    QCOMPARE(rows.at(1).entryId, 17);
    QCOMPARE(rows.at(1).channel, 24);
    QCOMPARE(rows.at(1).problem, RigPatch::Problem::Doubled);
    QVERIFY(patch.rows(QStringLiteral("DMX1")).isEmpty());
    QCOMPARE(patch.rowsOfEntry(1).size(), 1);

    const RigPatch::InputSummary summary = patch.summary(QStringLiteral("DMX2"));
    // Two channels on one address count as one used address that is doubled.
    QCOMPARE(summary.used, 1);
    QCOMPARE(summary.doubled, 1);
    QCOMPARE(summary.outOfRange, 0);
    QVERIFY(!summary.lonely);
}

void TestRigPatch::polishSummary()
{
#ifndef ZQ707_REPORT_QM
    // The path to the translation file comes from the build; without it this case is skipped.
    QSKIP("built without the translation tools");
#else
    RigPatch::Entry a = dimmer("Rack A", "10.0.0.1");
    set(a, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 5);
    set(a, 2, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 6);
    set(a, 3, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 0);
    set(a, 4, ChannelConfig::MERGE_ANALOG, ChannelConfig::Analog, 4);
    RigPatch::Entry b = dimmer("Rack B", "10.0.0.2");
    set(b, 1, ChannelConfig::MERGE_DMX1, ChannelConfig::DMX1, 5);
    const RigPatch patch({a, b});

    // The translator is installed only while the lines and the word are made, then removed so
    // later checks see English.
    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(ZQ707_REPORT_QM)));
    QCoreApplication::installTranslator(&polish);
    QStringList lines;
    for (const QString &input : patch.inputs())
        lines.append(patch.summaryLine(input));
    // problemText is read before the translator is removed, so it returns the translated word.
    const QString word = RigPatch::problemText(RigPatch::Problem::OutOfRange);
    QCoreApplication::removeTranslator(&polish);

    // DMX1 has 2 used addresses (5, 6), with 5 doubled and 0 out of range. DMX2 is unused, and
    // Analog has its one address.
    QCOMPARE(lines, QStringList({QString::fromUtf8("DMX1: 2 adresy użyte, 1 zdublowany, 1 kanał "
                                                   "poza zakresem"),
                                 QString::fromUtf8("DMX2: 0 adresów użytych"),
                                 QString::fromUtf8("Analogowe: 1 adres użyty")}));
    QCOMPARE(word, QString::fromUtf8("poza zakresem"));
    // The file's words stay English.
    QCOMPARE(RigPatch::problemWord(RigPatch::Problem::OutOfRange), QString("out of range"));
#endif
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which installTranslator works with.
QTEST_GUILESS_MAIN(TestRigPatch)
#include "tst_rigpatch.moc"
