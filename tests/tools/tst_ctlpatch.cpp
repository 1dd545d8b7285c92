// zq707ctl patch and report on the backup of a rig that 'download --all'
// wrote from zq707-sim on loopback: the overview as text and CSV with its exit
// statuses, files that can not be read, and the patch sheets read back from
// the PDF.
// Addresses: 127.0.244.0/24.

#include "ctlrunner.h"
#include "dimmerconfig.h"
#include "simprocess.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Reads the file into a DimmerConfig, lets `edit` change it and writes it back as JSON. If reading
// fails it returns false and the edit never runs. Otherwise it returns whatever writing the file
// returns.
bool editConfig(const QString &path, const std::function<void(DimmerConfig &)> &edit)
{
    DimmerConfig config;
    if (!readConfig(path, config))
        return false;
    edit(config);
    return writeFile(path, config.toJson());
}

// Runs pdftotext with -layout and "-" so the text comes on standard output, waiting at most a
// minute. A timeout or a nonzero exit gives an empty string, so the callers' later checks fail
// rather than hang.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The CSV rows of zq707ctl's output, split into their fields (the names here
// need no quoting).
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts))
        rows.append(line.split(','));
    return rows;
}

// Ends in a newline so it can be joined directly to the expected rows. Where it is compared as a
// parsed row, it is trimmed first.
const QString CsvHeader = QStringLiteral("input,address,dimmer,ip,channel,problem\n");

} // namespace

class TestCtlPatch : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void backupOfARig();
    void unreadableFiles_data();
    void unreadableFiles();

private:
    // The folder for the rig's backup and sheets, used only by backupOfARig.
    QTemporaryDir m_dir;
};

// Each row holds the arguments and the first line expected on standard error. usage also requires
// exit status 2 and nothing on standard output.
void TestCtlPatch::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("patch without a path") << QStringList{"patch"} << "zq707ctl: missing PATH";
    QTest::newRow("an unknown format") << QStringList{"patch", "rig", "--format", "xml"}
                                       << "zq707ctl: --format is text or csv, not 'xml'";
    QTest::newRow("report without --output")
        << QStringList{"report", "rig"} << "zq707ctl: missing --output FILE.pdf";
    QTest::newRow("an unknown paper")
        << QStringList{"report", "rig", "--output", "x.pdf", "--paper", "a5"}
        << "zq707ctl: --paper is a4 or letter, not 'a5'";
    QTest::newRow("an unknown language")
        << QStringList{"report", "rig", "--output", "x.pdf", "--language", "de"}
        << "zq707ctl: --language is en or pl, not 'de'";
    // patch accepts --problems but report does not, so the report's parser rejects it like any
    // other unknown option.
    QTest::newRow("--problems is for patch")
        << QStringList{"report", "rig", "--output", "x.pdf", "--problems"}
        << "zq707ctl: Unknown option 'problems'.";
}

void TestCtlPatch::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const CtlResult r = runCtl(arguments);
    // Exit status 2 marks a usage error, apart from 1 for unreadable input and 3 for patch
    // problems.
    QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
    // Only the first line of the error is pinned, so any usage text printed after it may change.
    QCOMPARE(r.err.section('\n', 0, 0), firstLine);
    QVERIFY(r.out.isEmpty());
}

