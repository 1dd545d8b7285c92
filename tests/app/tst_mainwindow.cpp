// The main window without dimmers: start-up settings, the style sheet, the
// configuration list commands on local entries, files, language, manual,
// about and full screen. Modal boxes are answered by ModalAnswerer.

#include "appsetup.h"
#include "channelitem.h"
#include "channelswidget.h"
#include "configlist.h"
#include "connectionmanager.h"
#include "dimmerschannelslistwidget.h"
#include "graphicpreviewview.h"
#include "graphicpreviewwidget.h"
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
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Upper bound for the answerer to finish every expected box. WAIT_FOR_BOXES uses it, and so do the
// few tests that wait by hand. It is generous because each box opens only after the window has
// handled the step before it.
constexpr int BoxTimeoutMs = 20000;

// Records what the window asks the desktop to open.
class RecordingOpener : public UrlOpener
{
public:
    // Keeps a pointer to a list the caller owns; the list must outlive the opener. `result` is
    // what every openUrl call reports: true by default, and false to act as a desktop with no
    // program for the file, as manualViewerMissing does.
    explicit RecordingOpener(QList<QUrl> *urls, bool result = true) : m_urls(urls), m_result(result)
    {}
    // Records every URL it is asked to open, whatever the result, so a test can count the calls
    // and check their targets. It never opens anything.
    bool openUrl(const QUrl &url) override
    {
        m_urls->append(url);
        return m_result;
    }

private:
    // Not owned: the tests point it at a local QList that outlives the window using the opener.
    QList<QUrl> *m_urls;
    bool m_result;
};

// Builds a record with only name, ip and address set. Here `ip` is the address the configuration
// would give the dimmer, and `address` is where the record was reached. The loopback default
// matches the entries opened from files, which the tests expect labelled "[Local]".
DimmerConfig config(const QString &name, const char *ip, const char *address = "127.0.0.1")
{
    DimmerConfig c;
    c.name = name;
    c.ip = QHostAddress(QString::fromLatin1(ip));
    c.address = QHostAddress(QString::fromLatin1(address));
    return c;
}

// A device as discovery would report it, with a fixed channel count of 24 for every fake dimmer.
DeviceInfo device(const QString &name, const char *address)
{
    DeviceInfo d;
    d.name = name;
    d.address = QHostAddress(QString::fromLatin1(address));
    d.channelCount = 24;
    return d;
}

// The window believes these dimmers are connected, as after a Discover; its
// requests reach no manager, so nothing goes to the network.
void pretendConnected(MainWindow &window, const QList<DeviceInfo> &devices)
{
    // Removes every receiver of these three signals, so send, search and download requests reach
    // nothing. A QSignalSpy still records sendDimmerConfig only if it is created after this call,
    // which is why the tests build their spies after pretendConnected.
    QObject::disconnect(&window, &MainWindow::sendDimmerConfig, nullptr, nullptr);
    QObject::disconnect(&window, &MainWindow::searchDevs, nullptr, nullptr);
    QObject::disconnect(&window, &MainWindow::downloadConfig, nullptr, nullptr);
    // Emits the manager singleton's signal from the test, so the window builds its device views
    // through its own connection, just as when real devices arrive.
    emit ConnectionManager::instance()->createInfoWidgets(devices);
}

// Calls the window's slot by name. With the default connection type on the window's own thread it
// runs at once, so the entry is in the list when download returns. The bool result is not checked
// here; downloadedEntriesSortedAndEdited checks it.
void download(MainWindow &window, const DimmerConfig &c)
{
    QMetaObject::invokeMethod(&window, "appendDeviceConfig", Q_ARG(DimmerConfig, c));
}

// True only when the file opened and every byte was written; a short write counts as failure.
// WriteOnly truncates an existing file, and QFile's destructor closes it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Two statements: first poll until the answerer has seen every expected box, then fail if any box
// differed or was unexpected. Both print the answerer's report. Because QTRY/QVERIFY return from
// the enclosing function, use it only as a whole statement in a void test function.
#define WAIT_FOR_BOXES(answerer)                                                                   \
    QTRY_VERIFY2_WITH_TIMEOUT((answerer).done(), qPrintable((answerer).report()), BoxTimeoutMs);   \
    QVERIFY2((answerer).errors().isEmpty(), qPrintable((answerer).report()))

// Each private slot is a test, and each *_data slot gives its rows. init and cleanup run around
// every row, so each row gets fresh settings and a fresh temporary folder.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. It applies the program's own start-up configuration to the
    // running application, and localeCodecKeepsFileNames depends on it.
    void initTestCase();
    // Runs before every test function, and before every data row of one.
    void init();
    // Runs after every row. It deletes that row's temporary folder.
    void cleanup();

    // Tests that need no entries: style sheet placeholders and resource, the stored language, the
    // Polish catalogue and the file-name encoding.
    void styleSheetPlaceholders_data();
    void styleSheetPlaceholders();
    void styleSheetResource();
    void languageSetting_data();
    void languageSetting();
    void polishCatalogue();
    void localeCodecKeepsFileNames();

    // Tests on local entries and window commands. None of these need a connected dimmer.
    void startState();
    void newEntries();
    void downloadedEntriesSortedAndEdited();
    void editorPagesBuiltWhenFirstNeeded_data();
    void editorPagesBuiltWhenFirstNeeded();
    void rename_data();
    void rename();
    void copyPaste_data();
    void copyPaste();
    void openErrors_data();
    void openErrors();
    void openSameFileTwice();
    void loadIntoCurrent();
    void saveAllAndOpenFolder();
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

    // Tests that use pretendConnected or check changed marks, closing and Discover.
    void commandsKeepTheirEntry_data();
    void commandsKeepTheirEntry();
    void sendChecks_data();
    void sendChecks();
    void sendReplacesMarkedEntryOfTheDimmer();
    void sendToDimmerGoneDuringQuestion();
    void changedMarks();
    void ipEditRelabels();
    void closeQuestion_data();
    void closeQuestion();
    void discoverAsksAndClearsEveryView();
    void outOfRangeKeptAndSent();

