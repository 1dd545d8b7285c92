/*
 * Exercises reading and writing GraphicPreviewView layout files through the file dialogs, and how
 * malformed, oversized, missing and unwritable files are handled. A layout is a JSON object with a
 * channels array (address, channel, x, y, dimmerLabel), a background picture as base64 text, and
 * the rectangle's width and height. Zoom, pan and lock state are not stored. A successful read
 * locks the view, replaces its channels and stores the absolute path under lastLayout, which a new
 * view reopens at construction. A failed read shows an Error box and leaves channels, picture,
 * rectangle, lock and that setting as they were.
 */
#include "channelitem.h"
#include "graphicpreviewview.h"
#include "previewtesthelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Settings key holding the absolute path of the last layout read or saved.
const QString LastLayout = QStringLiteral("lastLayout");

// Encodes image in the named format into memory, to be stored as the background of a hand-written
// layout.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One channel entry in the file's own member names; with no label given, an empty string is
// written.
QJsonObject channel(const QString &address, int number, double x, double y,
                    const QString &label = QString())
{
    return QJsonObject{
        {"address", address}, {"channel", number}, {"x", x}, {"y", y}, {"dimmerLabel", label}};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False when the file cannot be opened or fewer bytes were written than given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    // A missing file gives an empty object, so the checks that follow fail instead of crashing.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // Text that does not parse, or whose top level is not an object, also gives an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestLayoutFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveChangeViewAndReadBack_data();
    void saveChangeViewAndReadBack();
    void plainAddressDuplicatesAndDefaults();
    void notAnObjectGivesEmptyLayout();
    void pictureWrittenBackAsPng_data();
    void pictureWrittenBackAsPng();
    void badFileLeavesLayoutUnchanged_data();
    void badFileLeavesLayoutUnchanged();
    void oversizedFileIsNotRead();
    void unwritableSaveReportsAndKeepsLastLayout();
    void saveDialogStartsWhereTheLastLayoutIs();
    void savedNameWithoutExtensionGetsOne_data();
    void savedNameWithoutExtensionGetsOne();
    void openDialogStartsWhereTheLastLayoutIs();
    void lastLayoutReopenedAtStart();
    void missingLastLayoutForgotten();

private:
    // Holds every layout written here; removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

void TestLayoutFile::initTestCase()
{
    registerChannelKeyMetaTypes();
    QVERIFY(m_dir.isValid());
}

void TestLayoutFile::init()
{
    resetSettings();
}

void TestLayoutFile::saveChangeViewAndReadBack_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("with picture") << true;
    QTest::newRow("without picture") << false;
}