void TestCtlPatch::backupOfARig()
{
    QVERIFY(m_dir.isValid());
    SimProcess sim;
    // With --count 2 the simulator answers at .1 and .2 as "Truss 1" and "Truss 2", as the file
    // name and patch lines below show.
    QVERIFY2(sim.start({"--address", "127.0.244.1", "--count", "2", "--name", "Truss"}),
             qPrintable(sim.log()));
    const QString rig = m_dir.filePath("rig");
    RUN_OK(runCtl({"download", "--all", "--output-dir", rig, "--target", "127.0.244.1", "--target",
                   "127.0.244.2"}));
    // The backup names each file address_name_number.cfg707.
    const QString second = QDir(rig).filePath("127.0.244.2_Truss_2.cfg707");
    QVERIFY(QFileInfo::exists(second));

    // Two racks fresh from the factory answer the same 24 DMX1 addresses.
    CtlResult r = runCtl({"patch", rig});
    // Exit status 3 means the patch was read but has problems, here the doubled addresses.
    QVERIFY2(r.finished && r.exitCode == 3, qPrintable(describe(r)));
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One heading for DMX1, 24 address lines and one heading for DMX2, where nothing is used: 1 +
    // 24 + 1 = 26.
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines.at(0), QString("DMX1: 24 addresses used, 24 doubled"));
    QCOMPARE(lines.at(1),
             QString("    1  Truss 1 (127.0.244.1) 1; Truss 2 (127.0.244.2) 1  [doubled]"));
    QCOMPARE(lines.at(24),
             QString("   24  Truss 1 (127.0.244.1) 24; Truss 2 (127.0.244.2) 24  [doubled]"));
    QCOMPARE(lines.at(25), QString("DMX2: 0 addresses used"));
    QVERIFY(r.err.isEmpty());

    r = runCtl({"patch", rig, "--format", "csv", "--problems"});
    QVERIFY2(r.finished && r.exitCode == 3, qPrintable(describe(r)));
    QVERIFY(r.out.startsWith(CsvHeader + "DMX1,1,Truss 1,127.0.244.1,1,doubled\n"
                                         "DMX1,1,Truss 2,127.0.244.2,1,doubled\n"));
    // One header plus two rows for each of the 24 doubled addresses: 1 + 24 × 2.
    QCOMPARE(csvRows(r.out).size(), 1 + 48);

    // The second rack moved to 25..48, its last channel read from DMX2 too.
    QVERIFY(editConfig(second, [](DimmerConfig &config) {
        // Channel index c goes to DMX1 address 25 + c. Channel 1 (c = 0) lands at 25 and channel
        // 24 (c = 23) at 48, clear of Truss 1's 1..24.
        for (int c = 0; c < config.channels.size(); ++c)
            config.channels[c].offsets[ChannelConfig::DMX1] = quint16(25 + c);
        // Merging channel 24 with DMX2 at offset 100 lists it a second time, under DMX2. That is
        // row 49 below.
        config.channels[23].merge = ChannelConfig::MERGE_ISA;
        config.channels[23].offsets[ChannelConfig::DMX2] = 100;
    }));
    r = runCtl({"patch", rig, "--format", "csv"});
    QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
    const QList<QStringList> rows = csvRows(r.out);
    // One header, 48 DMX1 rows and one DMX2 row.
    QCOMPARE(rows.size(), 1 + 48 + 1);
    QCOMPARE(rows.at(0), QString(CsvHeader).trimmed().split(','));
    QCOMPARE(rows.at(1), QStringList({"DMX1", "1", "Truss 1", "127.0.244.1", "1", ""}));
    QCOMPARE(rows.at(25), QStringList({"DMX1", "25", "Truss 2", "127.0.244.2", "1", ""}));
    QCOMPARE(rows.at(48), QStringList({"DMX1", "48", "Truss 2", "127.0.244.2", "24", ""}));
    QCOMPARE(rows.at(49), QStringList({"DMX2", "100", "Truss 2", "127.0.244.2", "24", ""}));
    r = runCtl({"patch", rig, "--problems"});
    QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
    // With no problems left, --problems prints only the summary lines and the exit status is 0.
    // Note the singular "1 address".
    QCOMPARE(r.out, QString("DMX1: 48 addresses used\nDMX2: 1 address used\n"));

    // A channel patched past the end of the universe, given as a file.
    QVERIFY(editConfig(second, [](DimmerConfig &config) {
        // Index 9 is channel 10, as the expected row shows. Its DMX1 address was 25 + 9 = 34.
        config.channels[9].offsets[ChannelConfig::DMX1] = 600;
    }));
    // Given the one file rather than the folder, only Truss 2 is read, so nothing is doubled. The
    // only problem row is the one out of range.
    r = runCtl({"patch", second, "--format", "csv", "--problems"});
    QVERIFY2(r.finished && r.exitCode == 3, qPrintable(describe(r)));
    QCOMPARE(r.out, CsvHeader + "DMX1,600,Truss 2,127.0.244.2,10,out of range\n");

    // The sheets of the rig: the rig sheet, then a page per dimmer.
    const QString pdf = m_dir.filePath("sheets.pdf");
    r = runCtl({"report", rig, "--output", pdf});
    QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
    QCOMPARE(r.err, pdf + ": the rig sheet and 2 dimmer pages.\n");
    // pdftotext ends every page with a form feed, so the last piece after the split is whitespace
    // and is dropped.
    QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // The rig sheet may run over more than one page. So only the first page and the last two are
    // checked by their headings.
    QVERIFY(pages.size() >= 3);
    QCOMPARE(pages.first().trimmed().section('\n', 0, 0), QString("Rig patch"));
    // Channel 10 of Truss 2 moved out of range and left address 34 free: 48 − 1 = 47 addresses in
    // use.
    QVERIFY(pages.join('\n').contains("DMX1: 47 addresses used, 1 channel out of range"));
    QCOMPARE(pages.at(pages.size() - 2).trimmed().section('\n', 0, 0), QString("Truss 1"));
    QCOMPARE(pages.last().trimmed().section('\n', 0, 0), QString("Truss 2"));
    // The IP label, any spacing, then the second dimmer's address at the end of its line.
    QVERIFY(pages.last().contains(QRegularExpression("IP:\\s+127\\.0\\.244\\.2\\n")));

    // Writes over the same PDF, now in Polish on letter paper.
    r = runCtl({"report", rig, "--output", pdf, "--language", "pl", "--paper", "letter"});
    QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
    const QString polish = pdfText(pdf);
    QCOMPARE(polish.trimmed().section('\n', 0, 0), QString::fromUtf8("Krosowanie zestawu"));
    QVERIFY(polish.contains(QString::fromUtf8("DMX1: 47 adresów użytych, 1 kanał poza zakresem")));
    QVERIFY(polish.contains(QString::fromUtf8("Brak sygnału")));
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(60000));
    // pdfinfo names a known paper size in parentheses on its page size line.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains("(letter)"));
}

