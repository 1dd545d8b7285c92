// The zq707 command line: parsing, --help and --version of the real program
// without a display, and files given as arguments opened in the real window
// with the same error boxes as the menu commands.

#include "commandline.h"
#include "dimmerconfig.h"
#include "graphicpreviewview.h"
#include "graphicpreviewwidget.h"
#include "mainwindow.h"
#include "modalanswerer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Path of the real program, taken from a build-time macro; initTestCase fails early if nothing
// exists there.
const QString Program = QStringLiteral(ZQ707_PROGRAM);

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray configBytes(const QString &name)
{
    // A default configuration with only the name set. The dimmer list later shows that name at the
    // start of the item text.
    DimmerConfig config;
    config.name = name;
    return config.toJson();
}

// A layout with a small picture and channel 3 (0-based) of 127.0.78.1.
QByteArray layoutBytes()
{
    // The picture is encoded to PNG in memory and stored base64-encoded under "background"; the
    // test then only checks that the view's background is not null.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    QJsonObject channel;
    channel.insert(QStringLiteral("address"), QStringLiteral("::ffff:127.0.78.1"));
    channel.insert(QStringLiteral("channel"), 3);
    channel.insert(QStringLiteral("x"), 0.5);
    channel.insert(QStringLiteral("y"), 0.25);
    channel.insert(QStringLiteral("dimmerLabel"), QStringLiteral("Front truss"));
    QJsonObject layout;
    // This rectangle of 0, 0, 4, 3 is what filesFromArgumentsOpen expects back from layoutRect().
    layout.insert(QStringLiteral("left"), 0.0);
    layout.insert(QStringLiteral("top"), 0.0);
    layout.insert(QStringLiteral("width"), 4.0);
    layout.insert(QStringLiteral("height"), 3.0);
    layout.insert(QStringLiteral("background"), QString::fromLatin1(png.toBase64()));
    layout.insert(QStringLiteral("channels"), QJsonArray{channel});
    return QJsonDocument(layout).toJson();
}

// The environment of a machine without any display.
QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables Qt finds no X11 or Wayland display and no forced platform plugin.
    // Tests that need the program to run put QT_QPA_PLATFORM=offscreen back.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return env;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parse_data();
    void parse();

    void informationWithoutDisplay_data();
    void informationWithoutDisplay();
    void unknownOptionRefused();

    void filesFromArgumentsOpen();
    void brokenFileReportedAndNextOpens_data();
    void brokenFileReportedAndNextOpens();
    void programWithBrokenFileStillRuns();

private:
    QListWidget *dimmerList() const
    {
        // Found by object name; returns null if the window has no such list.
        return m_window->findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    }
    GraphicPreviewView *layoutView() const
    {
        auto *preview =
            m_window->findChild<GraphicPreviewWidget *>(QStringLiteral("graphicPreviewWidget"));
        // Null when the preview widget is not found, which layoutView() callers check with
        // QVERIFY.
        return preview ? preview->previewView() : nullptr;
    }

    QTemporaryDir m_dir;
    MainWindow *m_window = nullptr;
};

void TestCommandLine::initTestCase()
{
    // Gives QSettings a scope of its own, so the clear() in init() touches only this test's store.
    QCoreApplication::setOrganizationName(QStringLiteral("KVD-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_commandline"));
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo::exists(Program), qPrintable(Program));
}