void TestLayoutFile::saveChangeViewAndReadBack()
{
    QFETCH(bool, withPicture);
    const QString path = m_dir.filePath(QStringLiteral("round%1.lay707").arg(withPicture));
    FakeDialogs dialogs;
    dialogs.answer = path;

    GraphicPreviewView view;
    view.setFileDialogs(&dialogs);
    view.resize(640, 480);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (withPicture) {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 200));
        // 160 x 90 is 16:9, matching the rectangle set next.
        view.setBackgroundPicture(QPixmap::fromImage(picture));
    }
    view.setRect(QRectF(0, 0, 16.0 / 9.0, 1));
    view.slotCenter();
    view.addChannelItem(QHostAddress("10.1.0.1"), 0, QPointF(0.25, 0.5), QStringLiteral("Left"));
    // A v4-mapped address; after the read it is found by its plain v4 form and labelled with that
    // form.
    view.addChannelItem(QHostAddress("::ffff:10.1.0.2"), 23, QPointF(1.5, 0.125));
    // Keyed by "address/channel" text and holding positions in layout units, so they can be
    // compared after the read rebuilds the items.
    QMap<QString, QPointF> placed;
    for (const ChannelKey &key : view.channelKeys())
        placed.insert(QStringLiteral("%1/%2").arg(key.first.toString()).arg(key.second),
                      view.layoutPosition(view.channelItem(key.first, key.second)));

    // The fake dialog returns path, and saving also stores its absolute form as the last layout.
    view.saveLayout();
    QCOMPARE(dialogs.asked, QStringList{"Open file"});
    QCOMPARE(dialogs.lastFilter, QStringLiteral("*.lay707"));
    QCOMPARE(QSettings().value(LastLayout).toString(), QFileInfo(path).absoluteFilePath());

    const QJsonObject saved = readJson(path);
    // background is written as a string in both rows, empty when there is no picture.
    QCOMPARE(saved.value("background").isString(), true);
    QCOMPARE(saved.value("background").toString().isEmpty(), !withPicture);
    QCOMPARE(saved.value("channels").toArray().size(), 2);
    QCOMPARE(saved.value("height").toDouble(), 1.0);
    QVERIFY(qAbs(saved.value("width").toDouble() - 16.0 / 9.0) < 1e-6);

    // Another zoom and pan, an unlocked view: none of it is in the file.
    view.findChild<QPushButton *>("pBZoomIn")->click();
    view.findChild<QPushButton *>("pBZoomIn")->click();
    view.findChild<QPushButton *>("pBRight")->click();
    view.setLocked(false);
    // One channel is removed and one is added after the save, and the read must undo both.
    view.removeChannelItem(QHostAddress("10.1.0.1"), 0);
    view.addChannelItem(QHostAddress("10.9.9.9"), 4, QPointF(0.1, 0.1));

    // The same fake answer reopens the file just saved, which is the second dialog call counted.
    view.readLayout();
    QCOMPARE(dialogs.asked.size(), 2);
    QVERIFY(view.isLocked());
    QCOMPARE(view.channelKeys().size(), 2);
    QVERIFY(!view.hasChannelItem(QHostAddress("10.9.9.9"), 4));
    for (const ChannelKey &key : view.channelKeys()) {
        const QString name = QStringLiteral("%1/%2").arg(key.first.toString()).arg(key.second);
        QVERIFY2(placed.contains(name), qPrintable(name));
        const QPointF pos = view.layoutPosition(view.channelItem(key.first, key.second));
        // Manhattan length sums |dx| and |dy|, and each channel must come back within 1e-9 of
        // where it was placed.
        QVERIFY2((pos - placed.value(name)).manhattanLength() < 1e-9, qPrintable(name));
    }
    QCOMPARE(view.channelItem(QHostAddress("10.1.0.1"), 0)->label(), QStringLiteral("Left"));
    // No label was stored, so the label falls back to the address in its v4 form.
    QCOMPARE(view.channelItem(QHostAddress("10.1.0.2"), 23)->label(), QStringLiteral("10.1.0.2"));
    const QRectF rect = view.layoutRect();
    QVERIFY(qAbs(rect.width() - 16.0 / 9.0) < 1e-6 && qAbs(rect.height() - 1) < 1e-6);
    QCOMPARE(view.backgroundPicture().isNull(), !withPicture);
    if (withPicture)
        QCOMPARE(view.backgroundPicture().size(), QSize(160, 90));
    // Centred: the picture fills 75 % of the view in its tighter side.
    QCOMPARE(view.offset(), QPointF(0, 0));
    // Expected zoom is the smaller of view width / rect width and view height / rect height, times
    // 0.75. For 640 x 480 and a 16/9 x 1 rectangle that is min(360, 480) x 0.75 = 270.
    const double fit = qMin(view.width() / rect.width(), view.height() / rect.height()) * 0.75;
    QVERIFY(qAbs(view.zoom() - fit) < 1e-3);
}