void TestCtlPatch::unreadableFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("bad");      // the path given, under the test's folder
    QTest::addColumn<QString>("expected"); // standard error, the folder as <dir>

    // After the path comes the JSON parser's own wording, so this expected text has no final
    // newline and only its start is checked.
    QTest::newRow("not a configuration") << "patch"
                                         << "broken.cfg707"
                                         << "<dir>/broken.cfg707: ";
    QTest::newRow("no such file") << "patch"
                                  << "missing.cfg707"
                                  << "Can not read <dir>/missing.cfg707: no such file or folder\n";
    // shelf holds a folder named odd.cfg707. The error names that inner path, so the tool looks
    // inside shelf.
    QTest::newRow("a folder that calls itself a configuration")
        << "patch"
        << "shelf"
        << "Can not read <dir>/shelf/odd.cfg707: it is a folder\n";
    QTest::newRow("a folder without configurations")
        << "patch"
        << "empty"
        << "No configuration file (*.cfg707) in <dir>/empty\n";
    // The report fails the same way but still writes sheets from the good file, as checked at the
    // end.
    QTest::newRow("the sheets without the broken file") << "report"
                                                        << "broken.cfg707"
                                                        << "<dir>/broken.cfg707: ";
}

void TestCtlPatch::unreadableFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, bad);
    QFETCH(QString, expected);
    // Each data row gets its own folder, holding all four kinds of input.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DimmerConfig good;
    good.name = "Good";
    // A default configuration. The patch check at the end expects its channels to take 24 DMX1
    // addresses with nothing doubled.
    QVERIFY(writeFile(dir.filePath("good.cfg707"), good.toJson()));
    QVERIFY(writeFile(dir.filePath("broken.cfg707"), "{ not json"));
    QVERIFY(QDir(dir.path()).mkpath("shelf/odd.cfg707"));
    QVERIFY(QDir(dir.path()).mkpath("empty"));

    // The good file comes first and the bad path second, so reading goes on past the good one.
    QStringList arguments = {command, dir.filePath("good.cfg707"), dir.filePath(bad)};
    const QString pdf = dir.filePath("sheets.pdf");
    if (command == "report")
        arguments << "--output" << pdf;
    const CtlResult r = runCtl(arguments);
    // Exit status 1 as soon as one path can not be read, even though the other was.
    QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
    expected.replace("<dir>", dir.path());
    // An expected text ending in a newline is a whole first line. Without one it is only a prefix.
    if (expected.endsWith('\n'))
        QCOMPARE(r.err.section('\n', 0, 0) + '\n', expected);
    else
        QVERIFY2(r.err.startsWith(expected), qPrintable(r.err));
    // What could be read is still shown.
    if (command == "patch") {
        QVERIFY(r.out.startsWith("DMX1: 24 addresses used\n"));
    } else {
        QVERIFY(pdfText(pdf).contains("Good"));
    }
}

// Runs the tests with a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestCtlPatch)
#include "tst_ctlpatch.moc"
