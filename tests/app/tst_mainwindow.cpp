// The main window without dimmers: start-up settings, the style sheet, the
// configuration list commands on local entries, files, language, manual,
// about and full screen. Modal boxes are answered by ModalAnswerer.

#include "appsetup.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "stylesheet.h"
#include "urlopener.h"
#include "waitdialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int BoxTimeoutMs = 20000;

// Records what the window asks the desktop to open.
class RecordingOpener : public UrlOpener
{
public:
    explicit RecordingOpener(QList<QUrl> *urls, bool result = true) : m_urls(urls), m_result(result)
    {}
    bool openUrl(const QUrl &url) override
    {
        m_urls->append(url);
        return m_result;
    }

private:
    QList<QUrl> *m_urls;
    bool m_result;
};

DimmerConfig config(const QString &name, const char *ip, const char *address = "127.0.0.1")
{
    DimmerConfig c;
    c.name = name;
    c.ip = QHostAddress(QString::fromLatin1(ip));
    c.address = QHostAddress(QString::fromLatin1(address));
    return c;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void styleSheetPlaceholders_data();
    void styleSheetPlaceholders();
    void styleSheetResource();
    void languageSetting_data();
    void languageSetting();
    void polishCatalogue();
    void localeCodecKeepsFileNames();

    void startState();
    void newEntries();
    void downloadedEntriesSortedAndEdited();
    void rename_data();
    void rename();
    void copyPaste_data();
    void copyPaste();
    void openErrors_data();
    void openErrors();
    void openSameFileTwice();
    void loadIntoCurrent();
    void saveNames_data();
    void saveNames();
    void saveUnwritable();
    void saveWriteFailureKeepsOldFile();
    void saveWarnsWhenFileWouldNotReopen();
    void polishFileName();
    void languageSwitch();
    void manual_data();
    void manual();
    void manualViewerMissing();
    void aboutAndContact();
    void fullScreenTwice();
    void waitBoxRequests();

private:
    // Opens `c` from a file as a new entry.
    bool openEntry(MainWindow &window, const DimmerConfig &c);
    static QListWidget *list(MainWindow &window)
    {
        return window.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    }
    static void release(MainWindow &window, const char *button)
    {
        auto *b = window.findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_fileCounter = 0;
};

void TestMainWindow::initTestCase()
{
    AppSetup::configureApplication(*qApp);
}

void TestMainWindow::init()
{
    QSettings().clear();
    // The application name holds a slash; the default template would use it.
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-window-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestMainWindow::cleanup()
{
    m_dir.reset();
}

bool TestMainWindow::openEntry(MainWindow &window, const DimmerConfig &c)
{
    const QString path = m_dir->filePath(QStringLiteral("entry%1.cfg707").arg(++m_fileCounter));
    return writeFile(path, c.toJson()) && window.openConfigFile(path);
}

// ---------------------------------------------------------------------------

void TestMainWindow::styleSheetPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blue") << "BLUE"
                          << "#52B1EE";
    QTest::newRow("darkest") << "DARKEST_GRAY"
                             << "#323232";
    QTest::newRow("dark") << "DARK_GRAY"
                          << "#5a5a5a";
    QTest::newRow("bright") << "BRIGHT_GRAY"
                            << "#969696";
    QTest::newRow("brightest") << "BRIGHTEST_GRAY"
                               << "#c8c8c8";
    QTest::newRow("orange") << "ORANGE"
                            << "#FF7E22";
    QTest::newRow("in a rule")
        << "QWidget { color: BRIGHTEST_GRAY; border: 1px solid BRIGHT_GRAY; }"
        << "QWidget { color: #c8c8c8; border: 1px solid #969696; }";
    QTest::newRow("inside longer text") << "xBRIGHTEST_GRAYx-DARKEST_GRAYORANGE"
                                        << "x#c8c8c8x-#323232#FF7E22";
    QTest::newRow("every occurrence") << "BLUE BLUE"
                                      << "#52B1EE #52B1EE";
    QTest::newRow("lower case unchanged") << "color: blue; background: dark_gray; orange"
                                          << "color: blue; background: dark_gray; orange";
    QTest::newRow("mixed case unchanged") << "Blue Orange Bright_Gray"
                                          << "Blue Orange Bright_Gray";
}

void TestMainWindow::styleSheetPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StyleSheet::fillPlaceholders(text), expected);
}

