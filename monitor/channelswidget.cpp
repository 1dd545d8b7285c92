#include "channelswidget.h"
#include "ui_channelswidget.h"

#include "channelwidget.h"
#include "connectionmanager.h"
#include "devicewidget.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The dotted IPv4 text of an address, also of one in IPv4-mapped IPv6 form.
QString ipv4Text(const QHostAddress &addr)
{
    bool ok = false;
    const quint32 ipv4 = addr.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4).toString() : addr.toString();
}

} // namespace

// Keeps one panel per monitored dimmer in a scroll area, and keeps a filter combo box owned by the
// caller in step with the panels. Panels are held twice: in m_panels under the address normalised
// by key(), and in m_panelOrder in the order they were made. Every removal goes through
// forgetPanel, which keeps the two matched and drops the panel's filter entry. Status, connection
// errors and removals arrive from ConnectionManager as queued signals and reach the panel by its
// address. The filter box's entry 0 is "All devices"; each other entry is the entryText of one
// panel, and showOnly compares against it.
ChannelsWidget::ChannelsWidget(QComboBox *filterBox, QWidget *parent)
    : QWidget(parent), ui(new Ui::ChannelsWidget), m_filterBox(filterBox)
{
    ui->setupUi(this);
    // Panels are inserted before the stretch added below, so the stretch always stays last in this
    // layout.
    m_panelLayout = new QVBoxLayout(ui->scrollAreaWidgetContents);
    m_panelLayout->setDirection(QBoxLayout::TopToBottom);
    m_panelLayout->setContentsMargins(4, 4, 4, 4);
    m_panelLayout->setSpacing(8);
    // Keeps the panels together at the top when they do not fill the view.
    m_panelLayout->addStretch(1);

    // Over the empty monitor, in the same cell as the scroll area.
    m_emptyHint = new QLabel(this);
    m_emptyHint->setObjectName(QStringLiteral("lNoDevices"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    // The hint covers the scroll area's cell, so it lets the mouse through to the scroll area
    // beneath.
    m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyHint->setText(tr("No dimmers connected. Use Devices → Discover."));
    ui->gridLayout->addWidget(m_emptyHint, 0, 0);

    // Panels coming into sight show what waited for them.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ChannelsWidget::catchUpPanels);
    connect(ui->scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &ChannelsWidget::catchUpPanels);

    if (m_filterBox) {
        // Entry 0 is never a device: filterEntryOf searches from 1, forgetPanel removes only
        // entries above 0, and showOnly treats 0 as "show all".
        m_filterBox->addItem(tr("All devices"));
        connect(m_filterBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ChannelsWidget::showOnly);
    }

    ConnectionManager *manager = ConnectionManager::instance();
    // Queued, so these slots run from this widget's event loop after the manager's emitting call
    // has returned.
    connect(manager, &ConnectionManager::deviceStatus, this, &ChannelsWidget::deviceInfo,
            Qt::QueuedConnection);
    connect(manager, &ConnectionManager::connectionError, this, &ChannelsWidget::informationTimeout,
            Qt::QueuedConnection);
    connect(manager, &ConnectionManager::removeConnection, this, &ChannelsWidget::removeDevice,
            Qt::QueuedConnection);
}

ChannelsWidget::~ChannelsWidget() = default;

QHostAddress ChannelsWidget::key(const QHostAddress &addr)
{
    bool ok = false;
    const quint32 ipv4 = addr.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4) : addr;
}

QString ChannelsWidget::entryText(const QString &name, const QHostAddress &addr)
{
    return name + QStringLiteral(" (%1)").arg(ipv4Text(addr));
}

DeviceWidget *ChannelsWidget::deviceWidget(const QHostAddress &addr) const
{
    return m_panels.value(key(addr), nullptr);
}

QList<DeviceInfo> ChannelsWidget::devices() const
{
    QList<DeviceInfo> devs;
    devs.reserve(m_panelOrder.size());
    for (const DeviceWidget *panel : m_panelOrder)
        devs.append(panel->deviceInfo());
    return devs;
}

void ChannelsWidget::clearDevices()
{
    // A copy of the list is taken so the containers and filter box can be emptied first; the
    // panels are deleted at once here, not by deleteLater as in forgetPanel.
    const QList<DeviceWidget *> panels = m_panelOrder;
    m_panels.clear();
    m_panelOrder.clear();
    m_entryHints.clear();
    if (m_filterBox) {
        // clear() sets the current index to -1, which showOnly takes as "show all". Adding "All
        // devices" to the empty box makes it current at index 0.
        m_filterBox->clear();
        m_filterBox->addItem(tr("All devices"));
    }
    qDeleteAll(panels);
    updateEmptyHint();
}

void ChannelsWidget::updateEmptyHint()
{
    m_emptyHint->setVisible(m_panelOrder.isEmpty());
}

void ChannelsWidget::createDeviceWidgets(QList<DeviceInfo> devs)
{
    for (const DeviceInfo &dev : devs) {
        // A dimmer announced again (reconnected, or back at an address it had
        // before) gets a fresh panel in place of the old one, which would
        // otherwise stay behind frozen and unreachable.
        if (DeviceWidget *old = m_panels.take(key(dev.address)))
            forgetPanel(old);

        auto *panel = new DeviceWidget(dev, ui->scrollAreaWidgetContents);
        connect(panel, &DeviceWidget::removeConnection, ConnectionManager::instance(),
                &ConnectionManager::removeDeviceConnection, Qt::QueuedConnection);
        // Besides the queued request to the manager, a direct connection takes the panel out of
        // the monitor at once.
        connect(panel, &DeviceWidget::removeConnection, this, &ChannelsWidget::removeDevice);
        connect(panel, &DeviceWidget::clearErrorsInfo, this, &ChannelsWidget::errorsCleared);
        // Before the closing stretch.
        m_panelLayout->insertWidget(m_panelLayout->count() - 1, panel);
        m_panels.insert(key(dev.address), panel);
        m_panelOrder.append(panel);

        if (m_filterBox) {
            const QString text = entryText(dev.name, dev.address);
            m_filterBox->addItem(text);
            // While one device is chosen, a new one joins hidden.
            const int current = m_filterBox->currentIndex();
            if (current > 0 && m_filterBox->itemText(current) != text)
                panel->hide();
        }
    }
    updateEmptyHint();
}

int ChannelsWidget::filterEntryOf(const QHostAddress &addr) const
{
    if (!m_filterBox)
        return -1;
    // The whole address in its brackets: 10.0.0.1 must not find 10.0.0.12.
    const QString suffix = QStringLiteral(" (%1)").arg(ipv4Text(addr));
    // Where the entry was found the last time; entries move only when others go.
    const int hint = m_entryHints.value(key(addr), -1);
    // A hint is trusted only if that entry still ends with this address, because removeItem shifts
    // every later entry down by one.
    if (hint > 0 && hint < m_filterBox->count() && m_filterBox->itemText(hint).endsWith(suffix))
        return hint;
    for (int i = 1; i < m_filterBox->count(); ++i) {
        if (m_filterBox->itemText(i).endsWith(suffix)) {
            // The hint is cached although the method is const; m_entryHints is mutable for this.
            m_entryHints.insert(key(addr), i);
            return i;
        }
    }
    return -1;
}

void ChannelsWidget::deviceInfo(QHostAddress addr, StatusInfo info)
{
    // Status for an address with no panel is ignored, but a filter entry for it is still renamed.
    if (DeviceWidget *panel = deviceWidget(addr))
        panel->showStatus(info);

    const int entry = filterEntryOf(addr);
    if (entry >= 0) {
        const QString text = entryText(info.name, addr);
        // Only the name part changes; the address suffix stays, so later lookups still find the
        // entry.
        if (m_filterBox->itemText(entry) != text)
            m_filterBox->setItemText(entry, text);
    }
}

void ChannelsWidget::informationTimeout(QHostAddress addr, QAbstractSocket::SocketError error)
{
    if (DeviceWidget *panel = deviceWidget(addr))
        panel->setConnectionError(error);
}

void ChannelsWidget::removeDevice(QHostAddress addr)
{
    if (DeviceWidget *panel = m_panels.take(key(addr)))
        forgetPanel(panel);
}

void ChannelsWidget::forgetPanel(DeviceWidget *panel)
{
    m_panelOrder.removeOne(panel);
    if (m_filterBox) {
        // The exact text is built from the panel's current name and address; index 0 is excluded
        // so "All devices" is never removed.
        const int entry = m_filterBox->findText(entryText(panel->name(), panel->address()),
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry > 0)
            m_filterBox->removeItem(entry);
    }
    // The panel may be the sender of the signal that brought us here.
    panel->deleteLater();
    updateEmptyHint();
}

void ChannelsWidget::showOnly(int devindex)
{
    // An index of 0 ("All devices") or -1 (a box just cleared) shows every panel.
    if (!m_filterBox || devindex <= 0) {
        for (DeviceWidget *panel : qAsConst(m_panelOrder))
            panel->show();
        return;
    }
    const QString text = m_filterBox->itemText(devindex);
    for (DeviceWidget *panel : qAsConst(m_panelOrder))
        panel->setVisible(entryText(panel->name(), panel->address()) == text);
}

void ChannelsWidget::catchUpPanels()
{
    for (DeviceWidget *panel : qAsConst(m_panelOrder))
        panel->catchUp();
}

void ChannelsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A larger view can bring more panels into sight, just as scrolling does.
    catchUpPanels();
}

void ChannelsWidget::fullScreen()
{
    emit fullScreenReleased();
}

void ChannelsWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Drops the translated texts shared by all gauges, so they are looked up again in the new
        // language.
        ChannelWidget::languageChanged();
        ui->retranslateUi(this);
        // retranslateUi covers only this widget's form; the caller's box and its entry 0, added
        // here, are retranslated by hand.
        if (m_filterBox && m_filterBox->count() > 0)
            m_filterBox->setItemText(0, tr("All devices"));
        m_emptyHint->setText(tr("No dimmers connected. Use Devices → Discover."));
    }
    QWidget::changeEvent(event);
}
