// The patch sheets as a reader gets them: the text of the written PDF, read
// back with pdftotext, page by page, in English and in Polish, on A4 and
// Letter.

#include "patchsheet.h"
#include "rigpatch.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// QTest can carry PatchSheet::Paper through addColumn and QFETCH in paperSizes only once the type
// is registered with the meta-type system.
Q_DECLARE_METATYPE(PatchSheet::Paper)

namespace {

RigPatch::Entry dimmer(const QString &name, const char *ip, int firstAddress)
{
    RigPatch::Entry entry;
    entry.label = name;
    entry.config.name = name;
    entry.config.ip = QHostAddress(QString::fromLatin1(ip));
    entry.config.address = entry.config.ip;
    entry.config.netmask = QHostAddress(QStringLiteral("255.255.255.0"));
    entry.config.gateway = QHostAddress(QStringLiteral("10.0.0.254"));
    // The bound comes from the channel list itself, so the rack gets as many consecutive DMX1
    // addresses as it has channels.
    for (int c = 0; c < entry.config.channels.size(); ++c)
        entry.config.channels[c].offsets[ChannelConfig::DMX1] = quint16(firstAddress + c);
    return entry;
}

// Three racks: B doubles an address of A, C reads Art-Net with a channel
// patched past the end of the universe.
QList<RigPatch::Entry> smallRig()
{
    RigPatch::Entry a = dimmer(QStringLiteral("Rack A"), "10.0.0.11", 1);
    // Channel 5 (index 4) gets non-default values in every column of the table. Its first two
    // offsets, 137 and 138, become the DMX1 and DMX2 cells of its row. Its 138 is the only DMX2
    // address the rig sheet counts.
    ChannelConfig &five = a.config.channels[4];
    five.merge = ChannelConfig::MERGE_ISA;
    five.offsets = {137, 138, 5, 5, 5, 5};
    five.curve = ChannelConfig::CurveExponential;
    five.preheat = 3;
    five.maxvoltage = 75;
    five.maxcurrent = 10;
    five.precision = 1;
    // Rack A's no-signal action 2 is expected to read "SLOW TURN OFF" on its page.
    a.config.nosignalaction = 2;

    RigPatch::Entry b = dimmer(QStringLiteral("Rack B"), "10.0.0.12", 25);
    // B's first channel takes 137, the address A's channel 5 uses on DMX1, so 137 is listed as
    // doubled with both racks. B's other channels keep 26 to 48.
    b.config.channels[0].offsets[ChannelConfig::DMX1] = 137;
    // Action 4 together with scene 12 is expected to read "SCENE, scene 12" on B's page.
    b.config.nosignalaction = 4;
    b.config.nosignalscene = 12;

    RigPatch::Entry c = dimmer(QStringLiteral("Rack C"), "10.0.0.13", 49);
    // Subnet 2, port 5 is shown as "Art-Net 38 (subnet 2, port 5)", which fits 16 ports to a
    // subnet counted from 1: 2×16+5+1 = 38. Subnet 0 ports 0 and 1 likewise give 1 and 2.
    c.config.artnet[0] = ArtnetConfig{2, 5};
    // With this merge mode C's DMX1 addresses 49 to 72 stay out of the rig sheet's DMX1 total.
    // That total of 47 is A's 24 plus B's 24, less the 137 they share.
    for (ChannelConfig &channel : c.config.channels)
        channel.merge = ChannelConfig::MERGE_UNIVERSA;
    // 600 lies past the 512 slots of a universe. The rig sheet therefore expects "Art-Net 38: 23
    // addresses used, 1 channel out of range".
    c.config.channels[23].offsets[ChannelConfig::Artnet1] = 600;
    return {a, b, c};
}

// Runs pdftotext with -layout so that each table row stays on one line with its columns in order,
// and "-" sends the text to stdout. It returns an empty string if the run takes over 60 s or exits
// non-zero, and the page counts of the callers then fail.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Only the 60 s timeout is checked here, not the exit code; a failed pdfinfo makes the callers'
// contains() checks fail.
QString pdfInfo(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of pdftotext's output: one form feed ends each page.
QStringList pages(const QString &text)
{
    QStringList result = text.split(QLatin1Char('\f'));
    // The text after the final form feed is blank, so dropping it makes the count equal the pages.
    // For example, "A\fB\f" splits into three parts and gives two pages.
    if (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

// The line of the channel table that starts with channel `channel`, its
// cells joined by single spaces.
QString channelLine(const QString &page, int channel)
{
    // The pattern is anchored at the line start, with only blanks before the number and whitespace
    // after it, so channel 2 does not match a row starting "24".
    const QRegularExpression start(QStringLiteral("^\\s*%1\\s").arg(channel));
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (start.match(line).hasMatch())
            return line.simplified();
    }
    // An empty result makes the caller's QCOMPARE fail and show the expected row beside it.
    return QString();
}

} // namespace

class TestPatchSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aPagePerDimmer();
    void rigSheetBeforeThePages();
    void paperSizes_data();
    void paperSizes();
    void polish();
    void unwritablePath();

private:
    // One temporary folder serves the whole test case. Each test writes its own file name in it,
    // and the rows of paperSizes overwrite the same paper.pdf.
    QTemporaryDir m_dir;
};

void TestPatchSheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A QSKIP in initTestCase skips every test of the class, since each one reads its PDF back
    // through pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void TestPatchSheet::aPagePerDimmer()
{
    const RigPatch rig(smallRig());
    // DimmerPages leaves out the rig sheet, so exactly one page per rack is expected.
    PatchSheet sheet(rig, PatchSheet::DimmerPages);
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    QString error;
    // On failure writePdf's message becomes the failure text of the test.
    QVERIFY2(sheet.writePdf(path, PatchSheet::Paper::A4, &error), qPrintable(error));

    const QStringList text = pages(pdfText(path));
    QCOMPARE(text.size(), 3);
    const QStringList labels = {QStringLiteral("Rack A"), QStringLiteral("Rack B"),
                                QStringLiteral("Rack C")};
    for (int p = 0; p < 3; ++p) {
        // The first non-blank line of page p names the rack, and the last reads "Page p+1 of 3".
        QCOMPARE(text.at(p).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), labels.at(p));
        QCOMPARE(text.at(p).trimmed().section(QLatin1Char('\n'), -1).trimmed(),
                 QStringLiteral("Page %1 of 3").arg(p + 1));
        QVERIFY(QRegularExpression(QStringLiteral("IP:\\s+10\\.0\\.0\\.%1\\n").arg(11 + p))
                    .match(text.at(p))
                    .hasMatch());
    }