void TestMainWindow::styleSheetResource()
{
    QCOMPARE(StyleSheet::fromTemplateBytes(QByteArray("a { }\0garbage", 13)), QString("a { }"));
    QCOMPARE(StyleSheet::load(QStringLiteral(":/no-such.qss")), QString());

    MainWindow window; // registers the resources
    const QString sheet = StyleSheet::load();
    QVERIFY(sheet.size() > 1000);
    for (const char *word :
         {"BLUE", "DARKEST_GRAY", "DARK_GRAY", "BRIGHT_GRAY", "BRIGHTEST_GRAY", "ORANGE"})
        QVERIFY2(!sheet.contains(QLatin1String(word)), word);
    QVERIFY(sheet.contains(QLatin1String("#4e94eb")));
    QVERIFY(sheet.contains(QLatin1String("#52B1EE")));
}

void TestMainWindow::languageSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("language");
    QTest::newRow("absent") << QVariant() << int(AppSetup::Language::English);
    QTest::newRow("0") << QVariant(0) << int(AppSetup::Language::English);
    QTest::newRow("1") << QVariant(1) << int(AppSetup::Language::Polish);
    QTest::newRow("257 (low byte 1)") << QVariant(257) << int(AppSetup::Language::Polish);
    QTest::newRow("2") << QVariant(2) << int(AppSetup::Language::English);
    QTest::newRow("256 (low byte 0)") << QVariant(256) << int(AppSetup::Language::English);
}

void TestMainWindow::languageSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("Language"), stored);
    QCOMPARE(int(AppSetup::languageFromSetting(AppSetup::storedLanguage())), language);
}

void TestMainWindow::polishCatalogue()
{
    QTranslator translator;
    QTranslator qtTranslator;
    AppSetup::installTranslators(*qApp, AppSetup::Language::Polish, translator, qtTranslator);
    QVERIFY(!translator.isEmpty());
    QCOMPARE(QCoreApplication::translate("MainWindow", "No devices found"),
             QString::fromUtf8("Nie znaleziono urządzeń"));
    // Qt's own catalogue, when the system has it, for the standard buttons.
    if (QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_pl.qm")) {
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Tak"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nie"));
    }
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);

    QTranslator english;
    QTranslator qtEnglish;
    AppSetup::installTranslators(*qApp, AppSetup::Language::English, english, qtEnglish);
    QCOMPARE(QCoreApplication::translate("MainWindow", "No devices found"),
             QString("No devices found"));
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::removeTranslator(&qtEnglish);
}

void TestMainWindow::localeCodecKeepsFileNames()
{
    // After the start-up settings a name with Polish letters still reaches
    // the file system as UTF-8.
    const QString name = QString::fromUtf8("Scena główna żółta.cfg707");
    QCOMPARE(QFile::encodeName(name), name.toUtf8());
}

// ---------------------------------------------------------------------------

void TestMainWindow::startState()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QString("Zq707 / Zq909"));
    auto *tabWidget = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *tabEdit = window.findChild<QTabWidget *>(QStringLiteral("tabEdit"));
    QVERIFY(tabWidget && tabEdit);
    QCOMPARE(tabWidget->count(), 2);
    QCOMPARE(tabWidget->currentIndex(), 0);
    QVERIFY(!tabEdit->isEnabled());
    QCOMPARE(list(window)->count(), 0);
    auto *discover = window.findChild<QAction *>(QStringLiteral("actionDiscover"));
    QVERIFY(discover);
    QCOMPARE(discover->toolTip(), QString("Discover devices"));
}

