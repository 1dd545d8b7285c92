/*
 * Drives a GraphicPreviewWidget through its named toolbar actions and checks what each one
 * switches: the stacked page, which actions and the device combo box are visible, the lock state
 * of the embedded preview view and whether the background action is enabled. init() resets stored
 * settings before every test, and each test builds its own widget. The background tests put
 * FakeDialogs on the view before triggering, so the test supplies the path that is opened. The
 * view must first be unlocked, because the background action is disabled while it is locked. One
 * temporary directory, made in initTestCase(), holds the pictures written by the tests.
 */
#include "graphicpreviewview.h"
#include "graphicpreviewwidget.h"
#include "previewtesthelpers.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtEndian>
#include <QtTest>

namespace {

// Finds the action by object name with findChild, which searches all descendants and returns null
// when no action has that name.
QAction *action(GraphicPreviewWidget &widget, const char *name)
{
    return widget.findChild<QAction *>(QLatin1String(name));
}

// Whether the toolbar shows the item of `action`.
bool shown(GraphicPreviewWidget &widget, QAction *action)
{
    // A visible action is not enough: it must also have a widget in the toolbar named
    // previewToolBar, or it is not drawn there.
    return action->isVisible() &&
           widget.findChild<QToolBar *>("previewToolBar")->widgetForAction(action) != nullptr;
}

// Solid grey RGB32 picture of the requested size, saved to disk and opened as a background whose
// aspect the view must take.
QImage image(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    return picture;
}

} // namespace

// Qt Test fixture: each private slot is one test, and a slot with a _data twin runs once per row
// added there.
class TestGraphicPreviewWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsOnSlidersPageLocked();
    void pageSwitching_data();
    void pageSwitching();
    void unlockThenReadLocksAgain();
    void backgroundTakesPictureAspect();
    void backgroundRefusesAbsurdPicture();
    void backgroundDoesNothingWhileLocked();
    void fullscreenTogglesAndSignals();
    void iconsHaveBothPictures_data();
    void iconsHaveBothPictures();

private:
    // Shared by all tests for pictures and layout files; removed with its contents when the
    // fixture is destroyed.
    QTemporaryDir m_dir;
};

void TestGraphicPreviewWidget::initTestCase()
{
    registerChannelKeyMetaTypes();
    // Runs once before any test, so a missing temporary folder fails the run before any file is
    // written.
    QVERIFY(m_dir.isValid());
}

void TestGraphicPreviewWidget::init()
{
    // Runs before each test, so a last layout remembered by an earlier case is not reopened when
    // the next widget builds its view.
    resetSettings();
}

void TestGraphicPreviewWidget::startsOnSlidersPageLocked()
{
    GraphicPreviewWidget widget;
    QCOMPARE(widget.findChild<QStackedWidget *>("previewStack")->currentIndex(), 0);
    QVERIFY(widget.previewView()->isLocked());
    QVERIFY(action(widget, "actionLock")->isChecked());
    // The background action is only checked on the graphic page, where it stays disabled because
    // the view starts locked.
    action(widget, "actionGraphicView")->trigger();
    QVERIFY(!action(widget, "actionBackground")->isEnabled());
    auto *box = widget.findChild<QComboBox *>("cBDevices");
    QVERIFY(box);
    QCOMPARE(box->maximumWidth(), 350);
    QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

void TestGraphicPreviewWidget::pageSwitching_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("graphic");
    // graphic tells whether the row ends on the graphic page; the visibility checks below flip
    // with it.
    QTest::newRow("graphic view") << "actionGraphicView" << 1 << true;
    QTest::newRow("back to sliders") << "actionSliders" << 0 << false;
}

void TestGraphicPreviewWidget::pageSwitching()
{
    QFETCH(QString, trigger);
    QFETCH(int, page);
    QFETCH(bool, graphic);
    GraphicPreviewWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The back-to-sliders row first moves to the graphic page, so the sliders action has a page to
    // switch back from.
    if (!graphic)
        action(widget, "actionGraphicView")->trigger();
    action(widget, qPrintable(trigger))->trigger();

    QCOMPARE(widget.findChild<QStackedWidget *>("previewStack")->currentIndex(), page);
    QCOMPARE(action(widget, "actionSliders")->isVisible(), graphic);
    QCOMPARE(action(widget, "actionGraphicView")->isVisible(), !graphic);
    // QTRY_COMPARE processes events while it retries, so a visibility change that lands only after
    // events run still passes.
    QTRY_COMPARE(widget.findChild<QComboBox *>("cBDevices")->isVisible(), !graphic);
    // The layout actions and lock show only on the graphic page.
    for (const char *name :
         {"actionOpenLayout", "actionSaveLayout", "actionBackground", "actionLock"})
        QCOMPARE(action(widget, name)->isVisible(), graphic);
    // Fullscreen is shown on both pages.
    QVERIFY(shown(widget, action(widget, "actionFullscreen")));
}