    // Rack A: the header, the facts and the table's values.
    const QString a = text.at(0);
    // Headings may take two lines: their words.
    for (const char *word :
         {"Channel", "DMX1", "DMX2", "Artnet1", "Artnet2", "Artnet3", "Merge", "Curve", "Preheat",
          "Power", "Max", "current", "Double", "precision", "255.255.255.0", "10.0.0.254",
          "SLOW TURN OFF", "Art-Net 1 (subnet 0, port 0)", "Art-Net 2 (subnet 0, port 1)"})
        QVERIFY2(a.contains(QLatin1String(word)), word);
    // Channel 5 of Rack A, from smallRig: DMX1 137, DMX2 138, the three Art-Net offsets 5, ISA
    // merge, exponential curve, preheat 3, 75 % power, 10 A, and double precision shown as "yes".
    QCOMPARE(channelLine(a, 5),
             QString("5 137 138 5 5 5 is DMX1/DMX2 Exponential Level 3 75 % 10 A yes"));
    // Channel 24 keeps the defaults: every offset 24, DMX1 merge, linear curve, preheat OFF, 100
    // %, 16 A, "no".
    QCOMPARE(channelLine(a, 24), QString("24 24 24 24 24 24 DMX1 Linear OFF 100 % 16 A no"));
    QVERIFY(!a.contains(QStringLiteral("Analog")));