private:
    // Opens `c` from a file as a new entry.
    bool openEntry(MainWindow &window, const DimmerConfig &c);
    // The spin box editing fancfg.max of the current entry. The tests use it as a quick edit that
    // marks an entry changed. It is null until the editor pages exist, so callers use it only
    // after an entry is in the list.
    static QSpinBox *maxFan(MainWindow &window)
    {
        return window.findChild<QSpinBox *>(QStringLiteral("sBMaxFan"));
    }
    // One row per entry, labelled "name [address]" and followed by " *" while the entry has
    // unsaved, unsent changes.
    static QListWidget *list(MainWindow &window)
    {
        return window.findChild<QListWidget *>(QStringLiteral("lWDimmers"));
    }
    // A QVERIFY failure here returns from this helper only. The failure is recorded, but the
    // calling test keeps running.
    static void release(MainWindow &window, const char *button)
    {
        auto *b = window.findChild<QPushButton *>(QString::fromLatin1(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Recreated in init and dropped in cleanup, so every row writes into its own empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Never reset by init, so openEntry names keep growing across rows and tests. For example, the
    // first call writes entry1.cfg707 and the second entry2.cfg707, so a new open never meets a
    // file already on the list.
    int m_fileCounter = 0;
};

void TestMainWindow::initTestCase()
{
    // Sets the codec, names and other start-up state on the running qApp, just as the program does
    // at launch.
    AppSetup::configureApplication(*qApp);
}

void TestMainWindow::init()
{
    // Empties the stored settings, so values such as Language and savePath from an earlier row
    // cannot reach this one.
    QSettings().clear();
    // No dimmer answers here: a send goes straight out, without the
    // comparison and the check (those are tested against simulated dimmers).
    QSettings().setValue(QStringLiteral("compareBeforeSending"), false);
    // The application name holds a slash; the default template would use it.
    m_dir.reset(new QTemporaryDir(QDir::tempPath() + "/zq707-window-XXXXXX"));
    // isValid is false when the directory could not be created, for example if the template's
    // folder does not exist.
    QVERIFY(m_dir->isValid());
}

void TestMainWindow::cleanup()
{
    // The QTemporaryDir destructor removes the folder and everything in it.
    m_dir.reset();
}

bool TestMainWindow::openEntry(MainWindow &window, const DimmerConfig &c)
{
    // Writes the record's JSON to a new numbered file and opens it as the user's Open does. The &&
    // short-circuits, so openConfigFile is not called when the write failed, and the result is
    // false if either step fails.
    const QString path = m_dir->filePath(QStringLiteral("entry%1.cfg707").arg(++m_fileCounter));
    return writeFile(path, c.toJson()) && window.openConfigFile(path);
}

// ---------------------------------------------------------------------------

void TestMainWindow::styleSheetPlaceholders_data()
{
    // Input text and the text expected after placeholder substitution.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each placeholder on its own becomes its colour.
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
    // Several placeholders in one rule, each replaced in place.
    QTest::newRow("in a rule")
        << "QWidget { color: BRIGHTEST_GRAY; border: 1px solid BRIGHT_GRAY; }"
        << "QWidget { color: #c8c8c8; border: 1px solid #969696; }";
    // Placeholders are found inside words and next to each other, with no need for spaces or word
    // boundaries around them.
    QTest::newRow("inside longer text") << "xBRIGHTEST_GRAYx-DARKEST_GRAYORANGE"
                                        << "x#c8c8c8x-#323232#FF7E22";
    // Every occurrence is replaced, not just the first.
    QTest::newRow("every occurrence") << "BLUE BLUE"
                                      << "#52B1EE #52B1EE";
    // Matching is case-sensitive: lower-case and mixed-case spellings stay as they are.
    QTest::newRow("lower case unchanged") << "color: blue; background: dark_gray; orange"
                                          << "color: blue; background: dark_gray; orange";
    QTest::newRow("mixed case unchanged") << "Blue Orange Bright_Gray"
                                          << "Blue Orange Bright_Gray";
}

void TestMainWindow::styleSheetPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // fillPlaceholders is static, so no window or resource is needed.
    QCOMPARE(StyleSheet::fillPlaceholders(text), expected);
}

void TestMainWindow::styleSheetResource()
{
    // The byte count is given explicitly so that the NUL and the bytes after it stay in the array:
    // 5 for "a { }", 1 for the NUL and 7 for "garbage" make 13. The expected result is the 5
    // characters before the NUL. A missing resource gives an empty string, not an error.
    QCOMPARE(StyleSheet::fromTemplateBytes(QByteArray("a { }\0garbage", 13)), QString("a { }"));
    QCOMPARE(StyleSheet::load(QStringLiteral(":/no-such.qss")), QString());

    MainWindow window; // registers the resources
    const QString sheet = StyleSheet::load();
    // Over 1000 characters shows the real sheet was read, not an empty or stub one.
    QVERIFY(sheet.size() > 1000);
    // None of the six placeholder words may survive in the loaded sheet.
    for (const char *word :
         {"BLUE", "DARKEST_GRAY", "DARK_GRAY", "BRIGHT_GRAY", "BRIGHTEST_GRAY", "ORANGE"})
        QVERIFY2(!sheet.contains(QLatin1String(word)), word);
    // A colour written literally in the template comes through, and #52B1EE is what BLUE becomes.
    QVERIFY(sheet.contains(QLatin1String("#4e94eb")));
    QVERIFY(sheet.contains(QLatin1String("#52B1EE")));
}

void TestMainWindow::languageSetting_data()
{
    // The value put in the settings. An invalid QVariant means nothing is written.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("language");
    QTest::newRow("absent") << QVariant() << int(AppSetup::Language::English);
    QTest::newRow("0") << QVariant(0) << int(AppSetup::Language::English);
    QTest::newRow("1") << QVariant(1) << int(AppSetup::Language::Polish);
    // 257 is 0x101, whose low byte is 1, so it reads as Polish. In these rows 0, 2 and 256 read as
    // English.
    QTest::newRow("257 (low byte 1)") << QVariant(257) << int(AppSetup::Language::Polish);
    QTest::newRow("2") << QVariant(2) << int(AppSetup::Language::English);
    QTest::newRow("256 (low byte 0)") << QVariant(256) << int(AppSetup::Language::English);
}

void TestMainWindow::languageSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    // For "absent" the key stays missing after init's clear.
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("Language"), stored);
    // storedLanguage reads the setting, and languageFromSetting maps it to the enum.
    QCOMPARE(int(AppSetup::languageFromSetting(AppSetup::storedLanguage())), language);
}

void TestMainWindow::polishCatalogue()
{
    // One translator for the program's catalogue and one for Qt's own.
    QTranslator translator;
    QTranslator qtTranslator;
    // Loads the Polish catalogues into the two translators and installs them in the application.
    AppSetup::installTranslators(*qApp, AppSetup::Language::Polish, translator, qtTranslator);
    // A non-empty translator means the program's Polish catalogue was found and loaded.
    QVERIFY(!translator.isEmpty());
    QCOMPARE(QCoreApplication::translate("MainWindow", "No devices found"),
             QString::fromUtf8("Nie znaleziono urządzeń"));
    // The question before edits are dropped, the marks of values a field
    // cannot show, and the empty monitor's line.
    QCOMPARE(QCoreApplication::translate(
                 "MainWindow", "Some configurations have changes that are not saved or sent."),
             QString::fromUtf8(
                 "Niektóre konfiguracje mają zmiany, które nie zostały zapisane ani wysłane."));
    // Only the start is compared, because the translated sentence keeps the %1..%3 markers and the
    // rest of its wording.
    QVERIFY(QCoreApplication::translate("RangeMark",
                                        "The configuration holds %1, outside the range %2 to %3 "
                                        "that this field can show. It is kept until you change "
                                        "this field.")
                .startsWith(QString::fromUtf8("Konfiguracja zawiera")));
    QCOMPARE(QCoreApplication::translate("ChannelsWidget",
                                         "No dimmers connected. Use Devices → Discover."),
             QString::fromUtf8("Brak podłączonych ściemniaczy. Użyj Urządzenia → Wyszukaj."));
    // Qt's own catalogue, when the system has it, for the standard buttons.
    if (QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_pl.qm")) {
        // QMessageBox takes its standard button texts from Qt's catalogue, which is only installed
        // when the system has it.
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Tak"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nie"));
    }
    // Both are removed before the English install, so Polish texts cannot answer the English check
    // below.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);

    QTranslator english;
    QTranslator qtEnglish;
    // With English chosen, translate gives back the source text.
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
    // encodeName uses the file-name codec, so this equality holds only if the start-up settings
    // made that codec UTF-8.
    QCOMPARE(QFile::encodeName(name), name.toUtf8());
}

// ---------------------------------------------------------------------------

void TestMainWindow::startState()
{
    MainWindow window;
    // A fresh window with no entries and no dimmers.
    QCOMPARE(window.windowTitle(), QString("Zq707 / Zq909"));
    auto *tabWidget = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *tabEdit = window.findChild<QTabWidget *>(QStringLiteral("tabEdit"));
    QVERIFY(tabWidget && tabEdit);
    // Summary, Devices and the Show log.
    QCOMPARE(tabWidget->count(), 3);
    // The third tab is the show log, found by both object name and visible text.
    QCOMPARE(tabWidget->widget(2)->objectName(), QStringLiteral("tabShowLog"));
    QCOMPARE(tabWidget->tabText(2), QStringLiteral("Show log"));
    QCOMPARE(tabWidget->currentIndex(), 0);
    // The editor tabs are disabled while there is no entry to edit.
    QVERIFY(!tabEdit->isEnabled());
    QCOMPARE(list(window)->count(), 0);
    auto *discover = window.findChild<QAction *>(QStringLiteral("actionDiscover"));
    QVERIFY(discover);
    // The Discover action's tooltip text.
    QCOMPARE(discover->toolTip(), QString("Discover devices"));
}

void TestMainWindow::newEntries()
{
    MainWindow window;
    auto *tabEdit = window.findChild<QTabWidget *>(QStringLiteral("tabEdit"));
    // Each New adds one local entry.
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    QCOMPARE(list(window)->count(), 2);
    // A new entry is named "Zq707 dimmer" and labelled "[Local]".
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
    // The entry just created becomes current: row 1 after two New.
    QCOMPARE(list(window)->currentRow(), 1);
    QVERIFY(tabEdit->isEnabled());
    // prepareDimmerName formats "name [address]" for an address given as a QHostAddress.
    QCOMPARE(window.prepareDimmerName(QHostAddress("192.168.0.20"), "Stage left"),
             QString("Stage left [192.168.0.20]"));
}