void TestLayoutFile::plainAddressDuplicatesAndDefaults()
{
    const QString path = m_dir.filePath(QStringLiteral("plain.lay707"));
    // The first two entries are the same channel, written once as plain v4 and once v4-mapped. The
    // third is another channel without a label.
    const QJsonArray channels = {channel("10.2.0.7", 2, 0.1, 0.2, "Plain"),
                                 channel("::ffff:10.2.0.7", 2, 0.9, 0.9, "Second"),
                                 channel("::ffff:10.2.0.7", 3, 0.4, 0.3)};
    QVERIFY(writeFile(path, QJsonDocument(QJsonObject{{"channels", channels}}).toJson()));

    GraphicPreviewView view;
    QSignalSpy added(&view, &GraphicPreviewView::channelAdded);
    view.readLayoutFromFile(path);
    // Only two channels are added, because the duplicate is dropped and the first entry keeps its
    // label Plain and position (0.1, 0.2).
    QCOMPARE(added.count(), 2);
    QCOMPARE(view.channelKeys().size(), 2);
    ChannelItem *first = view.channelItem(QHostAddress("::ffff:10.2.0.7"), 2);
    QVERIFY(first);
    // Lookups by either address form return the same item.
    QCOMPARE(view.channelItem(QHostAddress("10.2.0.7"), 2), first);
    QCOMPARE(first->label(), QStringLiteral("Plain"));
    QVERIFY((view.layoutPosition(first) - QPointF(0.1, 0.2)).manhattanLength() < 1e-9);
    QCOMPARE(view.channelItem(QHostAddress("10.2.0.7"), 3)->label(), QStringLiteral("10.2.0.7"));
    // Missing rectangle members read as the unit square.
    const QRectF rect = view.layoutRect();
    QVERIFY(qAbs(rect.x()) < 1e-9 && qAbs(rect.y()) < 1e-9);
    QVERIFY(qAbs(rect.width() - 1) < 1e-9 && qAbs(rect.height() - 1) < 1e-9);
    QVERIFY(view.isLocked());
}

void TestLayoutFile::notAnObjectGivesEmptyLayout()
{
    const QString path = m_dir.filePath(QStringLiteral("array.lay707"));
    // Valid JSON whose top level is an array reads as an empty layout, not as an error.
    QVERIFY(writeFile(path, "[1, 2, 3]"));
    GraphicPreviewView view;
    // A channel and a 3 x 2 rectangle are set beforehand, so the test can see that the read clears
    // them.
    view.addChannelItem(QHostAddress("10.3.0.1"), 1, QPointF());
    view.setRect(QRectF(0, 0, 3, 2));
    view.readLayoutFromFile(path);
    QVERIFY(view.channelKeys().isEmpty());
    QVERIFY(qAbs(view.layoutRect().width() - 1) < 1e-9);
    QVERIFY(view.isLocked());
    // Even this empty read is remembered as the last layout.
    QCOMPARE(QSettings().value(LastLayout).toString(), QFileInfo(path).absoluteFilePath());
}

void TestLayoutFile::pictureWrittenBackAsPng_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("JPEG") << QByteArray("JPEG");
    QTest::newRow("BMP") << QByteArray("BMP");
}

void TestLayoutFile::pictureWrittenBackAsPng()
{
    QFETCH(QByteArray, format);
    QImage picture(48, 27, QImage::Format_RGB32);
    picture.fill(QColor(200, 60, 20));
    const QByteArray bytes = encoded(picture, format.constData());
    // The source must not start like a PNG, so finding PNG bytes after the save proves the picture
    // was re-encoded.
    QVERIFY(!bytes.startsWith("\x89PNG"));
    const QString in = m_dir.filePath(QStringLiteral("in-%1.lay707").arg(QString(format)));
    const QString out = m_dir.filePath(QStringLiteral("out-%1.lay707").arg(QString(format)));
    // Only background and width are given, and the other members take their defaults.
    QVERIFY(writeFile(in, QJsonDocument(QJsonObject{{"background", QString(bytes.toBase64())},
                                                    {"width", 48.0 / 27.0}})
                              .toJson()));

    FakeDialogs dialogs;
    GraphicPreviewView view;
    view.setFileDialogs(&dialogs);
    view.readLayoutFromFile(in);
    QCOMPARE(view.backgroundPicture().size(), QSize(48, 27));
    dialogs.answer = out;
    view.saveLayout();

    const QByteArray written =
        QByteArray::fromBase64(readJson(out).value("background").toString().toLatin1());
    // The written text starts with the full PNG signature and must also decode to the original 48
    // x 27 size.
    QVERIFY(written.startsWith("\x89PNG\r\n\x1a\n"));
    QImage back;
    QVERIFY(back.loadFromData(written, "PNG"));
    QCOMPARE(back.size(), QSize(48, 27));
}

