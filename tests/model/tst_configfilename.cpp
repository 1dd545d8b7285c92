// File names of configurations saved for a whole rig.

#include "configfilename.h"

#include <QRegularExpression>
#include <QTest>

// Data-driven checks that configFileName turns a label and a host address into the expected file
// name, plus a sweep that throws many awkward labels at it.
class TestConfigFileName : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void safeForAnyLabel();
};

void TestConfigFileName::names_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // Blanks between words become underscores, and one underscore joins the address to the label.
    QTest::newRow("plain") << "Stage left"
                           << "192.168.0.20"
                           << "192.168.0.20_Stage_left.cfg707";
    // With an empty label no underscore is added, so only the address comes before the suffix.
    QTest::newRow("empty label") << ""
                                 << "10.0.0.1"
                                 << "10.0.0.1.cfg707";
    QTest::newRow("forbidden characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                          << "10.0.0.2"
                                          << "10.0.0.2_a_b_c_d_e_f_g_h_i_j.cfg707";
    // Leading blanks are trimmed, but a leading dot or dash in the label is kept because the
    // address comes first.
    QTest::newRow("leading dot, dash and blanks") << "  .hidden -rf"
                                                  << "10.0.0.3"
                                                  << "10.0.0.3_.hidden_-rf.cfg707";
    // Accented letters are expected to fold to plain ASCII, with ß becoming "ss".
    QTest::newRow("accents") << QString::fromUtf8("Scène Łódź straße") << "10.0.0.4"
                             << "10.0.0.4_Scene_Lodz_strasse.cfg707";
    // The literal is split because "\x012" would be read as one hex escape; tab, newline and byte
    // 0x01 are each expected to act as a separator.
    QTest::newRow("control characters") << QString::fromLatin1("Rail\t1\n\x01"
                                                               "2")
                                        << "10.0.0.5"
                                        << "10.0.0.5_Rail_1_2.cfg707";
    // An IPv4-mapped IPv6 address is expected to be written in plain IPv4 form.
    QTest::newRow("mapped address") << "FOH"
                                    << "::ffff:10.0.0.6"
                                    << "10.0.0.6_FOH.cfg707";
    // An empty string gives a null QHostAddress, and the expected name then starts with "dimmer"
    // instead.
    QTest::newRow("no IPv4 address") << "FOH"
                                     << ""
                                     << "dimmer_FOH.cfg707";
}

void TestConfigFileName::names()
{
    QFETCH(QString, label);
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(configFileName(label, QHostAddress(address)), name);
}

void TestConfigFileName::safeForAnyLabel()
{
    // Every Latin-1 character and a few beyond, in every position.
    const QRegularExpression safe(QStringLiteral("^[^.\\- ][\\x21-\\x7e ]*\\.cfg707$"));
    const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|]"));
    QStringList labels;
    // Each label puts the same character on both sides of "x", so every code from 1 to 0xFF is
    // tried at both the start and the end.
    for (int c = 1; c < 0x100; ++c)
        labels << QString(QChar(c)) + QStringLiteral("x") + QString(QChar(c));
    // Non-Latin script, a right-to-left override and a label of only line separators, which would
    // leave nothing once removed.
    labels << QString::fromUtf8("日本 ☃ \u202e evil") << QString(40, QChar(0x2028));
    for (const QString &label : qAsConst(labels)) {
        const QString name = configFileName(label, QHostAddress(QStringLiteral("10.1.2.3")));
        // The name must not start with a dot, dash or blank, and may hold only printable ASCII and
        // blanks before the suffix.
        QVERIFY2(safe.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(!forbidden.match(name).hasMatch(), qPrintable(name));
        // The address must stay at the front whatever the label holds.
        QVERIFY2(name.startsWith(QLatin1String("10.1.2.3")), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestConfigFileName)
#include "tst_configfilename.moc"