// The first screen comes up without the editor pages; whatever needs them
// builds all three, and they show the entry being edited.
void TestMainWindow::editorPagesBuiltWhenFirstNeeded_data()
{
    // `need` is how the pages get asked for; `built` is whether all three pages should exist
    // afterwards.
    QTest::addColumn<QString>("need");
    QTest::addColumn<bool>("built");
    // Showing the first screen alone builds none of them.
    QTest::newRow("first screen shown") << "show" << false;
    QTest::newRow("Devices tab chosen") << "devices" << true;
    QTest::newRow("Devices tab shown") << "show devices" << true;
    QTest::newRow("editor tab chosen") << "programming" << true;
    QTest::newRow("entry to edit") << "entry" << true;
}

void TestMainWindow::editorPagesBuiltWhenFirstNeeded()
{
    QFETCH(QString, need);
    QFETCH(bool, built);
    MainWindow window;
    const char *pages[] = {"channelsPage", "programmingPage", "settingsPage"};
    // A fresh window has none of the three pages.
    for (const char *page : pages)
        QVERIFY(!window.findChild<QWidget *>(QLatin1String(page)));

    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *devices = window.findChild<QWidget *>(QStringLiteral("tabDevices"));
    // Both "show" rows show the window; only "show devices" then clicks the Devices tab.
    if (need.startsWith("show")) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (need == "show devices") {
            // Chosen from the tab bar, as a user does.
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->tabRect(tabs->indexOf(devices)).center());
        }
    } else if (need == "devices") {
        // Chosen from code, with no click.
        tabs->setCurrentWidget(devices);
    } else if (need == "programming") {
        window.findChild<QTabWidget *>(QStringLiteral("tabEdit"))->setCurrentIndex(1);
    } else {
        // Opening a file gives the editors an entry to show.
        QVERIFY(openEntry(window, config("Stage", "127.0.70.15")));
    }
    for (const char *page : pages)
        QCOMPARE(window.findChild<QWidget *>(QLatin1String(page)) != nullptr, built);
    // With an entry, the Settings page shows that entry's IP.
    if (need == "entry")
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lEIp"))->text(),
                 QString("127.0.70.15"));
    else if (built)
        QVERIFY(!window.findChild<QTabWidget *>(QStringLiteral("tabEdit"))->isEnabled());
}

void TestMainWindow::downloadedEntriesSortedAndEdited()
{
    MainWindow window;
    // invokeMethod returns true when the slot exists and was called. "b" arrives before "a".
    QVERIFY(
        QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                                  Q_ARG(DimmerConfig, config("b", "127.0.70.11", "127.0.70.11"))));
    QVERIFY(
        QMetaObject::invokeMethod(&window, "appendDeviceConfig",
                                  Q_ARG(DimmerConfig, config("a", "127.0.70.12", "127.0.70.12"))));
    // The editor pages exist once there is an entry to edit.
    auto *ip = window.findChild<QLineEdit *>(QStringLiteral("lEIp"));
    QVERIFY(ip);
    // Rows are sorted by label, so "a" comes first although it was downloaded second.
    QCOMPARE(list(window)->item(0)->text(), QString("a [127.0.70.12]"));
    QCOMPARE(list(window)->item(1)->text(), QString("b [127.0.70.11]"));
    QCOMPARE(list(window)->currentRow(), 0); // the row of the last download stays current

    // The editors work on the record of the current row, also after sorting.
    list(window)->setCurrentRow(1);
    // Row 1 holds "b", so the IP field shows its address, 127.0.70.11.
    QCOMPARE(ip->text(), QString("127.0.70.11"));
    list(window)->setCurrentRow(0);
    QCOMPARE(ip->text(), QString("127.0.70.12"));
    // setText does not emit editingFinished, so the signal is emitted by hand to commit the edit.
    ip->setText("127.0.70.13");
    emit ip->editingFinished();
    // configurations() follows the row order: at(0) is the edited "a" and at(1) is the untouched
    // "b".
    QCOMPARE(window.configurations().at(0).ip, QHostAddress("127.0.70.13"));
    QCOMPARE(window.configurations().at(1).ip, QHostAddress("127.0.70.11"));
}

void TestMainWindow::rename_data()
{
    // `typed` is the first answer; `tooLong` says whether the length box and a second dialog
    // follow.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tooLong");
    QTest::addColumn<QString>("secondAnswer"); // the answer in the reopened dialog
    QTest::addColumn<QString>("expected");
    // 32 characters is the longest accepted name.
    const QString n32(32, QLatin1Char('n'));
    QTest::newRow("32 characters") << n32 << false << QString() << n32;
    // 33 characters gives the length box, then a reopened dialog where the user accepts the
    // 32-character offer.
    QTest::newRow("33 characters") << n32 + "X" << true << n32 << n32;
    QTest::newRow("33, shortened again by the user")
        << n32 + "X" << true << QString("Front") << QString("Front");
    // Non-ASCII and empty names leave the entry's default name unchanged.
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
    // One New entry in row 0, to rename.
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    ModalAnswerer answerer;
    // Boxes are expected in the order they are added here.
    answerer.expect("Change name", "Set new name", ModalAnswerer::enter(typed));
    if (tooLong) {
        answerer.expect("To long name", "You can set only 32 characters",
                        ModalAnswerer::press(QMessageBox::Ok));
        // The reopened dialog offers the first 32 characters.
        answerer.expect("Change name", "Set new name", [typed, secondAnswer](QWidget *box) {
            // Answers only if the reopened dialog offers the first 32 typed characters; any other
            // offer is rejected, so the final name check fails.
            auto *input = qobject_cast<QInputDialog *>(box);
            if (input && input->textValue() == typed.left(32))
                ModalAnswerer::enter(secondAnswer)(box);
            else
                ModalAnswerer::reject()(box);
        });
    }
    // Only the non-ASCII row contains this code point, so only that row expects the character box.
    if (typed.contains(QChar(0x142)))
        answerer.expect("Wrong character", "You can only use ASCII characters in name.",
                        ModalAnswerer::press(QMessageBox::Ok));
    // Emitting the list's signal starts the rename of row 0, as a double click would.
    emit list(window)->itemDoubleClicked(list(window)->item(0));
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(window.configurations().at(0).name, expected);
    // A new name is an edit that is neither saved nor sent yet.
    const QString mark = expected == "Zq707 dimmer" ? QString() : QString(" *");
    // The mark appears only when the name differs from the default, so a rejected name leaves the
    // label plain.
    QCOMPARE(list(window)->item(0)->text(), expected + " [Local]" + mark);
}

void TestMainWindow::copyPaste_data()
{
    // `takeNetwork` is the answer to the network question.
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
    // Source and target differ in IP, netmask, gateway and fan maximum, so each pasted field shows
    // which record it came from.
    DimmerConfig source = config("Alpha", "127.0.70.41", "127.0.70.41");
    source.netmask = QHostAddress("255.255.0.0");
    source.gateway = QHostAddress("127.0.70.254");
    source.fancfg.max = 77;
    DimmerConfig target = config("Beta", "127.0.70.42", "127.0.70.42");
    target.netmask = QHostAddress("255.255.255.0");
    target.gateway = QHostAddress("127.0.70.1");
    // Both opened as local entries: Alpha in row 0, Beta in row 1.
    QVERIFY(openEntry(window, source));
    QVERIFY(openEntry(window, target));

    // Copies Alpha, then makes Beta current, so the paste goes into Beta.
    list(window)->setCurrentRow(0);
    release(window, "pBCopyConfig");
    list(window)->setCurrentRow(1);
    ModalAnswerer answerer;
    // Built before expect so the lambda can capture the chosen button.
    const auto answer = ModalAnswerer::press(takeNetwork ? QMessageBox::Yes : QMessageBox::No);
    answerer.expect(
        "Network settings", "Change network settings from copied configuration?",
        [&](QWidget *box) {
            // "0 first" sorts before both entries while the question is open. That moves Beta to
            // row 2, so the paste must follow the entry, not the row.
            if (downloadMeanwhile)
                QMetaObject::invokeMethod(
                    &window, "appendDeviceConfig",
                    Q_ARG(DimmerConfig, config("0 first", "127.0.70.43", "127.0.70.43")));
            answer(box);
        });
    release(window, "pBPasteConfig");
    WAIT_FOR_BOXES(answerer);

    // Beta's row afterwards: 2 when the download sorted in above it, otherwise 1.
    const int row = downloadMeanwhile ? 2 : 1;
    QCOMPARE(window.configurations().size(), row + 1);
    const DimmerConfig pasted = window.configurations().at(row);
    // The copied content comes from Alpha, but the name and address stay Beta's.
    QCOMPARE(pasted.fancfg.max, source.fancfg.max);
    QCOMPARE(pasted.name, target.name);
    // The entry still belongs to its own dimmer.
    QCOMPARE(pasted.address, target.address);
    // Labelled with Beta's address and marked changed.
    QCOMPARE(list(window)->item(row)->text(), QString("Beta [127.0.70.42] *"));
    // The record whose network fields the pasted entry should carry.
    const DimmerConfig &network = takeNetwork ? source : target;
    QCOMPARE(pasted.ip, network.ip);
    // When the download arrived it became the current entry, so the editors no longer show Beta.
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
    // The message for a path that does not exist.
    QTest::newRow("missing file") << QByteArray() << "There was an error while opening file.";
    // The expected text is produced by fromJson itself, so the row follows its wording.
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
    // For the missing-file row nothing is written.
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    ModalAnswerer answerer;
    answerer.expect("Error", message, ModalAnswerer::press(QMessageBox::Ok));
    // openConfigFile returns false on both failures.
    QVERIFY(!window.openConfigFile(path));
    WAIT_FOR_BOXES(answerer);
    // A failed open adds nothing to the list.
    QCOMPARE(list(window)->count(), 0);
}