void TestLayoutFile::badFileLeavesLayoutUnchanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // The expected text for parse errors comes from QJsonParseError for the same input, so the box
    // must show Qt's own message.
    const QByteArray notJson("{ \"channels\": [ nope ] }");
    QJsonParseError parseError;
    QJsonDocument::fromJson(notJson, &parseError);
    QTest::newRow("not JSON") << notJson << parseError.errorString();
    // Empty content means no file is written, and the path was removed just before.
    QTest::newRow("missing file") << QByteArray() << "There was an error while opening file.";

    auto file = [](const QJsonObject &o) { return QJsonDocument(o).toJson(); };
    QTest::newRow("picture of 20000 x 20000")
        << file({{"background", QString(pngHeader(20000, 20000).toBase64())}})
        << "The background picture is too large (20000 x 20000 pixels).";
    QJsonArray many;
    for (int i = 0; i < 10001; ++i)
        many.append(channel(QStringLiteral("10.4.%1.%2").arg(i / 200).arg(i % 200 + 1), 0, 0, 0));
    QTest::newRow("too many channels")
        << file({{"channels", many}}) << "The layout file has too many channels (10001).";
    const QString badEntry =
        QStringLiteral("The layout file has an invalid channel entry (number 2).");
    // The first channel is valid and the second is the bad one, so the message names entry 2 and
    // the valid first entry must not be applied either.
    auto second = [&](const QJsonObject &bad) {
        return file({{"channels", QJsonArray{channel("10.5.0.1", 0, 0, 0), bad}}});
    };
    // Channel 23 is read without error elsewhere in this file, so 24 is the first channel number
    // expected to be rejected.
    QTest::newRow("channel past the last") << second(channel("10.5.0.1", 24, 0, 0)) << badEntry;
    QTest::newRow("negative channel") << second(channel("10.5.0.1", -1, 0, 0)) << badEntry;
    QTest::newRow("fractional channel")
        << second(QJsonObject{{"address", "10.5.0.1"}, {"channel", 2.5}}) << badEntry;
    QTest::newRow("far away position") << second(channel("10.5.0.1", 1, 1e300, 0)) << badEntry;
    QTest::newRow("not an address") << second(channel("stage", 1, 0, 0)) << badEntry;
    // The expected text is whatever QJsonParseError reports for the 1e999 literal.
    const QByteArray overflowing("{\"channels\": [{\"address\": \"10.5.0.1\", \"x\": 1e999}]}");
    QJsonDocument::fromJson(overflowing, &parseError);
    QTest::newRow("overflowing number") << overflowing << parseError.errorString();
    QTest::newRow("negative width")
        << file({{"width", -3}}) << "The layout file has an invalid background rectangle.";
}