    const QString b = text.at(1);
    QVERIFY(b.contains(QStringLiteral("SCENE, scene 12")));
    QCOMPARE(channelLine(b, 1), QString("1 137 1 1 1 1 DMX1 Linear OFF 100 % 16 A no"));

    const QString c = text.at(2);
    QVERIFY(c.contains(QStringLiteral("Art-Net 38 (subnet 2, port 5)")));
    // On C, DMX1 shows 72 (49+23) and Artnet1 shows the out-of-range 600.
    QCOMPARE(channelLine(c, 24), QString("24 72 24 600 24 24 UNIVERSE 1 Linear OFF 100 % 16 A no"));
}

void TestPatchSheet::rigSheetBeforeThePages()
{
    const RigPatch rig(smallRig());
    // Without a page mode the sheet puts the rig sheet before the dimmer pages.
    PatchSheet sheet(rig);
    const QString path = m_dir.filePath(QStringLiteral("rig.pdf"));
    QString error;
    QVERIFY2(sheet.writePdf(path, PatchSheet::Paper::A4, &error), qPrintable(error));

    const QStringList text = pages(pdfText(path));
    // The rig sheet's pages, then exactly one page per dimmer.
    QVERIFY(text.size() >= 4);
    // The rig sheet may run over more than one page, so the racks are counted from the end.
    const int first = text.size() - 3;
    for (int p = 0; p < 3; ++p)
        QCOMPARE(text.at(first + p).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(),
                 QStringLiteral("Rack %1").arg(QChar('A' + p)));

    // Joining the rig-sheet pages lets the patterns below match rows that a page break separates.
    const QString rigSheet = QStringList(text.mid(0, first)).join(QLatin1Char('\n'));
    QCOMPARE(rigSheet.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(),
             QStringLiteral("Rig patch"));
    for (const char *line :
         {"3 dimmer(s)", "DMX1: 47 addresses used, 1 doubled", "DMX2: 1 address used",
          "Art-Net 38: 23 addresses used, 1 channel out of range"})
        QVERIFY2(rigSheet.contains(QLatin1String(line)), line);
    // Sorted by input and address: the doubled address with both dimmers,
    // the DMX2 line, the universe with its stray channel last.
    QVERIFY(
        QRegularExpression(QStringLiteral("137\\s+Rack A\\s+10\\.0\\.0\\.11\\s+5\\s+doubled\\s*\\n"
                                          "\\s*137\\s+Rack B\\s+10\\.0\\.0\\.12\\s+1\\s+doubled"))
            .match(rigSheet)
            .hasMatch());
    // The lazy (.*\n)*? lets any lines stand between the DMX2 heading and Rack A's 138 row.
    QVERIFY(
        QRegularExpression(
            QStringLiteral("DMX2\\s*\\n(.*\\n)*?\\s*138\\s+Rack A\\s+10\\.0\\.0\\.11\\s+5\\s*\\n"))
            .match(rigSheet)
            .hasMatch());
    QVERIFY(
        QRegularExpression(QStringLiteral("600\\s+Rack C\\s+10\\.0\\.0\\.13\\s+24\\s+out of range"))
            .match(rigSheet)
            .hasMatch());
    // Compares the first place each word appears: a doubled row has to come before the
    // out-of-range one.
    QVERIFY(rigSheet.indexOf(QStringLiteral("doubled")) <
            rigSheet.indexOf(QStringLiteral("out of range\n")));
}

void TestPatchSheet::paperSizes_data()
{
    QTest::addColumn<PatchSheet::Paper>("paper");
    QTest::addColumn<QString>("size");
    // The size strings are written as pdfinfo prints them. 612 x 792 pt is 8.5 x 11 in at 72 pt
    // per inch.
    QTest::newRow("A4") << PatchSheet::Paper::A4 << "595 x 842 pts (A4)";
    QTest::newRow("Letter") << PatchSheet::Paper::Letter << "612 x 792 pts (letter)";
}