void TestMainWindow::openSameFileTwice()
{
    MainWindow window;
    const QString path = m_dir->filePath("stage.cfg707");
    // A file holding a record named Stage.
    QVERIFY(writeFile(path, config("Stage", "127.0.70.5").toJson()));

    // Through the menu and its file dialog, which remembers the folder.
    ModalAnswerer answerer;
    // The file dialog of the Open action is titled "Open file".
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(path));
    window.findChild<QAction *>(QStringLiteral("actionOpen"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 1);
    QCOMPARE(list(window)->item(0)->text(), QString("Stage [Local]"));
    // Opening stores the file's folder as savePath, for the next file dialog.
    QCOMPARE(QSettings().value("savePath").toString(), m_dir->path());

    // The second open of the same name asks first; No leaves the list at one entry, and the call
    // returns false.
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
    // An unreadable file, with the expected error text again taken from fromJson.
    QVERIFY(writeFile(bad, "{\"something\": 1}"));
    DimmerConfig probe;
    QString error;
    QVERIFY(!probe.fromJson("{\"something\": 1}", error));
    ModalAnswerer answerer;
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(bad));
    answerer.expect("Error", error, ModalAnswerer::press(QMessageBox::Ok));
    // Load config reads a file into the current entry instead of adding one.
    release(window, "pBLoadConfig");
    WAIT_FOR_BOXES(answerer);
    // After the error the entry is unchanged and still unmarked.
    QVERIFY(window.configurations().at(0) == before);
    QCOMPARE(list(window)->item(0)->text(), QString("Stage [Local]"));

    DimmerConfig other = config("Other", "127.0.70.6");
    // A fan minimum to recognise the loaded content by.
    other.fancfg.min = 12;
    const QString good = m_dir->filePath("good.cfg707");
    QVERIFY(writeFile(good, other.toJson()));
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(good));
    answerer.expect("Success", "Configuration successfuly loaded.",
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBLoadConfig");
    WAIT_FOR_BOXES(answerer);
    // The current entry takes the loaded record's name and content.
    QCOMPARE(window.configurations().at(0).name, QString("Other"));
    QCOMPARE(window.configurations().at(0).fancfg.min, other.fancfg.min);
    // Labelled from the loaded ip, and marked: loading is an edit of the entry.
    QCOMPARE(list(window)->item(0)->text(), QString("Other [127.0.70.6] *"));
}

