// The comparison dialog before a send: what it says and which buttons it
// offers for one dimmer and for several, with and without differences and
// with an address change; and its Polish texts.

#include "appsetup.h"
#include "comparedialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using Section = CompareDialog::Section;
// Lets QTest::addColumn and QFETCH carry a list of sections in a QVariant; without it the
// data-driven test does not compile.
Q_DECLARE_METATYPE(QList<CompareDialog::Section>)

namespace {

// Fills only the new address and mask when a new address is given, so a section built without one
// carries no address change and the dialog is expected to show no notice for it.
Section section(const QString &heading, const QString &address, const QStringList &lines,
                const QString &newAddress = QString())
{
    Section s;
    s.heading = heading;
    s.address = address;
    s.lines = lines;
    if (!newAddress.isEmpty()) {
        s.newAddress = newAddress;
        s.newNetmask = "255.255.255.0";
    }
    return s;
}

// Checks the three buttons in a fixed order (Send, Cancel, Close) so the result compares directly
// with the expected lists; each button must exist under that object name.
QStringList visibleButtons(CompareDialog &dialog)
{
    QStringList names;
    for (const char *name : {"pBSend", "pBCancel", "pBClose"}) {
        if (!dialog.findChild<QPushButton *>(name)->isHidden())
            names.append(name);
    }
    return names;
}

} // namespace

class TestCompareDialog : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void buttons();
    void polish();
};

void TestCompareDialog::texts_data()
{
    QTest::addColumn<QList<Section>>("sections");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("buttons");

    // For a single dimmer the same lines serve as input and as the expected listing: they are
    // shown as given, without heading or indent.
    const QStringList fan{"Settings: fan max 60 → 50"};
    QTest::newRow("one dimmer, one change")
        << QList<Section>{section("Stage (10.0.0.1)", "10.0.0.1", fan)}
        << "Sending changes these settings on the dimmer:" << QString() << fan
        << QStringList({"pBSend", "pBCancel"});
    QTest::newRow("one dimmer, nothing to send")
        << QList<Section>{section("Stage (10.0.0.1)", "10.0.0.1", {})}
        << "The dimmer already holds this configuration." << QString() << QStringList()
        << QStringList({"pBClose"});
    QTest::newRow("one dimmer, new address")
        << QList<Section>{section("Stage (10.0.0.1)", "10.0.0.1",
                                  {"Settings: IP 10.0.0.1 → 10.0.0.9"}, "10.0.0.9")}
        << "Sending changes these settings on the dimmer:"
        << "Device IP and config's IP are different.\nDimmer address: 10.0.0.1\n"
           "Configuration IP: 10.0.0.9, mask 255.255.255.0"
        << QStringList({"Settings: IP 10.0.0.1 → 10.0.0.9"}) << QStringList({"pBSend", "pBCancel"});
    // With several dimmers, one with changes is listed as its heading followed by its lines
    // indented four spaces, and one without as "heading: already holds this configuration". The
    // summary counts only dimmers with changes (1 of 2). The notice names the dimmer by heading
    // with its new address and mask, even though it has nothing else to send.
    QTest::newRow("two dimmers, one to send")
        << QList<Section>{section("Left (10.0.0.1)", "10.0.0.1", fan),
                          section("Right (10.0.0.2)", "10.0.0.2", {}, "10.0.0.7")}
        << "Sending changes these settings on 1 dimmer(s):"
        << "Device IP and config's IP are different.\nRight (10.0.0.2) takes the IP 10.0.0.7, "
           "mask 255.255.255.0"
        << QStringList({"Left (10.0.0.1)", "    Settings: fan max 60 → 50",
                        "Right (10.0.0.2): already holds this configuration"})
        << QStringList({"pBSend", "pBCancel"});
    // When no dimmer has anything to send, Close is the only button.
    QTest::newRow("two dimmers, nothing to send")
        << QList<Section>{section("Left (10.0.0.1)", "10.0.0.1", {}),
                          section("Right (10.0.0.2)", "10.0.0.2", {})}
        << "The dimmers already hold these configurations." << QString()
        << QStringList({"Left (10.0.0.1): already holds this configuration",
                        "Right (10.0.0.2): already holds this configuration"})
        << QStringList({"pBClose"});
}