void TestCommandLine::init()
{
    // Cleared before each window is built, so no test inherits a remembered lastLayout from an
    // earlier one.
    QSettings().clear();
    m_window = new MainWindow;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestCommandLine::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("files"); // relative to the current folder

    // The first element is the program name and never a file. Files come back as absolute paths
    // resolved against the current folder.
    QTest::newRow("no arguments") << QStringList{"zq707"} << true << QStringList{};
    QTest::newRow("files in order")
        << QStringList{"zq707", "stage.cfg707", "plan.lay707", "sub/left.cfg707"} << true
        << QStringList{"stage.cfg707", "plan.lay707", "sub/left.cfg707"};
    // "--" ends option parsing, so the dash-led name after it is taken as a file.
    QTest::newRow("file that looks like an option after --")
        << QStringList{"zq707", "--", "-odd.cfg707"} << true << QStringList{"-odd.cfg707"};
    // For invalid rows only a non-empty error text is checked; the files column is not compared.
    QTest::newRow("unknown long option")
        << QStringList{"zq707", "--bogus", "a.cfg707"} << false << QStringList{};
    QTest::newRow("unknown single-dash word")
        << QStringList{"zq707", "-bogus"} << false << QStringList{};
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QStringList, files);

    const CommandLine commandLine(arguments);
    QCOMPARE(commandLine.isValid(), valid);
    if (!valid) {
        QVERIFY(!commandLine.errorText().isEmpty());
        return;
    }
    QStringList expected;
    for (const QString &file : files)
        expected << QDir::current().absoluteFilePath(file);
    QCOMPARE(commandLine.files(), expected);
}

void TestCommandLine::informationWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expectedStart");

    // Only the start of standard output is compared, so the text after the first line may change
    // freely.
    QTest::newRow("--help") << "--help"
                            << "Usage: zq707 [options] [file...]\n";
    QTest::newRow("-h") << "-h"
                        << "Usage: zq707 [options] [file...]\n";
    QTest::newRow("--version") << "--version"
                               << "zq707 2.3.5\n";
    QTest::newRow("-v") << "-v"
                        << "zq707 2.3.5\n";
}

// Answered before any window exists: works with no display at all.
void TestCommandLine::informationWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expectedStart);

    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(Program, {option});
    // Bounded at 15 s; waitForFinished returns false on timeout, so a hanging program fails the
    // row instead of blocking the run.
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(output.startsWith(expectedStart), qPrintable(output));
}

void TestCommandLine::unknownOptionRefused()
{
    QProcess process;
    QProcessEnvironment env = headless();
    // The offscreen platform is added back, so this run does not depend on a display being
    // present.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(Program, {QStringLiteral("--bogus")});
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 2 marks a refused command line. Standard error must name the bad option and point
    // to --help.
    QCOMPARE(process.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(QLatin1String("bogus")) && error.contains(QLatin1String("--help")),
             qPrintable(error));
}

// The whole road of main: arguments relative to the current folder, parsed,
// then opened once the event loop runs.
void TestCommandLine::filesFromArgumentsOpen()
{
    writeFile(m_dir.filePath(QStringLiteral("front.cfg707")), configBytes("Front truss"));
    writeFile(m_dir.filePath(QStringLiteral("plan.lay707")), layoutBytes());
    // The command line is built while the temporary folder is current, so the relative names
    // resolve there. The old folder is restored right after, so opening relies only on the stored
    // absolute paths.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const CommandLine commandLine({"zq707", "front.cfg707", "plan.lay707"});
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(commandLine.isValid());

    // Any message box during the run is recorded; at the end it must hold neither errors nor seen
    // boxes.
    ModalAnswerer answerer;
    // Opening is deferred to the event loop, so the QTRY checks below spin the loop for up to 10 s
    // until the files arrive.
    commandLine.openFilesLater(m_window);
    QTRY_COMPARE_WITH_TIMEOUT(dimmerList()->count(), 1, 10000);
    QVERIFY2(dimmerList()->item(0)->text().startsWith(QLatin1String("Front truss")),
             qPrintable(dimmerList()->item(0)->text()));
    // The configuration opened from the command line becomes the current row.
    QCOMPARE(dimmerList()->currentRow(), 0);

    GraphicPreviewView *view = layoutView();
    QVERIFY(view);
    // Looked up with the plain IPv4 form although the file stores the mapped form.
    QTRY_VERIFY_WITH_TIMEOUT(view->hasChannelItem(QHostAddress("127.0.78.1"), 3), 10000);
    QVERIFY(!view->backgroundPicture().isNull());
    QCOMPARE(view->layoutRect(), QRectF(0, 0, 4, 3));
    // Remembered by its absolute path, so the next start finds it again.
    QCOMPARE(QSettings().value(QStringLiteral("lastLayout")).toString(),
             m_dir.filePath(QStringLiteral("plan.lay707")));
    QVERIFY2(answerer.errors().isEmpty() && answerer.seen().isEmpty(),
             qPrintable(answerer.report()));
}