void TestLayoutFile::badFileLeavesLayoutUnchanged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.lay707"));
    // Removes the file left by an earlier row, which the missing-file row relies on.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    GraphicPreviewView view;
    // A last-layout path that must survive the failed read.
    QSettings().setValue(LastLayout, QStringLiteral("/somewhere/else.lay707"));
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    view.setBackgroundPicture(QPixmap::fromImage(picture));
    view.setRect(QRectF(0.5, 0.25, 3, 1));
    view.addChannelItem(QHostAddress("10.6.0.1"), 5, QPointF(1, 0.5), QStringLiteral("Kept"));
    QSignalSpy removed(&view, &GraphicPreviewView::channelRemoved);
    QSignalSpy locked(&view, &GraphicPreviewView::lockedChanged);

    // Answers the modal Error box so the read does not block the test.
    ModalAnswer box(QMessageBox::Ok);
    view.readLayoutFromFile(path);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text, message);

    // No removal and no lock change, so the failed read left the view with its label, rectangle
    // and picture as they were.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(locked.count(), 0);
    QCOMPARE(view.channelKeys().size(), 1);
    QCOMPARE(view.channelItem(QHostAddress("10.6.0.1"), 5)->label(), QStringLiteral("Kept"));
    const QRectF rect = view.layoutRect();
    QVERIFY(qAbs(rect.x() - 0.5) < 1e-9 && qAbs(rect.width() - 3) < 1e-9);
    QCOMPARE(view.backgroundPicture().size(), QSize(30, 10));
    QCOMPARE(QSettings().value(LastLayout).toString(), QStringLiteral("/somewhere/else.lay707"));
}

void TestLayoutFile::oversizedFileIsNotRead()
{
    // Sparse: the size is there without the disk space.
    const QString path = m_dir.filePath(QStringLiteral("huge.lay707"));
    QVERIFY(writeFile(path, "{"));
    // A declared size of 129 MiB, refused with a size message rather than a parse error for the
    // lone '{'.
    QVERIFY(QFile::resize(path, 129LL * 1024 * 1024));
    GraphicPreviewView view;
    view.addChannelItem(QHostAddress("10.6.0.2"), 1, QPointF());
    ModalAnswer box(QMessageBox::Ok);
    view.readLayoutFromFile(path);
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("The layout file is too large to be a layout."));
    QVERIFY(view.hasChannelItem(QHostAddress("10.6.0.2"), 1));
    // Removed at once so the large file does not stay for the rest of the run.
    QFile::remove(path);
}

void TestLayoutFile::unwritableSaveReportsAndKeepsLastLayout()
{
    // Tests may run as root, which writes anywhere: a folder that is a file
    // stops everyone.
    const QString blocker = m_dir.filePath(QStringLiteral("regular-file"));
    QVERIFY(writeFile(blocker, "not a folder"));
    const QString previous = m_dir.filePath(QStringLiteral("previous.lay707"));
    FakeDialogs dialogs;
    // A path under a regular file cannot be created.
    dialogs.answer = blocker + QStringLiteral("/layout.lay707");
    GraphicPreviewView view;
    QSettings().setValue(LastLayout, previous);
    view.setFileDialogs(&dialogs);
    view.addChannelItem(QHostAddress("10.7.0.1"), 0, QPointF());
    ModalAnswer box(QMessageBox::Ok);
    view.saveLayout();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("The layout could not be saved to ")),
             qPrintable(box.text));
    // A failed save leaves the remembered last layout untouched.
    QCOMPARE(QSettings().value(LastLayout).toString(), previous);

    // A cancelled dialog writes nothing and says nothing.
    dialogs.answer.clear();
    // none watches for a message box that must not appear, and qWait(400) gives a queued box time
    // to show before the check.
    ModalAnswer none(QMessageBox::Ok, 300);
    view.saveLayout();
    QTest::qWait(400);
    QVERIFY(!none.seen);
}