// Runs once per row of texts_data; leftAloneText stays empty because setLeftAlone is never called
// here.
void TestCompareDialog::texts()
{
    QFETCH(QList<Section>, sections);
    QFETCH(QString, summary);
    QFETCH(QString, notice);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, buttons);
    CompareDialog dialog;
    dialog.setSections(sections);
    QCOMPARE(dialog.summaryText(), summary);
    QCOMPARE(dialog.addressNotice(), notice);
    QCOMPARE(dialog.listedLines(), lines);
    QCOMPARE(visibleButtons(dialog), buttons);
    // offersSend has to agree with whether Send is visible.
    QCOMPARE(dialog.offersSend(), buttons.contains("pBSend"));
    QCOMPARE(dialog.leftAloneText(), QString());
}

// Send accepts; Cancel and Close reject; the entries left alone are listed.
void TestCompareDialog::buttons()
{
    // A fresh dialog for each button, since each exec ends with one click.
    for (const char *name : {"pBSend", "pBCancel"}) {
        CompareDialog dialog;
        dialog.setSections(
            {section("Stage (10.0.0.1)", "10.0.0.1", {"Devices: name \"a\" → \"b\""})});
        dialog.setLeftAlone({"Gone [10.0.0.3]: not connected"});
        QCOMPARE(dialog.leftAloneText(), QString("Not sent:\nGone [10.0.0.3]: not connected"));
        // The zero-delay timer queues the click so it runs inside the event loop that exec starts;
        // a click made before exec would not end it.
        QTimer::singleShot(0, &dialog, [&dialog, name] {
            QTest::mouseClick(dialog.findChild<QPushButton *>(name), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(),
                 QString(name) == "pBSend" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
    // Sections with no lines leave only Close, which rejects like Cancel.
    CompareDialog same;
    same.setSections({section("Stage (10.0.0.1)", "10.0.0.1", {})});
    QTimer::singleShot(0, &same, [&same] {
        QTest::mouseClick(same.findChild<QPushButton *>("pBClose"), Qt::LeftButton);
    });
    QCOMPARE(same.exec(), int(QDialog::Rejected));
}

void TestCompareDialog::polish()
{
    QTranslator translator;
    QTranslator qtTranslator;
    // The translators are installed on the whole application, so the checks below on other
    // contexts use the same Polish translation.
    AppSetup::installTranslators(*qApp, AppSetup::Language::Polish, translator, qtTranslator);
    CompareDialog dialog;
    dialog.setSections({section("Stage (10.0.0.1)", "10.0.0.1", {})});
    QCOMPARE(dialog.summaryText(), QString::fromUtf8("Ściemniacz ma już tę konfigurację."));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Porównanie przed wysłaniem"));
    QCOMPARE(
        QCoreApplication::translate("SendFlow", "%1: configuration sent and checked.").arg("Stage"),
        QString::fromUtf8("Stage: konfiguracja wysłana i sprawdzona."));
    // With n = 5, translate picks the Polish plural form and puts 5 in place of %n.
    QCOMPARE(QCoreApplication::translate("ConfigFolder", "%n configuration(s) opened.", nullptr, 5),
             QString::fromUtf8("Otwarto 5 konfiguracji."));
    QCOMPARE(QCoreApplication::translate("ConnectionManager",
                                         "Checking the configuration of %1. Please wait"),
             QString::fromUtf8("Sprawdzanie konfiguracji %1. Proszę czekać"));
    // Removing both translators returns the application to the source texts once this function
    // ends.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qtTranslator);
}

QTEST_MAIN(TestCompareDialog)
#include "tst_comparedialog.moc"