void TestPatchSheet::paperSizes()
{
    QFETCH(PatchSheet::Paper, paper);
    QFETCH(QString, size);
    const RigPatch rig(smallRig());
    PatchSheet sheet(rig, PatchSheet::DimmerPages);
    const QString path = m_dir.filePath(QStringLiteral("paper.pdf"));
    // nullptr is passed to check that writePdf runs without a place for its error.
    QVERIFY(sheet.writePdf(path, paper, nullptr));
    const QString info = pdfInfo(path);
    // The run of spaces after "Page size:" follows the column alignment of pdfinfo's output.
    QVERIFY2(info.contains(QStringLiteral("Page size:       ") + size), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    QCOMPARE(pages(pdfText(path)).size(), 3);
}

void TestPatchSheet::polish()
{
#ifndef ZQ707_REPORT_QM
    QSKIP("built without the translation tools");
#else
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(ZQ707_REPORT_QM)));
    QCoreApplication::installTranslator(&catalogue);
    const RigPatch rig(smallRig());
    PatchSheet sheet(rig);
    // document() runs while the Polish catalogue is installed and fixes the texts then. The
    // translator can therefore be removed before writePdf and the PDF is still in Polish.
    sheet.document(); // the texts are taken now
    QCoreApplication::removeTranslator(&catalogue);
    const QString path = m_dir.filePath(QStringLiteral("polish.pdf"));
    QVERIFY(sheet.writePdf(path, PatchSheet::Paper::A4, nullptr));

    const QStringList text = pages(pdfText(path));
    const QString all = text.join(QLatin1Char('\n'));
    QCOMPARE(text.first().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(),
             QString::fromUtf8("Krosowanie zestawu"));
    for (const char *line :
         {"3 ściemniacze", "DMX1: 47 adresów użytych, 1 zdublowany", "DMX2: 1 adres użyty",
          "Art-Net 38: 23 adresy użyte, 1 kanał poza zakresem", "Ściemniacz", "zdublowany",
          "poza zakresem"})
        QVERIFY2(all.contains(QString::fromUtf8(line)), line);

    // The rig sheet comes first, so Rack A is the third page from the end.
    const QString a = text.at(text.size() - 3);
    for (const char *word : {"Kanał", "Łączenie", "Krzywa", "Podgrzew.", "Moc", "Maks.", "prąd",
                             "Podwójna", "precyzja", "Maska", "Brama", "Brak sygnału",
                             "WOLNE WYGASZANIE", "Uniwersum A", "Art-Net 1 (podsieć 0, port 0)"})
        QVERIFY2(a.contains(QString::fromUtf8(word)), word);
    QCOMPARE(channelLine(a, 5),
             QString::fromUtf8("5 137 138 5 5 5 is DMX1/DMX2 Wykładnicza Poziom 3 75 % 10 A tak"));
    QCOMPARE(channelLine(a, 24),
             QString::fromUtf8("24 24 24 24 24 24 DMX1 Liniowa WYŁ. 100 % 16 A nie"));
    QVERIFY(text.at(text.size() - 2).contains(QString::fromUtf8("SCENA, scena 12")));
    // The same number appears twice because the last page's number equals the page count.
    QCOMPARE(text.last().trimmed().section(QLatin1Char('\n'), -1).trimmed(),
             QStringLiteral("Strona %1 z %1").arg(text.size()));
#endif
}

void TestPatchSheet::unwritablePath()
{
    const RigPatch rig(smallRig());
    PatchSheet sheet(rig);
    // The folder does not exist, so writePdf must fail, report why, and leave no file behind.
    const QString path = m_dir.filePath(QStringLiteral("no such folder/sheet.pdf"));
    QString error;
    QVERIFY(!sheet.writePdf(path, PatchSheet::Paper::A4, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestPatchSheet)
#include "tst_patchsheet.moc"