void TestMainWindow::newEntries()
{
    MainWindow window;
    auto *tabEdit = window.findChild<QTabWidget *>(QStringLiteral("tabEdit"));
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    QCOMPARE(list(window)->count(), 2);
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
    QCOMPARE(list(window)->currentRow(), 1);
    QVERIFY(tabEdit->isEnabled());
    QCOMPARE(window.prepareDimmerName(QHostAddress("192.168.0.20"), "Stage left"),
             QString("Stage left [192.168.0.20]"));
}

void TestMainWindow::downloadedEntriesSortedAndEdited()
{
    MainWindow window;
    auto *ip = window.findChild<QLineEdit *>(QStringLiteral("lEIp"));
    QVERIFY(ip);
    QVERIFY(
        QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                                  Q_ARG(DimmerConfig, config("b", "127.0.70.11", "127.0.70.11"))));
    QVERIFY(
        QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                                  Q_ARG(DimmerConfig, config("a", "127.0.70.12", "127.0.70.12"))));
    QCOMPARE(list(window)->item(0)->text(), QString("a [127.0.70.12]"));
    QCOMPARE(list(window)->item(1)->text(), QString("b [127.0.70.11]"));
    QCOMPARE(list(window)->currentRow(), 0); // the row of the last download stays current

    // The editors work on the record of the current row, also after sorting.
    list(window)->setCurrentRow(1);
    QCOMPARE(ip->text(), QString("127.0.70.11"));
    list(window)->setCurrentRow(0);
    QCOMPARE(ip->text(), QString("127.0.70.12"));
    ip->setText("127.0.70.13");
    emit ip->editingFinished();
    QCOMPARE(window.configurations().at(0).ip, QHostAddress("127.0.70.13"));
    QCOMPARE(window.configurations().at(1).ip, QHostAddress("127.0.70.11"));
}

void TestMainWindow::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tooLong");
    QTest::addColumn<QString>("secondAnswer"); // the answer in the reopened dialog
    QTest::addColumn<QString>("expected");
    const QString n32(32, QLatin1Char('n'));
    QTest::newRow("32 characters") << n32 << false << QString() << n32;
    QTest::newRow("33 characters") << n32 + "X" << true << n32 << n32;
    QTest::newRow("33, shortened again by the user")
        << n32 + "X" << true << QString("Front") << QString("Front");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Scena główna") << false << QString()
                               << QString("Zq707 dimmer");
    QTest::newRow("empty") << QString() << false << QString() << QString("Zq707 dimmer");
}

void TestMainWindow::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, tooLong);
    QFETCH(QString, secondAnswer);
    QFETCH(QString, expected);

    MainWindow window;
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    ModalAnswerer answerer;
    answerer.expect("Change name", "Set new name", ModalAnswerer::enter(typed));
    if (tooLong) {
        answerer.expect("To long name", "You can set only 32 characters",
                        ModalAnswerer::press(QMessageBox::Ok));
        // The reopened dialog offers the first 32 characters.
        answerer.expect("Change name", "Set new name", [typed, secondAnswer](QWidget *box) {
            auto *input = qobject_cast<QInputDialog *>(box);
            if (input && input->textValue() == typed.left(32))
                ModalAnswerer::enter(secondAnswer)(box);
            else
                ModalAnswerer::reject()(box);
        });
    }
    if (typed.contains(QChar(0x142)))
        answerer.expect("Wrong character", "You can only use ASCII characters in name.",
                        ModalAnswerer::press(QMessageBox::Ok));
    emit list(window)->itemDoubleClicked(list(window)->item(0));
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(window.configurations().at(0).name, expected);
    // A new name is an edit that is neither saved nor sent yet.
    const QString mark = expected == "Zq707 dimmer" ? QString() : QString(" *");
    QCOMPARE(list(window)->item(0)->text(), expected + " [Local]" + mark);
}