// Save all writes one file per entry, named from its name and address, and
// leaves every entry unchanged; a second Save all into the same folder asks
// before it touches the files there. Open folder brings the three back as
// new entries and names the file it could not read.
void TestMainWindow::saveAllAndOpenFolder()
{
    MainWindow window;
    // Two dimmers with the same name and one local entry with a non-ASCII name. Distinct fan
    // maxima tell the three apart after reopening.
    DimmerConfig left = config("Stage left", "192.168.0.20", "192.168.0.20");
    left.fancfg.max = 41;
    DimmerConfig right = config("Stage left", "192.168.0.21", "192.168.0.21");
    right.fancfg.max = 42;
    DimmerConfig local = config("Łódź balcony", "10.0.0.5");
    local.fancfg.max = 43;
    download(window, left);
    download(window, right);
    download(window, local);
    QCOMPARE(list(window)->count(), 3);
    // An edit of row 0, so Save all must also clear a mark.
    list(window)->setCurrentRow(0);
    maxFan(window)->setValue(55);
    QVERIFY(list(window)->item(0)->text().endsWith(" *"));
    // The records as they are before saving, later compared with what the folder gives back.
    const QList<DimmerConfig> saved = window.configurations();

    const QString folder = m_dir->filePath("rig");
    QVERIFY(QDir().mkpath(folder));
    // The messages show the folder with native separators.
    const QString savedText =
        QString("3 configuration(s) saved in %1.").arg(QDir::toNativeSeparators(folder));
    ModalAnswerer answerer;
    // The folder chooser and the result box share one title.
    answerer.expect("Save all configurations", QString(), ModalAnswerer::chooseFile(folder));
    answerer.expect("Save all configurations", savedText, ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionSaveAll"))->trigger();
    WAIT_FOR_BOXES(answerer);
    const QStringList filter{"*.cfg707"};
    const QStringList names{"10.0.0.5_Lodz_balcony.cfg707", "192.168.0.20_Stage_left.cfg707",
                            "192.168.0.21_Stage_left.cfg707"};
    // Sorted by name, the "10." file comes before the "192." ones.
    QCOMPARE(QDir(folder).entryList(filter, QDir::Files, QDir::Name), names);
    // Saving clears every mark, including row 0's edit.
    for (int row = 0; row < 3; ++row)
        QVERIFY2(!list(window)->item(row)->text().endsWith(" *"),
                 qPrintable(list(window)->item(row)->text()));

    // Again: the files are there, and the answer keeps them.
    answerer.expect("Save all configurations", QString(), ModalAnswerer::chooseFile(folder));
    // Clicks the button with this text; if there is none, it rejects the box, so the expected
    // second result box never comes.
    answerer.expect("Save all configurations",
                    QString("3 file(s) of these configurations already exist in %1.")
                        .arg(QDir::toNativeSeparators(folder)),
                    [](QWidget *box) {
                        for (QPushButton *b : box->findChildren<QPushButton *>())
                            if (b->text() == "Keep them, save beside")
                                return b->click();
                        QMetaObject::invokeMethod(box, "reject");
                    });
    answerer.expect("Save all configurations", savedText, ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionSaveAll"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // Keeping the old files writes each new one beside it with "_2" added before the extension.
    QCOMPARE(QDir(folder).entryList(filter, QDir::Files, QDir::Name),
             QStringList({"10.0.0.5_Lodz_balcony.cfg707", "10.0.0.5_Lodz_balcony_2.cfg707",
                          "192.168.0.20_Stage_left.cfg707", "192.168.0.20_Stage_left_2.cfg707",
                          "192.168.0.21_Stage_left.cfg707", "192.168.0.21_Stage_left_2.cfg707"}));
    // Cancel writes nothing.
    answerer.expect("Save all configurations", QString(), ModalAnswerer::chooseFile(folder));
    answerer.expect("Save all configurations", QString(),
                    ModalAnswerer::press(QMessageBox::Cancel));
    window.findChild<QAction *>(QStringLiteral("actionSaveAll"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // After Cancel the folder still holds the six files.
    QCOMPARE(QDir(folder).entryList(filter, QDir::Files).size(), 6);

    // A folder with the three first files and one that is no configuration.
    const QString backup = m_dir->filePath("backup");
    QVERIFY(QDir().mkpath(backup));
    for (const QString &name : names)
        QVERIFY(QFile::copy(QDir(folder).filePath(name), QDir(backup).filePath(name)));
    // Three good files and one that fromJson cannot read.
    QVERIFY(writeFile(QDir(backup).filePath("broken.cfg707"), "not a configuration"));
    QString details;
    answerer.expect("Open folder", QString(), ModalAnswerer::chooseFile(backup));
    // The details are read before the box closes.
    answerer.expect("Open folder", "1 file(s) could not be opened.", [&details](QWidget *box) {
        details = qobject_cast<QMessageBox *>(box)->informativeText();
        ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    window.findChild<QAction *>(QStringLiteral("actionOpenFolder"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // The details name the failed file first and end with the count of opened files.
    QVERIFY2(details.startsWith("broken.cfg707: "), qPrintable(details));
    QVERIFY2(details.endsWith("\n\n3 configuration(s) opened."), qPrintable(details));
    const QList<DimmerConfig> all = window.configurations();
    // The three entries already there plus the three opened.
    QCOMPARE(all.size(), 6);
    // Opened in file-name order, each as the entry it was saved from.
    QCOMPARE(all.at(3), saved.at(2));
    QCOMPARE(all.at(4), saved.at(0));
    QCOMPARE(all.at(5), saved.at(1));
    // Entries opened from files start unmarked.
    for (int row = 3; row < 6; ++row)
        QVERIFY(!list(window)->item(row)->text().endsWith(" *"));
}

void TestMainWindow::saveNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A missing extension is added.
    QTest::newRow("no extension") << "stage"
                                  << "stage.cfg707";
    QTest::newRow("extension") << "stage.cfg707"
                               << "stage.cfg707";
    // The extension check is case-sensitive: ".CFG707" is not recognised, so ".cfg707" is
    // appended.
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
    // Saves into a subfolder, so savePath can be told apart from the temporary root.
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(folder + "/" + typed));
    release(window, "pBSaveConfig");
    WAIT_FOR_BOXES(answerer);
    // Exactly one file, under the expected name.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    // Saving stores the target folder as savePath.
    QCOMPARE(QSettings().value("savePath").toString(), folder);

    QFile file(folder + "/" + written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    DimmerConfig back;
    QString error;
    // The written file reads back to the same record as the entry.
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
    // The parent "folder" is a regular file, so opening the target fails.
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(plain + "/stage.cfg707"));
    // The error for a file that could not be opened.
    answerer.expect("Error", "Error while opening file.", ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionSave"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // Nothing was created below the regular file.
    QVERIFY(!QFile::exists(plain + "/stage.cfg707"));
}

void TestMainWindow::saveWriteFailureKeepsOldFile()
{
    MainWindow window;
    QVERIFY(openEntry(window, config("Stage", "127.0.70.5")));
    const QString path = m_dir->filePath("stage.cfg707");
    // The content that must survive the failed save.
    QVERIFY(writeFile(path, "old content"));

    // A file size limit makes the write itself fail, after the file was opened.
    rlimit saved{};
    // The current limits are kept so they can be restored afterwards.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit drops, to 200 bytes, and the hard limit stays. The soft limit can
    // therefore be raised back without privileges. The saved record's JSON must exceed 200 bytes
    // for the write to fail.
    small.rlim_cur = 200;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. While it is
    // ignored, the write call fails instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
    // The file dialog's own question before replacing a file.
    answerer.expect("Save As...", QString(), ModalAnswerer::press(QMessageBox::Yes));
    // Presses Ok only for the write error; any other "Error" box stays open, so the wait fails.
    answerer.expect("Error", QString(), [](QWidget *box) {
        if (ModalAnswerer::textOf(box).startsWith("Error while writing file"))
            ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    release(window, "pBSaveConfig");
    // The error check comes only after the limits are restored below, so that check cannot leave
    // the small limit for later tests.
    QTRY_VERIFY2_WITH_TIMEOUT(answerer.done(), qPrintable(answerer.report()), BoxTimeoutMs);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // Waits until no modal box is left open.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), BoxTimeoutMs);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old file keeps its bytes.
    QCOMPARE(file.readAll(), QByteArray("old content"));
    // The pattern also catches any sibling such as "stage.cfg707.tmp"; only the original file may
    // be there.
    QCOMPARE(QDir(m_dir->path()).entryList({"stage.cfg707*"}, QDir::Files),
             QStringList{"stage.cfg707"});
}

void TestMainWindow::saveWarnsWhenFileWouldNotReopen()
{
    // A program step 0 from a dimmer decodes to 255, which no file may hold.
    DimmerConfig odd = config("Stage", "127.0.70.5");
    // Second program step is 255, which the saved file's reader rejects as outside 0..127.
    odd.programscenes = {3, 255};
    MainWindow window;
    // As a download delivers it: the file reader would refuse such a record.
    window.appendDeviceConfig(odd);
    QCOMPARE(list(window)->currentRow(), 0);
    const QString path = m_dir->filePath("odd.cfg707");
    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
    // The warning names the native path, the field with its index, the value and the allowed
    // range.
    answerer.expect("Save",
                    QString("The file %1 was saved, but it cannot be opened again: "
                            "programscenes[1]: 255 is out of range 0..127. "
                            "Correct that value and save again.")
                        .arg(QDir::toNativeSeparators(path)),
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBSaveConfig");
    WAIT_FOR_BOXES(answerer);
    // The file is still written despite the warning.
    QVERIFY(QFile::exists(path));
}

void TestMainWindow::polishFileName()
{
    // A file name with Polish letters.
    const QString name = QString::fromUtf8("Scena główna żółta");
    DimmerConfig saved = config("Stage", "127.0.70.5");
    saved.fancfg.max = 91;
    {
        // The window is destroyed at the end of the block, before the file is checked and
        // reopened.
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

    // A fresh window opens it through a QString path.
    MainWindow reopened;
    QVERIFY(reopened.openConfigFile(m_dir->filePath(name + ".cfg707")));
    // The reopened record equals the saved one, fan maximum 91 included.
    QVERIFY(reopened.configurations().at(0) == saved);
}

void TestMainWindow::languageSwitch()
{
    MainWindow window;
    auto *polish = window.findChild<QAction *>(QStringLiteral("actionPolish"));
    auto *english = window.findChild<QAction *>(QStringLiteral("actionEnglish"));
    ModalAnswerer answerer;
    const QString restart("You have to restart the application so that this change takes effect.");
    // Each real change of language asks for a restart.
    answerer.expect("Program's language", restart, ModalAnswerer::press(QMessageBox::Ok));
    polish->trigger();
    WAIT_FOR_BOXES(answerer);
    // Polish is stored as 1.
    QCOMPARE(QSettings().value("Language").toInt(), 1);

    polish->trigger(); // no change, no box
    // Gives an unexpected box time to appear; the check below then finds it as an error.
    QTest::qWait(300);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.report()));

    answerer.expect("Program's language", restart, ModalAnswerer::press(QMessageBox::Ok));
    english->trigger();
    WAIT_FOR_BOXES(answerer);
    // English is stored as 0.
    QCOMPARE(QSettings().value("Language").toInt(), 0);
}

void TestMainWindow::manual_data()
{
    // "beside" is a manuals folder next to the executable, "prefix" is ../share/zq707/manuals, and
    // "xdg" is zq707/manuals under XDG_DATA_HOME.
    QTest::addColumn<QString>("where"); // beside, prefix, xdg
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::newRow("beside the program") << "beside" << 0 << "ZQ707_M_en.pdf";
    QTest::newRow("installed prefix, Polish") << "prefix" << 1 << "ZQ707_M_pl.pdf";
    // 257 reads as Polish, as in languageSetting.
    QTest::newRow("user data folder, 257 is Polish") << "xdg" << 257 << "ZQ707_M_pl.pdf";
    QTest::newRow("other values read English") << "beside" << 2 << "ZQ707_M_en.pdf";
}

void TestMainWindow::manual()
{
    QFETCH(QString, where);
    QFETCH(int, language);
    QFETCH(QString, file);
    // Stored before the window is built, so the window picks the matching manual.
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
        // The whole ../share tree is removed afterwards, so the row refuses to run if one already
        // exists.
        QVERIFY(!QFileInfo::exists(removeAfter));
    } else {
        // Points the user data folder into the temporary directory, which cleanup removes.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath("data")));
        folder = m_dir->filePath("data/zq707/manuals");
    }
    QVERIFY(QDir().mkpath(folder));
    // Only a PDF header; the file is recorded, never shown.
    QVERIFY(writeFile(folder + "/" + file, "%PDF-1.4\n"));

    QList<QUrl> urls;
    {
        // Scoped, so the window is gone before the folders are removed.
        MainWindow window;
        window.setUrlOpener(new RecordingOpener(&urls));
        window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    }
    // Removed before the checks, so a failed comparison leaves no manual behind.
    if (!removeAfter.isEmpty())
        QDir(removeAfter).removeRecursively();
    // Unset for later rows and tests.
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(urls.size(), 1);
    // One request, for the absolute path of the manual in the expected folder.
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
        // Presses Ok only when the text says the file was not found; any other "Manual" box stays
        // open, so the wait fails.
        if (ModalAnswerer::textOf(box).contains("ZQ707_M_en.pdf was not found"))
            ModalAnswerer::press(QMessageBox::Ok)(box);
    });
    window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // Nothing is opened when no file exists.
    QVERIFY(urls.isEmpty());

    // Found, but nothing on the desktop shows PDF files.
    const QString folder = QCoreApplication::applicationDirPath() + "/manuals";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/ZQ707_M_en.pdf", "%PDF-1.4\n"));
    // An opener reporting failure, as when no program handles PDF files.
    window.setUrlOpener(new RecordingOpener(&urls, false));
    answerer.expect("Manual",
                    QString("No program to show %1 was found.")
                        .arg(QDir::toNativeSeparators(folder + "/ZQ707_M_en.pdf")),
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionManual"))->trigger();
    // Removed right after the trigger, before the wait, so the file cannot stay behind.
    QDir(folder).removeRecursively();
    WAIT_FOR_BOXES(answerer);
    // The URL was still handed to the opener once, before the failure box.
    QCOMPARE(urls.size(), 1);
}

void TestMainWindow::aboutAndContact()
{
    MainWindow window;
    ModalAnswerer answerer;
    // The exact text of the about box, version included.
    answerer.expect("ZQ707 / ZQ909-About", "Program name: ZQ707 / ZQ909\nProgram version: 2.3.5\n",
                    ModalAnswerer::press(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actionAbout"))->trigger();
    WAIT_FOR_BOXES(answerer);

    bool logoShown = false;
    answerer.expect("Contact", QString(), [&logoShown](QWidget *box) {
        // The logo counts as shown if any label in the box holds a pixmap.
        const auto labels = box->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            logoShown = logoShown || !label->pixmap(Qt::ReturnByValue).isNull();
        // If there is no okButton the box stays open, and the wait fails.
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
    // The QTabBar that is a direct child of the tab widget, the one the window hides in full
    // screen.
    auto *tabBar = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))
                       ->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(tabBar);
    // The same slot both enters and leaves full screen.
    QVERIFY(QMetaObject::invokeMethod(&window, "showAsFullScreen"));
    // Full-screen changes come from the window system later, so the state is polled.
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
    // The window owns one wait dialog.
    auto *wait = window.findChild<WaitDialog *>();
    QVERIFY(wait);
    // Queued: both calls run in order once the event loop runs, so the second text replaces the
    // first.
    QMetaObject::invokeMethod(&window, "showWait", Qt::QueuedConnection,
                              Q_ARG(QString, "Connecting. Please wait."), Q_ARG(int, 0));
    QMetaObject::invokeMethod(&window, "showWait", Qt::QueuedConnection,
                              Q_ARG(QString, "Downloading configurations. Please wait"),
                              Q_ARG(int, 0));
    QString shownText;
    int openBoxes = 0;
    bool visible = false;
    // Runs while the box is open; showing it did not wait for it to close.
    QTimer::singleShot(500, wait, [&] {
        visible = wait->isVisible();
        shownText = wait->findChild<QLabel *>("label")->text();
        // Still one dialog: the second request reuses the open box instead of opening another.
        openBoxes = int(window.findChildren<WaitDialog *>().size());
        // Queued so the dialog closes after this lambda returns.
        QMetaObject::invokeMethod(wait, "reject", Qt::QueuedConnection);
    });
    // Polls until the timer lambda has run.
    QTRY_VERIFY_WITH_TIMEOUT(!shownText.isEmpty(), 10000);
    // The reject really closed the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isVisible(), 10000);
    QCOMPARE(shownText, QString("Downloading configurations. Please wait"));
    QVERIFY(visible);
    QCOMPARE(openBoxes, 1);
}

// Two entries equal in name, address and IP (two "New" ones), the second
// edited; a download sorts in and becomes current while the command's dialog
// is open. The command still acts on the entry it was started on.
void TestMainWindow::commandsKeepTheirEntry_data()
{
    // The command started on the edited entry.
    QTest::addColumn<QString>("command");
    QTest::newRow("paste") << "paste";
    QTest::newRow("rename") << "rename";
    QTest::newRow("send after Different IP") << "send";
}

void TestMainWindow::commandsKeepTheirEntry()
{
    QFETCH(QString, command);
    QString informativeText;
    MainWindow window;
    // One connected fake dimmer, Rack.
    pretendConnected(window, {device("Rack", "127.0.70.61")});
    // Created after pretendConnected, so the disconnect there does not remove the spy.
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);
    DimmerConfig source = config("Source", "127.0.70.62");
    // A fan minimum that marks Source's content wherever it is pasted.
    source.fancfg.min = 33;
    QVERIFY(openEntry(window, source));
    // Copies Source, the only entry, in row 0.
    release(window, "pBCopyConfig");
    auto *newEntry = window.findChild<QAction *>(QStringLiteral("actionNew"));
    // Two identical New entries sort after "Source", into rows 1 and 2, and the second is current.
    newEntry->trigger();
    newEntry->trigger();
    QCOMPARE(list(window)->currentRow(), 2);
    maxFan(window)->setValue(41); // the chosen entry, told apart by its fan maximum
    // Finds the edited entry by its fan maximum of 41. A default record is returned when none is
    // found, which makes the comparisons fail.
    const auto chosen = [&window] {
        for (const DimmerConfig &c : window.configurations())
            if (c.fancfg.max == 41)
                return c;
        return DimmerConfig();
    };
    // The unedited New entry, at the default maximum of 60. Source and the downloaded entry share
    // that value, so they are excluded by name.
    const auto other = [&window] {
        for (const DimmerConfig &c : window.configurations())
            if (c.fancfg.max == 60 && c.name != "Source" && c.name != "0 first")
                return c;
        return DimmerConfig();
    };
    // Wraps an answer so that the download arrives first. "0 first" sorts into row 0 and becomes
    // current while the box is still open.
    const auto downloadMeanwhile = [&window](ModalAnswerer::Action action) {
        return [&window, action](QWidget *box) {
            download(window, config("0 first", "127.0.70.63", "127.0.70.63"));
            action(box);
        };
    };

    ModalAnswerer answerer;
    if (command == "paste") {
        // The title alone is checked here.
        answerer.expect("Network settings", QString(),
                        downloadMeanwhile(ModalAnswerer::press(QMessageBox::No)));
        release(window, "pBPasteConfig");
    } else if (command == "rename") {
        answerer.expect("Change name", "Set new name",
                        downloadMeanwhile(ModalAnswerer::enter("Front")));
        // Row 2 is the edited entry before the download moves it.
        emit list(window)->itemDoubleClicked(list(window)->item(2));
    } else {
        QString informative;
        answerer.expect("Device", "Select device to upload config.",
                        ModalAnswerer::chooseStartingWith("Rack"));
        answerer.expect("Different IP", "Device IP and config's IP are different. Continue?",
                        downloadMeanwhile([&informative](QWidget *box) {
                            // The details under the question, kept for the check below.
                            informative = qobject_cast<QMessageBox *>(box)->informativeText();
                            ModalAnswerer::press(QMessageBox::Yes)(box);
                        }));
        release(window, "pBSendConfig");
        // This wait and the shared one below both pass once the boxes are done.
        WAIT_FOR_BOXES(answerer);
        // Where the dimmer is and where the configuration will put it.
        informativeText = informative;
    }
    WAIT_FOR_BOXES(answerer);
    // Source, the two New entries and the download.
    QCOMPARE(window.configurations().size(), 4);

    if (command == "paste") {
        // The edited entry took the copy (fan maximum 60, minimum 33); the
        // other kept its own.
        QStringList entries;
        // Each entry as "name min/max", sorted, so the check does not depend on rows.
        for (const DimmerConfig &c : window.configurations())
            entries << QString("%1 %2/%3").arg(c.name).arg(c.fancfg.min).arg(c.fancfg.max);
        entries.sort();
        // An entry that did not take Source's content keeps the default minimum and the maximum
        // 60.
        const QString plain = QString::number(DimmerConfig().fancfg.min) + "/60";
        // The edited New entry now holds Source's 33/60, and its own name stays.
        QCOMPARE(entries, QStringList({"0 first " + plain, "Source 33/60", "Zq707 dimmer " + plain,
                                       "Zq707 dimmer 33/60"}));
    } else if (command == "rename") {
        // The rename reached the entry it started on, even though that entry is no longer current.
        QCOMPARE(chosen().name, QString("Front"));
        QCOMPARE(other().name, QString("Zq707 dimmer"));
    } else {
        QCOMPARE(chosen().address, QHostAddress("2.0.0.2"));
        QCOMPARE(other().address, QHostAddress(QHostAddress::LocalHost));
        // One send, to Rack's address, carrying the edited record's fan maximum of 41.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(0).value<QHostAddress>(), QHostAddress("127.0.70.61"));
        QCOMPARE(sent.at(0).at(1).value<DimmerConfig>().fancfg.max, quint8(41));
        // The sent entry is relabelled with its new address; the other stays local.
        QVERIFY(list(window)->findItems("Zq707 dimmer [2.0.0.2]", Qt::MatchExactly).size() == 1);
        QVERIFY(list(window)->findItems("Zq707 dimmer [Local]", Qt::MatchExactly).size() == 1);
        // The details give the dimmer's current address and the IP and mask the configuration will
        // set.
        QCOMPARE(informativeText,
                 QString("Dimmer address: 127.0.70.61\nConfiguration IP: 2.0.0.2, mask 255.0.0.0"));
    }
}

void TestMainWindow::sendChecks_data()
{
    // A downloaded entry, and the expected error (empty when the send should go out).
    QTest::addColumn<DimmerConfig>("entry");
    QTest::addColumn<QString>("error"); // empty: sent
    // The entry's dimmer is not among the connected ones.
    QTest::newRow("dimmer not connected")
        << config("Gamma", "127.0.70.73", "127.0.70.73")
        << "Gamma [127.0.70.73] is not connected. Connect to it with Discover first.";
    // Sending would give Alpha the IP that Beta is using now.
    QTest::newRow("IP of another connected dimmer")
        << config("Alpha", "127.0.70.72", "127.0.70.71")
        << "The configuration would give Alpha (127.0.70.71) the IP 127.0.70.72, which Beta "
           "(127.0.70.72) already uses. Change the IP on the Settings page first.";
    // An IP equal to the dimmer's own address, or one no connected dimmer uses, passes.
    QTest::newRow("its own IP") << config("Alpha", "127.0.70.71", "127.0.70.71") << QString();
    QTest::newRow("a new IP of its own")
        << config("Alpha", "127.0.70.79", "127.0.70.71") << QString();
}

void TestMainWindow::sendChecks()
{
    QFETCH(DimmerConfig, entry);
    QFETCH(QString, error);
    MainWindow window;
    // Two connected fake dimmers.
    pretendConnected(window, {device("Alpha", "127.0.70.71"), device("Beta", "127.0.70.72")});
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);
    // The entry becomes row 0 and current.
    download(window, entry);
    // The label before the send, compared after a refused send.
    const QString label = list(window)->item(0)->text();
    ModalAnswerer answerer;
    if (!error.isEmpty())
        answerer.expect("Error", error, ModalAnswerer::press(QMessageBox::Ok));
    // No Device chooser is expected: a downloaded entry goes to its own dimmer.
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    if (error.isEmpty()) {
        QCOMPARE(sent.size(), 1);
        // Sent to the address the entry was downloaded from.
        QCOMPARE(sent.at(0).at(0).value<QHostAddress>(), entry.address);
        // After a send the row is labelled with the configuration's IP.
        QCOMPARE(list(window)->item(0)->text(), window.prepareDimmerName(entry.ip, entry.name));
    } else {
        // A refused send changes neither label nor address.
        QCOMPARE(sent.size(), 0);
        QCOMPARE(list(window)->item(0)->text(), label);
        QCOMPARE(window.configurations().at(0).address, entry.address);
    }
}

// After "Different IP" the dimmer's older entry goes; a changed one only
// after the question, and its label is read without the changed mark.
void TestMainWindow::sendReplacesMarkedEntryOfTheDimmer()
{
    MainWindow window;
    // Rack's downloaded entry, then edited so that it carries the mark.
    pretendConnected(window, {device("Rack", "127.0.70.65")});
    download(window, config("Old", "127.0.70.65", "127.0.70.65"));
    maxFan(window)->setValue(44);
    QCOMPARE(list(window)->item(0)->text(), QString("Old [127.0.70.65] *"));
    // A New entry, current, to send to Rack.
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    ModalAnswerer answerer;
    answerer.expect("Device", QString(), ModalAnswerer::chooseStartingWith("Rack"));
    // After Yes, replacing Rack's marked entry asks first; Discard lets it go.
    answerer.expect("Different IP", QString(), ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Unsaved changes",
                    "Some configurations have changes that are not saved or sent.",
                    ModalAnswerer::press(QMessageBox::Discard));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    // Only the sent entry remains, labelled with the IP it gave Rack.
    QCOMPARE(list(window)->count(), 1);
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [2.0.0.2]"));
}

// The chosen dimmer's connection went while "Different IP" was open: nothing
// is sent, the user hears why, and the entry stays as it was.
void TestMainWindow::sendToDimmerGoneDuringQuestion()
{
    MainWindow window;
    pretendConnected(window, {device("Rack", "127.0.70.69")});
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    ModalAnswerer answerer;
    answerer.expect("Device", QString(), ModalAnswerer::chooseStartingWith("Rack"));
    answerer.expect("Different IP", QString(), [](QWidget *box) {
        // Rack disappears while the question is open. The Yes comes 200 ms later, with the box as
        // the timer's context, so the timer is dropped if the box is already gone.
        emit ConnectionManager::instance()->removeConnection(QHostAddress("127.0.70.69"));
        QTimer::singleShot(200, box, [box] { ModalAnswerer::press(QMessageBox::Yes)(box); });
    });
    // The error is about the device chosen before the question.
    answerer.expect("Error",
                    "Rack (127.0.70.69) is not connected. Connect to it with Discover first.",
                    ModalAnswerer::press(QMessageBox::Ok));
    release(window, "pBSendConfig");
    WAIT_FOR_BOXES(answerer);
    // Nothing sent, and the entry keeps its local label.
    QCOMPARE(sent.size(), 0);
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
}

void TestMainWindow::changedMarks()
{
    MainWindow window;
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
    maxFan(window)->setValue(41);
    // Any value change marks the entry.
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local] *"));
    // The list's changed state is kept per id, not per row.
    QVERIFY(window.configList()->isChanged(window.configList()->idAt(0)));
    // Back where it was: nothing left to lose.
    maxFan(window)->setValue(60);
    // The mark goes when the value equals its saved state again, so the check compares values
    // rather than keeping a flag.
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));

    // Every editor page reports its edits.
    window.findChild<QSpinBox *>(QStringLiteral("sBDMX1"))->setValue(17);
    // The Channels page's edit marks the entry too.
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local] *"));
    const QString path = m_dir->filePath("marked.cfg707");
    ModalAnswerer answerer;
    answerer.expect("Save As...", QString(), ModalAnswerer::chooseFile(path));
    release(window, "pBSaveConfig");
    WAIT_FOR_BOXES(answerer);
    // Saving clears the mark.
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
    window.findChild<QTimeEdit *>(QStringLiteral("tEScFadeIn"))->setTime(QTime(0, 1, 2));
    // The Programming page's edit marks the entry again.
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local] *"));

    // Downloaded and opened entries start unchanged.
    download(window, config("Dimmer", "127.0.70.66", "127.0.70.66"));
    // Opened entries start unchanged too.
    QVERIFY(openEntry(window, config("Opened", "127.0.70.67")));
    // Only the edited New entry is changed.
    QCOMPARE(window.configList()->changedIds().size(), 1);
    QVERIFY(list(window)->findItems("Dimmer [127.0.70.66]", Qt::MatchExactly).size() == 1);
    QVERIFY(list(window)->findItems("Opened [Local]", Qt::MatchExactly).size() == 1);
}

// The row follows an edited IP: the label shows the address the entry's
// label shows, rebuilt with the new value.
void TestMainWindow::ipEditRelabels()
{
    MainWindow window;
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    const QString good = m_dir->filePath("good.cfg707");
    QVERIFY(writeFile(good, config("Other", "127.0.70.6").toJson()));
    ModalAnswerer answerer;
    answerer.expect("Open file", QString(), ModalAnswerer::chooseFile(good));
    answerer.expect("Success", QString(), ModalAnswerer::press(QMessageBox::Ok));
    // Loads a file into the New entry, which turns its label into the loaded IP.
    release(window, "pBLoadConfig");
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->item(0)->text(), QString("Other [127.0.70.6] *"));
    auto *ip = window.findChild<QLineEdit *>(QStringLiteral("lEIp"));
    ip->setText("127.0.70.7");
    emit ip->editingFinished();
    // A local entry's label follows its edited IP.
    QCOMPARE(list(window)->item(0)->text(), QString("Other [127.0.70.7] *"));

    // A downloaded entry stays labelled with its dimmer's address.
    download(window, config("Dimmer", "127.0.70.66", "127.0.70.66"));
    // The download becomes current, labelled with its dimmer's address.
    QCOMPARE(list(window)->currentItem()->text(), QString("Dimmer [127.0.70.66]"));
    ip->setText("127.0.70.68");
    emit ip->editingFinished();
    // Its label keeps the dimmer's address, and only the mark appears.
    QCOMPARE(list(window)->currentItem()->text(), QString("Dimmer [127.0.70.66] *"));
}

void TestMainWindow::closeQuestion_data()
{
    // The button pressed in the unsaved-changes box, and whether the window should close.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true;
    QTest::newRow("save all") << int(QMessageBox::SaveAll) << true;
}

void TestMainWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    MainWindow window;
    // Shown, so visibility after close() can be checked.
    window.show();
    // One unchanged opened entry and one edited New entry; only the edited one is saved on close.
    QVERIFY(openEntry(window, config("Kept", "127.0.70.5")));
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    maxFan(window)->setValue(41);
    const QString path = m_dir->filePath("saved-on-close.cfg707");
    ModalAnswerer answerer;
    answerer.expect("Unsaved changes",
                    "Some configurations have changes that are not saved or sent.",
                    ModalAnswerer::press(QMessageBox::StandardButton(answer)));
    // One file dialog per changed entry, naming it.
    if (answer == QMessageBox::SaveAll)
        answerer.expect("Save Zq707 dimmer [Local] as...", QString(),
                        ModalAnswerer::chooseFile(path));
    // close() returns false when the question is cancelled.
    QCOMPARE(window.close(), closes);
    WAIT_FOR_BOXES(answerer);
    // A cancelled close leaves the window visible.
    QCOMPARE(window.isVisible(), !closes);
    // A file exists only after Save all.
    QCOMPARE(QFile::exists(path), answer == QMessageBox::SaveAll);
    if (answer == QMessageBox::SaveAll) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        DimmerConfig back;
        QString error;
        QVERIFY2(back.fromJson(file.readAll(), error), qPrintable(error));
        QCOMPARE(back.fancfg.max, quint8(41));
        // Saving on close clears every changed mark.
        QVERIFY(window.configList()->changedIds().isEmpty());
    }
}