void TestGraphicPreviewWidget::unlockThenReadLocksAgain()
{
    // An empty JSON object is a valid layout, so reading it succeeds and locks the view.
    const QString path = m_dir.filePath(QStringLiteral("empty.lay707"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    GraphicPreviewWidget widget;
    action(widget, "actionGraphicView")->trigger();
    QAction *lock = action(widget, "actionLock");
    QAction *background = action(widget, "actionBackground");
    // Unlocking enables the background action, and the read below must undo both.
    lock->trigger();
    QVERIFY(!lock->isChecked());
    QVERIFY(!widget.previewView()->isLocked());
    QVERIFY(background->isEnabled());

    widget.readLayoutFromFile(path);
    QVERIFY(widget.previewView()->isLocked());
    QVERIFY(lock->isChecked());
    QVERIFY(!background->isEnabled());
}

void TestGraphicPreviewWidget::backgroundTakesPictureAspect()
{
    const QString path = m_dir.filePath(QStringLiteral("stage.png"));
    // 1600 x 900 gives the 16/9 aspect that the layout rectangle should take, with its height kept
    // at 1.
    QVERIFY(image(1600, 900).save(path));
    FakeDialogs dialogs;
    dialogs.answer = path;

    GraphicPreviewWidget widget;
    widget.resize(900, 600);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    action(widget, "actionGraphicView")->trigger();
    GraphicPreviewView *view = widget.previewView();
    view->setFileDialogs(&dialogs);
    // Unlocks first, because the background action is disabled while the view is locked.
    action(widget, "actionLock")->trigger();
    action(widget, "actionBackground")->trigger();

    QCOMPARE(dialogs.asked, QStringList{"Open background image"});
    QCOMPARE(dialogs.lastDir, QString());
    QCOMPARE(view->backgroundPicture().size(), QSize(1600, 900));
    const QRectF rect = view->layoutRect();
    // Width 1600 / 900 = 1.7778 in layout units while the height stays 1.
    QVERIFY2(qAbs(rect.width() - 1600.0 / 900.0) < 1e-6, qPrintable(QString::number(rect.width())));
    QVERIFY(qAbs(rect.height() - 1) < 1e-9);
    // Fitted: 75 % of the view in the tighter dimension.
    const QRectF scene = view->backgroundItem()->rect();
    // Ratio of item to view on each side. The larger one belongs to the tighter side and is
    // expected to be 0.75, for example an item 600 wide in an 800-wide view.
    const double filled = qMax(scene.width() / view->width(), scene.height() / view->height());
    QVERIFY2(qAbs(filled - 0.75) < 1e-3, qPrintable(QString::number(filled)));
}

void TestGraphicPreviewWidget::backgroundRefusesAbsurdPicture()
{
    // The file holds only what pngHeader returns for 12000 x 12000, and the view must report that
    // declared size and load nothing.
    const QByteArray header = pngHeader(12000, 12000);
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
    }
    FakeDialogs dialogs;
    dialogs.answer = path;
    GraphicPreviewWidget widget;
    GraphicPreviewView *view = widget.previewView();
    view->setFileDialogs(&dialogs);
    action(widget, "actionGraphicView")->trigger();
    action(widget, "actionLock")->trigger();

    // box records whether a message box appeared, with its title and text. It exists before the
    // trigger because the error dialog is modal.
    ModalAnswer box(QMessageBox::Ok);
    action(widget, "actionBackground")->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.text,
             QStringLiteral("The background picture is too large (12000 x 12000 pixels)."));
    QVERIFY(view->backgroundPicture().isNull());
    // The layout rectangle keeps its default width of 1.
    QVERIFY(qAbs(view->layoutRect().width() - 1) < 1e-9);
}

void TestGraphicPreviewWidget::backgroundDoesNothingWhileLocked()
{
    FakeDialogs dialogs;
    GraphicPreviewWidget widget;
    widget.previewView()->setFileDialogs(&dialogs);
    QVERIFY(widget.previewView()->isLocked());
    // Invokes the slot by name, past the disabled action, to show that a locked view still opens
    // no dialog.
    QMetaObject::invokeMethod(&widget, "slotSize");
    QVERIFY(dialogs.asked.isEmpty());
}

void TestGraphicPreviewWidget::fullscreenTogglesAndSignals()
{
    GraphicPreviewWidget widget;
    // fullScreenReleased is emitted on each toggle, both when entering and when leaving.
    QSignalSpy spy(&widget, &GraphicPreviewWidget::fullScreenReleased);
    QAction *full = action(widget, "actionFullscreen");
    full->trigger();
    QCOMPARE(spy.count(), 1);
    QVERIFY(full->isChecked());
    full->trigger();
    QCOMPARE(spy.count(), 2);
    QVERIFY(!full->isChecked());
}

void TestGraphicPreviewWidget::iconsHaveBothPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onState");
    QTest::newRow("Sliders") << "actionSliders" << false;
    QTest::newRow("Graphic view") << "actionGraphicView" << false;
    QTest::newRow("Open layout") << "actionOpenLayout" << false;
    QTest::newRow("Save layout") << "actionSaveLayout" << false;
    QTest::newRow("Background") << "actionBackground" << false;
    QTest::newRow("Lock") << "actionLock" << true;
    QTest::newRow("Fullscreen") << "actionFullscreen" << true;
}

void TestGraphicPreviewWidget::iconsHaveBothPictures()
{
    QFETCH(QString, name);
    QFETCH(bool, onState);
    GraphicPreviewWidget widget;
    const QIcon icon = action(widget, qPrintable(name))->icon();
    // For checkable actions the second picture is the On state, and for the others it is the
    // Active mode. It must differ from the plain picture so the state can be seen.
    const QImage normal = icon.pixmap(32, QIcon::Normal, QIcon::Off).toImage();
    const QImage second = onState ? icon.pixmap(32, QIcon::Normal, QIcon::On).toImage()
                                  : icon.pixmap(32, QIcon::Active, QIcon::Off).toImage();
    QVERIFY(!normal.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(normal != second);
}

QTEST_MAIN(TestGraphicPreviewWidget)
#include "tst_graphicpreviewwidget.moc"