void TestLayoutFile::saveDialogStartsWhereTheLastLayoutIs()
{
    FakeDialogs dialogs;
    GraphicPreviewView view;
    view.setFileDialogs(&dialogs);
    view.saveLayout();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no last layout, the suggested name is layout.lay707 in Documents, or in home when
    // Documents is unknown.
    QCOMPARE(dialogs.lastDir,
             (documents.isEmpty() ? QDir::homePath() : documents) + "/layout.lay707");

    const QString path = m_dir.filePath(QStringLiteral("sub/stage.lay707"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    dialogs.answer = path;
    view.saveLayout();
    QVERIFY(QFile::exists(path));
    dialogs.answer.clear();
    view.saveLayout();
    // After a save, the next suggestion is layout.lay707 in that save's folder, not the saved file
    // name.
    QCOMPARE(dialogs.lastDir, m_dir.filePath(QStringLiteral("sub/layout.lay707")));
}

void TestLayoutFile::savedNameWithoutExtensionGetsOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The extension is added only when the typed name has none.
    QTest::newRow("no extension") << "stage"
                                  << "stage.lay707";
    QTest::newRow("the layout extension") << "stage.lay707"
                                          << "stage.lay707";
    QTest::newRow("another extension") << "stage.bak"
                                       << "stage.bak";
}

void TestLayoutFile::savedNameWithoutExtensionGetsOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // Each row saves into a folder named after its data tag, so entryList sees only that row's
    // file.
    const QString sub = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir(m_dir.path()).mkpath(sub));
    const QString folder = m_dir.filePath(sub);
    FakeDialogs dialogs;
    dialogs.answer = folder + "/" + typed;
    GraphicPreviewView view;
    view.setFileDialogs(&dialogs);
    view.saveLayout();
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    // The remembered path is the name as written, extension included.
    QCOMPARE(QSettings().value(LastLayout).toString(), folder + "/" + written);
}

void TestLayoutFile::openDialogStartsWhereTheLastLayoutIs()
{
    FakeDialogs dialogs;
    GraphicPreviewView view;
    view.setFileDialogs(&dialogs);
    view.readLayout();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The open dialog starts in Documents, or in home, and not in the application folder.
    QCOMPARE(dialogs.lastDir, documents.isEmpty() ? QDir::homePath() : documents);
    QVERIFY(dialogs.lastDir != QCoreApplication::applicationDirPath());

    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("shows")));
    // Saved as gala and written as gala.lay707, after which the open dialog starts in its folder.
    dialogs.answer = m_dir.filePath(QStringLiteral("shows/gala"));
    view.saveLayout();
    dialogs.answer.clear();
    view.readLayout();
    QCOMPARE(dialogs.lastDir, m_dir.filePath(QStringLiteral("shows")));
}

void TestLayoutFile::lastLayoutReopenedAtStart()
{
    const QString path = m_dir.filePath(QStringLiteral("start.lay707"));
    {
        FakeDialogs dialogs;
        dialogs.answer = path;
        GraphicPreviewView view;
        view.setFileDialogs(&dialogs);
        view.addChannelItem(QHostAddress("10.8.0.1"), 6, QPointF(0.3, 0.6), QStringLiteral("Pit"));
        view.saveLayout();
    }
    // Construction reads the last layout, so the view starts locked and holds the saved channel.
    GraphicPreviewView view;
    QVERIFY(view.isLocked());
    QCOMPARE(view.channelKeys().size(), 1);
    QCOMPARE(view.channelItem(QHostAddress("10.8.0.1"), 6)->label(), QStringLiteral("Pit"));
    // Hidden during construction: the fit waits for the first show.
    QVERIFY(view.isCenterPending());
}

void TestLayoutFile::missingLastLayoutForgotten()
{
    // Points the setting at a file that does not exist.
    QSettings().setValue(LastLayout, m_dir.filePath(QStringLiteral("gone.lay707")));
    GraphicPreviewView view;
    // Construction drops the stale key instead of showing an error, and the view starts empty,
    // unlocked and with the unit rectangle.
    QVERIFY(!QSettings().contains(LastLayout));
    QVERIFY(view.channelKeys().isEmpty());
    QVERIFY(!view.isLocked());
    QVERIFY(qAbs(view.layoutRect().width() - 1) < 1e-9);
}

QTEST_MAIN(TestLayoutFile)
#include "tst_layoutfile.moc"
