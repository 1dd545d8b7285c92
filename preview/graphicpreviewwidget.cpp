/*
 * Builds a page whose stacked widget shows either the channel monitor (page 0) or a splitter
 * holding the channel list and the layout view (page 1). A toolbar chooses the page, and
 * showGraphicActions shows only the actions that belong to it. The layout file commands and the
 * background picture are passed on to the view. The lock action and the view's lockedChanged
 * signal keep each other in step, and the background action is disabled while the view is locked.
 * The list and the view mirror each other's selection through a pair of crossed connections.
 */
#include "graphicpreviewwidget.h"

#include "channelswidget.h"
#include "dimmerschannelslistwidget.h"
#include "graphicpreviewview.h"
#include "layoutfile.h"
#include "layoutfiledialogs.h"
#include "uiresources.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Which state the second picture of a toolbar icon stands for.
enum class SecondPicture { ActiveMode, OnState };

// Combines two resource pictures into one icon: name.png is the normal image and name_n.png the
// second. Plain buttons show the second on hover (Active mode), and checkable ones show it when
// checked (On state); for example "lock" gives ":/graphics/lock.png" and ":/graphics/lock_n.png".
QIcon toolIcon(const char *name, SecondPicture second)
{
    QIcon icon;
    const QString base = QStringLiteral(":/graphics/%1").arg(QLatin1String(name));
    icon.addFile(base + QStringLiteral(".png"), QSize(), QIcon::Normal, QIcon::Off);
    if (second == SecondPicture::ActiveMode)
        icon.addFile(base + QStringLiteral("_n.png"), QSize(), QIcon::Active, QIcon::Off);
    else
        icon.addFile(base + QStringLiteral("_n.png"), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

GraphicPreviewWidget::GraphicPreviewWidget(QWidget *parent) : QWidget(parent)
{
    initUiResources();

    // Each widget is made in the parent it stays in: a widget moved to
    // another parent is styled again, with everything it holds.
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("previewStack"));
    auto *splitter = new QSplitter(m_stack);
    m_view = new GraphicPreviewView(splitter);
    m_view->setObjectName(QStringLiteral("graphicPreviewView"));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));

    m_sliders = m_toolBar->addAction(toolIcon("sliders", SecondPicture::ActiveMode), tr("Sliders"));
    m_sliders->setObjectName(QStringLiteral("actionSliders"));
    connect(m_sliders, &QAction::triggered, this, &GraphicPreviewWidget::switchToSliders);

    m_graphic =
        m_toolBar->addAction(toolIcon("background", SecondPicture::ActiveMode), tr("Graphic view"));
    m_graphic->setObjectName(QStringLiteral("actionGraphicView"));
    connect(m_graphic, &QAction::triggered, this, &GraphicPreviewWidget::switchToGraphicView);

    m_deviceBox = new QComboBox(m_toolBar);
    m_deviceBox->setObjectName(QStringLiteral("cBDevices"));
    m_deviceBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_deviceBox->setMaximumWidth(350);
    // addWidget wraps the combo box in an action of its own, which is kept so that
    // showGraphicActions can hide the box along with the other actions.
    m_deviceBoxAction = m_toolBar->addWidget(m_deviceBox);

    m_open = m_toolBar->addAction(toolIcon("open", SecondPicture::ActiveMode), tr("Open layout"));
    m_open->setObjectName(QStringLiteral("actionOpenLayout"));
    connect(m_open, &QAction::triggered, this, &GraphicPreviewWidget::readLayout);

    m_save = m_toolBar->addAction(toolIcon("save", SecondPicture::ActiveMode), tr("Save layout"));
    m_save->setObjectName(QStringLiteral("actionSaveLayout"));
    connect(m_save, &QAction::triggered, this, &GraphicPreviewWidget::saveLayout);

    m_background =
        m_toolBar->addAction(toolIcon("read_file", SecondPicture::ActiveMode), tr("Background"));
    m_background->setObjectName(QStringLiteral("actionBackground"));
    connect(m_background, &QAction::triggered, this, &GraphicPreviewWidget::slotSize);
    // This only sets the starting state; from here on lockChanged keeps the action's enabled state
    // equal to "not locked".
    m_background->setEnabled(!m_view->isLocked());

    m_lock = m_toolBar->addAction(toolIcon("lock", SecondPicture::OnState), tr("Lock"));
    m_lock->setObjectName(QStringLiteral("actionLock"));
    m_lock->setCheckable(true);
    connect(m_lock, &QAction::triggered, m_view, &GraphicPreviewView::setLocked);
    // With a direct connection, lockChanged runs inside setLocked, before the trigger that caused
    // the change has returned.
    connect(m_view, &GraphicPreviewView::lockedChanged, this, &GraphicPreviewWidget::lockChanged,
            Qt::DirectConnection);
    // The page starts locked whatever the view's state was.
    m_lock->trigger();

    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The expanding spacer pushes the full-screen action to the far right of the toolbar.
    m_toolBar->addWidget(spacer);

    m_fullScreen =
        m_toolBar->addAction(toolIcon("fullscreen", SecondPicture::OnState), tr("Fullscreen"));
    m_fullScreen->setObjectName(QStringLiteral("actionFullscreen"));
    m_fullScreen->setCheckable(true);
    // The page only forwards the click as fullScreenReleased; it changes no size of its own.
    connect(m_fullScreen, &QAction::triggered, this, &GraphicPreviewWidget::fullScreenReleased);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);

    m_list = new DimmersChannelsListWidget(splitter);
    m_list->setObjectName(QStringLiteral("dimmersChannelsList"));
    m_list->setColumnCount(1);
    m_list->header()->hide();
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(12);
    m_list->setFont(font);
    m_list->setPreviewView(m_view);

    splitter->addWidget(m_list);
    splitter->addWidget(m_view);
    // The list starts with about a quarter of the width and the view with three quarters; the
    // splitter scales these numbers to its actual width.
    splitter->setSizes({100, 300});

    m_channels = new ChannelsWidget(m_deviceBox, m_stack);
    // The monitor is added first, so it is page 0 and the splitter page 1; switchToSliders and
    // switchToGraphicView rely on this order.
    m_stack->addWidget(m_channels);
    m_stack->addWidget(splitter);
    m_stack->setCurrentIndex(0);
    layout->addWidget(m_stack);

    connect(m_list, &DimmersChannelsListWidget::selectionChanged, m_view,
            &GraphicPreviewView::slotSelectionChanged);
    connect(m_view, &GraphicPreviewView::selectionChanged, m_list,
            &DimmersChannelsListWidget::slotSelectionChanged);

    // Until this trigger runs, every toolbar action is visible at once; switchToSliders selects
    // page 0 and hides the graphic-only actions.
    m_sliders->trigger();
}