void TestMainWindow::copyPaste_data()
{
    QTest::addColumn<bool>("takeNetwork");
    QTest::addColumn<bool>("downloadMeanwhile"); // a download sorts in while the question is open
    QTest::newRow("keep network settings") << false << false;
    QTest::newRow("take network settings") << true << false;
    QTest::newRow("a download arrives during the question") << true << true;
}

void TestMainWindow::copyPaste()
{
    QFETCH(bool, takeNetwork);
    QFETCH(bool, downloadMeanwhile);
    MainWindow window;
    DimmerConfig source = config("Alpha", "127.0.70.41", "127.0.70.41");
    source.netmask = QHostAddress("255.255.0.0");
    source.gateway = QHostAddress("127.0.70.254");
    source.fancfg.max = 77;
    DimmerConfig target = config("Beta", "127.0.70.42", "127.0.70.42");
    target.netmask = QHostAddress("255.255.255.0");
    target.gateway = QHostAddress("127.0.70.1");
    QVERIFY(openEntry(window, source));
    QVERIFY(openEntry(window, target));

    list(window)->setCurrentRow(0);
    release(window, "pBCopyConfig");
    list(window)->setCurrentRow(1);
    ModalAnswerer answerer;
    const auto answer = ModalAnswerer::press(takeNetwork ? QMessageBox::Yes : QMessageBox::No);
    answerer.expect(
        "Network settings", "Change network settings from copied configuration?",
        [&](QWidget *box) {
            if (downloadMeanwhile)
                QMetaObject::invokeMethod(
                    &window, "appendDeviceConfig",
                    Q_ARG(DimmerConfig, config("0 first", "127.0.70.43", "127.0.70.43")));
            answer(box);
        });
    release(window, "pBPasteConfig");
    WAIT_FOR_BOXES(answerer);

    const int row = downloadMeanwhile ? 2 : 1;
    QCOMPARE(window.configurations().size(), row + 1);
    const DimmerConfig pasted = window.configurations().at(row);
    QCOMPARE(pasted.fancfg.max, source.fancfg.max);
    QCOMPARE(pasted.name, target.name);
    // The entry still belongs to its own dimmer.
    QCOMPARE(pasted.address, target.address);
    QCOMPARE(list(window)->item(row)->text(), QString("Beta [127.0.70.42] *"));
    const DimmerConfig &network = takeNetwork ? source : target;
    QCOMPARE(pasted.ip, network.ip);
    if (!downloadMeanwhile) // the editors show the pasted entry
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lEIp"))->text(),
                 network.ip.toString());
    QCOMPARE(pasted.netmask, network.netmask);
    QCOMPARE(pasted.gateway, network.gateway);
}

void TestMainWindow::openErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << "There was an error while opening file.";
    const QByteArray invalid("{\"something\": 1}");
    DimmerConfig probe;
    QString error;
    QVERIFY(!probe.fromJson(invalid, error));
    QTest::newRow("not a configuration") << invalid << error;
}

void TestMainWindow::openErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    MainWindow window;
    const QString path = m_dir->filePath("bad.cfg707");
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    ModalAnswerer answerer;
    answerer.expect("Error", message, ModalAnswerer::press(QMessageBox::Ok));
    QVERIFY(!window.openConfigFile(path));
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 0);
}

void TestMainWindow::openSameFileTwice()
{
    MainWindow window;
    const QString path = m_dir->filePath("stage.cfg707");
    QVERIFY(writeFile(path, config("Stage", "127.0.70.5").toJson()));

    // Through the menu and its file dialog, which remembers the folder.
    ModalAnswerer answerer;
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(path));
    window.findChild<QAction *>(QStringLiteral("actionOpen"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 1);
    QCOMPARE(list(window)->item(0)->text(), QString("Stage [Local]"));
    QCOMPARE(QSettings().value("savePath").toString(), m_dir->path());

    answerer.expect("Config", "Configuration Stage exists on list. Overwrite?",
                    ModalAnswerer::press(QMessageBox::No));
    QVERIFY(!window.openConfigFile(path));
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 1);
}