void TestCommandLine::brokenFileReportedAndNextOpens_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // null: the file does not exist
    QTest::addColumn<QString>("boxText");    // null: any text (the reader's own)

    QTest::newRow("missing configuration")
        << "missing.cfg707" << QByteArray() << "There was an error while opening file.";
    QTest::newRow("configuration that is not JSON")
        << "broken.cfg707" << QByteArray("{ \"name\": ") << QString();
    QTest::newRow("missing layout")
        << "missing.lay707" << QByteArray() << "There was an error while opening file.";
    QTest::newRow("layout that is not JSON") << "broken.lay707" << QByteArray("[1, 2") << QString();
}

// A file that cannot be used gets the error box of the menu command, the
// window stays, and the files after it are still opened.
void TestCommandLine::brokenFileReportedAndNextOpens()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, boxText);

    const QString broken = m_dir.filePath(fileName);
    // The temporary folder is shared by all rows, so the file is removed first; the "missing" rows
    // then really have no file.
    QFile::remove(broken);
    if (!content.isNull())
        writeFile(broken, content);
    const QString good = m_dir.filePath(QStringLiteral("good.cfg707"));
    writeFile(good, configBytes("Back truss"));

    ModalAnswerer answerer;
    // Exactly one box titled "Error" is expected, answered with OK. A null boxText accepts
    // whatever text the reader produced.
    answerer.expect(QStringLiteral("Error"), boxText, ModalAnswerer::press(QMessageBox::Ok));
    // The results are checked right after this call without waiting, so both files are handled
    // before openFiles returns, in the order given.
    CommandLine::openFiles(m_window, {broken, good});

    // done() confirms the expected box actually appeared; errors() would hold unexpected or
    // mismatched boxes.
    QVERIFY2(answerer.done() && answerer.errors().isEmpty(), qPrintable(answerer.report()));
    QCOMPARE(dimmerList()->count(), 1);
    QVERIFY(dimmerList()->item(0)->text().startsWith(QLatin1String("Back truss")));
    QVERIFY(m_window->isVisible());
    // A layout that failed to open must not be remembered as lastLayout. This is checked only for
    // layout rows, as judged by isLayoutFile on the name.
    if (CommandLine::isLayoutFile(fileName))
        QVERIFY(!QSettings().contains(QStringLiteral("lastLayout")));
}

// The real program given a broken file: the error box holds it (a modal box
// waits for the user); it must neither crash nor quit on its own.
void TestCommandLine::programWithBrokenFileStillRuns()
{
    const QString broken = m_dir.filePath(QStringLiteral("garbage.cfg707"));
    // The explicit length keeps the leading zero byte, which a plain C-string constructor would
    // treat as the end.
    writeFile(broken, QByteArray("\x00\x01 not a configuration", 24));

    QProcess process;
    QProcessEnvironment env = headless();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Discovery in this run is confined to the single loopback address given here.
    env.insert(QStringLiteral("ZQ707_DISCOVERY_ADDRESSES"), QStringLiteral("127.0.78.1"));
    process.setProcessEnvironment(env);
    process.start(Program, {broken});
    QVERIFY(process.waitForStarted(10000));
    // Success means waitForFinished times out after 4 s with the process still alive. If the
    // process exits, its standard error becomes the failure message.
    QVERIFY2(!process.waitForFinished(4000),
             qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    QCOMPARE(process.state(), QProcess::Running);
    // The modal box would wait forever, so the process is killed and then waited for before the
    // test ends.
    process.kill();
    QVERIFY(process.waitForFinished(10000));
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