// Discover answered Yes: the changed downloads are asked for first, and
// every view forgets the dimmers.
void TestMainWindow::discoverAsksAndClearsEveryView()
{
    MainWindow window;
    auto *preview = window.findChild<GraphicPreviewWidget *>();
    GraphicPreviewView *view = preview->previewView();
    // Two connected dimmers, each with one channel placed on the preview.
    pretendConnected(window, {device("Left", "127.0.70.91"), device("Right", "127.0.70.92")});
    view->addChannelItem(QHostAddress("127.0.70.91"), 0, QPointF());
    view->addChannelItem(QHostAddress("127.0.70.92"), 5, QPointF(1, 0));
    StatusInfo status;
    status.name = "Left";
    // Output 500 shows as "50%" on the preview item.
    status.channels[0].output = 500;
    status.channels[5].output = 500;
    emit ConnectionManager::instance()->deviceStatus(QHostAddress("127.0.70.91"), status);
    emit ConnectionManager::instance()->deviceStatus(QHostAddress("127.0.70.92"), status);
    QCOMPARE(view->channelItem(QHostAddress("127.0.70.91"), 0)->text(2), QString("50%"));
    // One channel-list entry per connected dimmer.
    QCOMPARE(preview->channelList()->topLevelItemCount(), 2);
    // A changed download plus a local New entry.
    download(window, config("Left", "127.0.70.91", "127.0.70.91"));
    maxFan(window)->setValue(41);
    window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();

    ModalAnswerer answerer;
    const QString clear("This operation will clear all current connections and downloaded "
                        "configs. Are you sure?");
    // Cancel in the unsaved box stops the Discover: nothing is cleared.
    answerer.expect("Clear connections", clear, ModalAnswerer::press(QMessageBox::Yes));
    answerer.expect("Unsaved changes", QString(), ModalAnswerer::press(QMessageBox::Cancel));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    QCOMPARE(list(window)->count(), 2);
    QCOMPARE(preview->channelList()->topLevelItemCount(), 2);

    answerer.expect("Clear connections", clear, ModalAnswerer::press(QMessageBox::Yes));
    // Discard lets the Discover clear.
    answerer.expect("Unsaved changes", QString(), ModalAnswerer::press(QMessageBox::Discard));
    window.findChild<QAction *>(QStringLiteral("actionDiscover"))->trigger();
    WAIT_FOR_BOXES(answerer);
    // Only the local New entry remains; the downloaded entry is dropped.
    QCOMPARE(list(window)->count(), 1);
    QCOMPARE(list(window)->item(0)->text(), QString("Zq707 dimmer [Local]"));
    QVERIFY(window.findChild<ChannelsWidget *>()->devices().isEmpty());
    QCOMPARE(preview->channelList()->topLevelItemCount(), 0);
    // The remaining preview items lose their value and return to gray with a black outline.
    for (const ChannelKey &key : view->channelKeys()) {
        ChannelItem *item = view->channelItem(key.first, key.second);
        QCOMPARE(item->text(2), QString());
        QCOMPARE(item->brush().color(), QColor(Qt::gray));
        QCOMPARE(item->pen().color(), QColor(Qt::black));
    }
    // The placed preview items themselves are kept.
    QCOMPARE(view->channelKeys().size(), 2);
}