void TestMainWindow::loadIntoCurrent()
{
    MainWindow window;
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    const DimmerConfig before = window.configurations().at(0);

    const QString bad = m_dir->filePath("bad.cfg707");
    QVERIFY(writeFile(bad, "{\"something\": 1}"));
    DimmerConfig probe;
    QString error;
    QVERIFY(!probe.fromJson("{\"something\": 1}", error));
    ModalAnswerer answerer;
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(bad));
    answerer.expect("Error", error, ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBLoadConfig");
    WAIT_FOR_BOXES(answerer);
    QVERIFY(window.configurations().at(0) == before);
    QCOMPARE(list(window)->item(0)->text(), QString("Stage [Local]"));

    DimmerConfig other = config("Other", "127.0.70.6");
    other.fancfg.min = 12;
    const QString good = m_dir->filePath("good.cfg707");
    QVERIFY(writeFile(good, other.toJson()));
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(good));
    answerer.expect("Success", "Configuration successfuly loaded.",
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBLoadConfig");
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(window.configurations().at(0).name, QString("Other"));
    QCOMPARE(window.configurations().at(0).fancfg.min, other.fancfg.min);
    // Labelled from the loaded ip, and marked: loading is an edit of the entry.
    QCOMPARE(list(window)->item(0)->text(), QString("Other [127.0.70.6] *"));
}

void TestMainWindow::saveNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "stage"
                                  << "stage.cfg707";
    QTest::newRow("extension") << "stage.cfg707"
                               << "stage.cfg707";
    QTest::newRow("upper-case extension") << "stage.CFG707"
                                          << "stage.CFG707.cfg707";
}

void TestMainWindow::saveNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    MainWindow window;
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    QDir(m_dir->path()).mkdir("out");
    const QString folder = m_dir->filePath("out");
    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(folder + "/" + typed));
    release(window, "pBSaveConfig");
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QCOMPARE(QSettings().value("savePath").toString(), folder);

    QFile file(folder + "/" + written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    DimmerConfig back;
    QString error;
    QVERIFY2(back.fromJson(file.readAll(), error), qPrintable(error));
    QVERIFY(back == window.configurations().at(0));
}

void TestMainWindow::saveUnwritable()
{
    MainWindow window;
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    // A folder below a regular file cannot be created, not even by root.
    const QString plain = m_dir->filePath("plain");
    QVERIFY(writeFile(plain, "x"));
    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(plain + "/stage.cfg707"));
    answerer.expect("Error", "Error while opening file.", ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionSave"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY(!QFile::exists(plain + "/stage.cfg707"));
}

void TestMainWindow::saveWriteFailureKeepsOldFile()
{
    MainWindow window;
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    const QString path = m_dir->filePath("stage.cfg707");
    QVERIFY(writeFile(path, "old content"));

    // A file size limit makes the write itself fail, after the file was opened.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
    // The file dialog's own question before replacing a file.
    answerer.expect("Save As...", QString(), ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Error", QString(), [](QWidget *box) {
        if (ModalAnswerer::textOf(box).startsWith("Error while writing file"))
            ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    release(window, "pBSaveConfig");
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), BoxTimeoutMs);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), BoxTimeoutMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
    QCOMPARE(QDir(m_dir->path()).entryList({"stage.cfg707*"}, QDir::Files),
             QStringList{"stage.cfg707"});
}