GraphicPreviewWidget::~GraphicPreviewWidget() = default;

void GraphicPreviewWidget::lockChanged(bool locked)
{
    // When the view reports a lock, the action is unchecked and then triggered. Triggering a
    // checkable action toggles it, so it ends checked, and its triggered signal passes true back
    // to setLocked.
    if (locked) {
        m_lock->setChecked(false);
        m_lock->trigger();
    }
    m_background->setEnabled(!locked);
}

void GraphicPreviewWidget::saveLayout()
{
    m_view->saveLayout();
}

void GraphicPreviewWidget::readLayout()
{
    m_view->readLayout();
}

void GraphicPreviewWidget::readLayoutFromFile(const QString &fileName)
{
    m_view->readLayoutFromFile(fileName);
}

// Only the switch to the other page stays visible. The device box belongs to the sliders page, and
// the layout commands, background and lock belong to the graphic page. The full-screen action is
// never touched, so it shows on both.
void GraphicPreviewWidget::showGraphicActions(bool graphic)
{
    m_sliders->setVisible(graphic);
    m_graphic->setVisible(!graphic);
    m_deviceBoxAction->setVisible(!graphic);
    m_open->setVisible(graphic);
    m_save->setVisible(graphic);
    m_background->setVisible(graphic);
    m_lock->setVisible(graphic);
}

void GraphicPreviewWidget::switchToSliders()
{
    m_stack->setCurrentIndex(0);
    showGraphicActions(false);
}

void GraphicPreviewWidget::switchToGraphicView()
{
    m_stack->setCurrentIndex(1);
    showGraphicActions(true);
}

void GraphicPreviewWidget::slotSize()
{
    // The background action is already disabled while locked; this check also covers direct calls
    // to the slot.
    if (m_view->isLocked())
        return;
    const QString fileName = m_view->fileDialogs()->getOpenFileName(
        m_view, tr("Open background image"), QString(), QString());
    // A cancelled dialog returns an empty name and leaves the background unchanged.
    if (fileName.isEmpty())
        return;
    QImage image;
    QString error;
    if (!LayoutFile::readPicture(fileName, &image, &error)) {
        QMessageBox::critical(this, tr("Error"), error, QMessageBox::Ok);
        return;
    }
    // readPicture also succeeds with a null image when the file cannot be opened or decoded. In
    // that case the background is cleared and the rectangle falls back to 1 x 1 below.
    const QPixmap picture = QPixmap::fromImage(image);
    m_view->setBackgroundPicture(picture);
    // The rectangle is always one unit high and keeps the picture's proportions: a 1600 x 900
    // picture gives a rectangle of about 1.78 x 1.
    if (picture.isNull() || picture.height() < 1)
        m_view->setRect(QRectF(0, 0, 1, 1));
    else
        m_view->setRect(QRectF(0, 0, float(picture.width()) / float(picture.height()), 1));
    m_view->slotCenter();
}

void GraphicPreviewWidget::forgetDevices()
{
    // The monitor, the list and the view each drop their devices, in that order.
    m_channels->clearDevices();
    m_list->clearDevices();
    m_view->clearDevices();
}