// A downloaded value beyond a control's range is marked, kept, and sent as it is.
void TestMainWindow::outOfRangeKeptAndSent()
{
    MainWindow window;
    pretendConnected(window, {device("Rack", "127.0.70.95")});
    QSignalSpy sent(&window, &MainWindow::sendDimmerConfig);
    DimmerConfig c = config("Rack", "127.0.70.95", "127.0.70.95");
    // A fan maximum and a fade-in time of 120:05 that the controls cannot show.
    c.fancfg.max = 80;
    c.scenes[0].intime = SceneTime{120, 5};
    download(window, c);
    auto *fade = window.findChild<QTimeEdit *>(QStringLiteral("tEScFadeIn"));
    // Both controls are flagged through the outOfRange property, and their tooltips give the
    // stored value.
    QVERIFY(maxFan(window)->property("outOfRange").toBool());
    QVERIFY2(maxFan(window)->toolTip().contains("80"), qPrintable(maxFan(window)->toolTip()));
    QVERIFY(fade->property("outOfRange").toBool());
    QVERIFY2(fade->toolTip().contains("120:05"), qPrintable(fade->toolTip()));
    // Flagging a value is not an edit: the entry stays unmarked.
    QCOMPARE(list(window)->item(0)->text(), QString("Rack [127.0.70.95]"));

    // The send happens within the click, with no box, so the spy holds it immediately.
    release(window, "pBSendConfig");
    QCOMPARE(sent.size(), 1);
    const DimmerConfig out = sent.at(0).at(1).value<DimmerConfig>();
    // The out-of-range values go out as stored.
    QCOMPARE(out.fancfg.max, quint8(80));
    QCOMPARE(out.scenes.at(0).intime.minutes, quint8(120));

    // A real edit in the control replaces the value and clears the flag.
    maxFan(window)->setValue(55);
    QVERIFY(!maxFan(window)->property("outOfRange").toBool());
    QCOMPARE(window.configurations().at(0).fancfg.max, quint8(55));
}

// Generates main, which creates the application object and runs every slot of TestMainWindow.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