void TestMainWindow::saveWarnsWhenFileWouldNotReopen()
{
    // A program step 0 from a dimmer decodes to 255, which no file may hold.
    DimmerConfig odd = config("Stage", "127.0.70.5");
    odd.programscenes = {3, 255};
    MainWindow window;
    // As a download delivers it: the file reader would refuse such a record.
    window.appendDeviceConfig(odd);
    QCOMPARE(list(window)->currentRow(), 0);
    const QString path = m_dir->filePath("odd.cfg707");
    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
    answerer.expect("Save",
                    QString("The file %1 was saved, but it cannot be opened again: "
                            "programscenes[1]: 255 is out of range 0..127. "
                            "Correct that value and save again.")
                        .arg(QDir::toNativeSeparators(path)),
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBSaveConfig");
    WAIT_FOR_BOXES(answerer);
    QVERIFY(QFile::exists(path));
}

void TestMainWindow::polishFileName()
{
    const QString name = QString::fromUtf8("Scena główna żółta");
    DimmerConfig saved = config("Stage", "127.0.70.5");
    saved.fancfg.max = 91;
    {
        MainWindow window;
        QVERIFY(openEntry(window, saved));
        ModalAnswerer answerer;
        answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(m_dir->filePath(name)));
        release(window, "pBSaveConfig");
        WAIT_FOR_BOXES(answerer);
    }

    // On disk under its UTF-8 name, as every other program sees it.
    const QByteArray onDisk = QFile::encodeName(m_dir->path()) + "/" + name.toUtf8() + ".cfg707";
    FILE *raw = std::fopen(onDisk.constData(), "rb");
    QVERIFY2(raw, onDisk.constData());
    std::fclose(raw);

    MainWindow reopened;
    QVERIFY(reopened.openConfigFile(m_dir->filePath(name + ".cfg707")));
    QVERIFY(reopened.configurations().at(0) == saved);
}

void TestMainWindow::languageSwitch()
{
    MainWindow window;
    auto *polish = window.findChild<QAction *>(QStringLiteral("actionPolish"));
    auto *english = window.findChild<QAction *>(QStringLiteral("actionEnglish"));
    ModalAnswerer answerer;
    const QString restart("You have to restart the application so that this change takes effect.");
    answerer.expect("Program's language", restart, ModalAnswerer::press(QMessageBox::Ok));
    polish->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(QSettings().value("Language").toInt(), 1);

    polish->trigger(); // no change, no box
    QTest::qWait(300);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    answerer.expect("Program's language", restart, ModalAnswerer::press(QMessageBox::Ok));
    english->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(QSettings().value("Language").toInt(), 0);
}

void TestMainWindow::manual_data()
{
    QTest::addColumn<QString>("where"); // beside, prefix, xdg
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::newRow("beside the program") << "beside" << 0 << "ZQ707_M_en.pdf";
    QTest::newRow("installed prefix, Polish") << "prefix" << 1 << "ZQ707_M_pl.pdf";
    QTest::newRow("user data folder, 257 is Polish") << "xdg" << 257 << "ZQ707_M_pl.pdf";
    QTest::newRow("other values read English") << "beside" << 2 << "ZQ707_M_en.pdf";
}

void TestMainWindow::manual()
{
    QFETCH(QString, where);
    QFETCH(int, language);
    QFETCH(QString, file);
    QSettings().setValue("Language", language);

    const QString programDir = QCoreApplication::applicationDirPath();
    QString folder;
    QString removeAfter;
    if (where == "beside") {
        folder = programDir + "/manuals";
        removeAfter = folder;
    } else if (where == "prefix") {
        folder = QDir::cleanPath(programDir + "/../share/zq707/manuals");
        removeAfter = QDir::cleanPath(programDir + "/../share");
        QVERIFY(!QFileInfo::exists(removeAfter));
    } else {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath("data")));
        folder = m_dir->filePath("data/zq707/manuals");
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/" + file, "%PDF-1.4\n"));

    QList<QUrl> urls;
    {
        MainWindow window;
        window.setUrlOpener(new RecordingOpener(&urls));
        window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    }
    if (!removeAfter.isEmpty())
        QDir(removeAfter).removeRecursively();
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(urls.size(), 1);
    QCOMPARE(urls.at(0), QUrl::fromLocalFile(QDir(folder).absoluteFilePath(file)));
}

void TestMainWindow::manualViewerMissing()
{
    // None installed: the user is told where the program looked.
    for (const QString &folder : MainWindow::manualFolders()) {
        if (QFileInfo::exists(folder + "/ZQ707_M_en.pdf"))
            QSKIP("a manual is installed on this machine");
    }
    QList<QUrl> urls;
    MainWindow window;
    window.setUrlOpener(new RecordingOpener(&urls));
    ModalAnswerer answerer;
    answerer.expect("Manual", QString(), [](QWidget *box) {
        if (ModalAnswerer::textOf(box).contains("ZQ707_M_en.pdf was not found"))
            ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY(urls.isEmpty());

    // Found, but nothing on the desktop shows PDF files.
    const QString folder = QCoreApplication::applicationDirPath() + "/manuals";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/ZQ707_M_en.pdf", "%PDF-1.4\n"));
    window.setUrlOpener(new RecordingOpener(&urls, false));
    answerer.expect("Manual",
                    QString("No program to show %1 was found.")
                        .arg(QDir::toNativeSeparators(folder + "/ZQ707_M_en.pdf")),
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    QDir(folder).removeRecursively();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(urls.size(), 1);
}

void TestMainWindow::aboutAndContact()
{
    MainWindow window;
    ModalAnswerer answerer;
    answerer.expect("ZQ707 / ZQ909-About", "Program name: ZQ707 / ZQ909\nProgram version: 2.3.5\n",
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionAbout"))->trigger();
    WAIT_FOR_BOXES(answerer);

    bool logoShown = false;
    answerer.expect("Contact", QString(), [&logoShown](QWidget *box) {
        const auto labels = box->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            logoShown = logoShown || !label->pixmap(Qt::ReturnByValue).isNull();
        if (auto *ok = box->findChild<QPushButton *>(QStringLiteral("okButton")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    window.findChild<QAction *>(QStringLiteral("actionContact"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QVERIFY(logoShown);
}

void TestMainWindow::fullScreenTwice()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tabBar = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))
                       ->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tabBar);
    QVERIFY(QMetaObject::invokeMethod(&window, "showAsFullScreen"));
    QTRY_VERIFY_WITH_TIMEOUT(window.isFullScreen(), 10000);
    QVERIFY(!window.menuBar()->isVisible());
    QVERIFY(!tabBar->isVisible());
    QVERIFY(QMetaObject::invokeMethod(&window, "showAsFullScreen"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isFullScreen(), 10000);
    QVERIFY(window.menuBar()->isVisible());
    QVERIFY(tabBar->isVisible());
}

void TestMainWindow::waitBoxRequests()
{
    // Two requests, as the worker sends them (queued), then the end of the work.
    MainWindow window;
    auto *wait = window.findChild<WaitDialog *>();
    QVERIFY(wait);
    QMetaObject::invokeMethod(&window, "showWait", Qt::QueuedConnection,
                              Q_ARG(QString, "Connecting. Please wait."), Q_ARG(int, 0));
    QMetaObject::invokeMethod(&window, "showWait", Qt::QueuedConnection,
                              Q_ARG(QString, "Downloading configurations. Please wait"),
                              Q_ARG(int, 0));
    QString shownText;
    int openBoxes = 0;
    bool visible = false;
    // Runs inside the wait box's own event loop.
    QTimer::singleShot(500, wait, [&] {
        visible = wait->isVisible();
        shownText = wait->findChild<QLabel *>("label")->text();
        openBoxes = int(window.findChildren<WaitDialog *>().size());
        QMetaObject::invokeMethod(wait, "reject", Qt::QueuedConnection);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!shownText.isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), 10000);
    QCOMPARE(shownText, QString("Downloading configurations. Please wait"));
    QVERIFY(visible);
    QCOMPARE(openBoxes, 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
