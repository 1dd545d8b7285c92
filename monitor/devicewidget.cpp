/*
 * Fills one dimmer's panel from each status poll. showStatus hands the channel records to the
 * gauges, the measured values to their labels and the error flags to the list model, and starts or
 * stops the blinking border. Work nobody could see is put off: a status for gauges scrolled away
 * waits in m_gaugeStatus, and a border colour waits in m_pendingBoxStyle, until the event filter,
 * showEvent or catchUp finds them in sight. Labels, the style sheet and the error list are only
 * written when their content changed. Connection errors switch to the second page, and all but a
 * refused login count towards the panel asking to be removed.
 */
#include "devicewidget.h"
#include "ui_devicewidget.h"

#include "channelwidget.h"
#include "connectionmanager.h"
#include "errorviewdelegate.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>

namespace {

// Built on first call and then shared, so setBoxStyle compares against the same text each time.
const QString &normalBoxStyle()
{
    static const QString style =
        QStringLiteral("QGroupBox{border: 2px solid #52B1EE; background: #323232;}");
    return style;
}

const QString &alarmBoxStyle()
{
    static const QString style =
        QStringLiteral("QGroupBox{border: 2px solid #D20C16; background: #323232;}");
    return style;
}

constexpr int PanelFontPointSize = 18;
constexpr int TemperatureCount = 2;
constexpr int PhaseCount = 3;
constexpr int ModuleCount = 3;
constexpr int FanCount = 2;
// A dynamic property on the alarm button that style sheet rules select on; setAsBack sets it and
// polishes the button again.
const char *const AsBackProperty = "asBack";

bool isSet(const QList<quint8> &flags, int index)
{
    // QList::value gives 0 for an index past the end, so a flag list shorter than expected reads
    // as not set.
    return flags.value(index) != 0;
}

// "405" tenths as "40.5", "500" as "50.0".
QString tenths(int value)
{
    // Values under ten get a leading zero: 7 gives 0 and 7, so "0.7".
    return QString::number(value / 10) + QLatin1Char('.') + QChar('0' + value % 10);
}

} // namespace

DeviceWidget::DeviceWidget(const DeviceInfo &info, QWidget *parent)
    : QGroupBox(parent), ui(new Ui::DeviceWidget), m_errorModel(new QStringListModel(this))
{
    ui->setupUi(this);
    // Page 0 holds the gauges; page 1 holds the values, the error list and the connection message,
    // which the alarm button and setConnectionError switch to.
    ui->stackedWidget->setCurrentIndex(0);
    // Parented to the view, so it goes with it; it colours the lines by the "#E:" and "#W:"
    // prefixes that errorLines writes.
    ui->lVErrors->setItemDelegate(new ErrorViewDelegate(ui->lVErrors));
    ui->lVErrors->setModel(m_errorModel);

    // Kept field by field so that deviceInfo can build the record again; m_name later follows each
    // status.
    m_name = info.name;
    m_address = info.address;
    m_extra1 = info.extra1;
    m_extra2 = info.extra2;
    m_channelCount = info.channelCount;
    m_loginRequired = info.loginRequired;
    setTitle(m_name);

    QFont panelFont = QApplication::font();
    panelFont.setPointSize(PanelFontPointSize);
    setFont(panelFont);

    m_channelLayout = new QHBoxLayout(ui->channelsPage);
    m_channelLayout->setContentsMargins(3, 30, 3, 3);
    m_channelLayout->setSpacing(1);
    // A dimmer has at most 24 outputs and a status never reports more; a
    // wrong count from the network must not build gauges that stay dead.
    const int gauges = qBound(0, m_channelCount, int(StatusCodec::ChannelCount));
    // A negative count gives no gauges at all.
    for (int i = 0; i < gauges; ++i) {
        auto *gauge = new ChannelWidget(i, ui->channelsPage);
        m_channelLayout->addWidget(gauge);
        m_channels.append(gauge);
    }
    // The stretch after the gauges keeps them packed at the left at their own width.
    m_channelLayout->addStretch(1);

    // Nothing to alarm about before the first status. (The alarm button sits
    // alone in a holder of fixed size, wAlarm, so that an alarm coming or
    // going does not lay out the whole monitor again.)
    ui->pBError->hide();
    ui->pBClearErrors->hide();
    ui->lDeviceInfo->hide();
    ui->pBError->setIcon(QIcon(QStringLiteral(":/graphics/alarm.png")));
    setBoxStyle(normalBoxStyle());

    // Lets eventFilter apply a put-off status just before the page is shown or painted.
    ui->channelsPage->installEventFilter(this);

    m_blinkTimer = new QTimer(this);
    connect(ui->pBError, &QPushButton::released, this, &DeviceWidget::changeShownInformation);
    connect(ui->pBClearErrors, &QPushButton::released, this, &DeviceWidget::clearErrors);
    // Queued, so the manager handles the request later from its own event loop, not inside the
    // button's signal.
    connect(this, &DeviceWidget::clearErrorsInfo, ConnectionManager::instance(),
            &ConnectionManager::clearErrors, Qt::QueuedConnection);
    connect(ui->pBRemoveDevice, &QPushButton::released, this, &DeviceWidget::removeThisWidget);
    connect(m_blinkTimer, &QTimer::timeout, this, &DeviceWidget::changeBoxBorder);
}

DeviceWidget::~DeviceWidget() = default;

DeviceInfo DeviceWidget::deviceInfo() const
{
    DeviceInfo info;
    info.name = m_name;
    info.address = m_address;
    info.extra1 = m_extra1;
    info.extra2 = m_extra2;
    info.channelCount = m_channelCount;
    info.loginRequired = m_loginRequired;
    return info;
}

// Level 2 is always red, level 1 orange unless forced to red, and any other value grey.
QString DeviceWidget::valueStyle(int level, bool forceError)
{
    static const QString normal = QStringLiteral("color: #c8c8c8;");
    static const QString error = QStringLiteral("color: #D20C16;");
    static const QString warning = QStringLiteral("color: #FF7E22;");
    if (level == 2)
        return error;
    if (level == 1)
        return forceError ? error : warning;
    return normal;
}

void DeviceWidget::showStatus(const StatusInfo &status)
{
    // The alarm button stays a back button only while page 1 is up; if page 0 came back some other
    // way, its alarm icon returns.
    if (m_asBack && ui->stackedWidget->currentIndex() == 0)
        setAsBack(false);
    // A status clears the count, so MaxConnectionErrors only counts errors in a row.
    m_connectionErrors = 0;

    const ErrorFlags &errors = status.errors;
    // Page 1 stays only while the user opened it with the alarm button and errors are still
    // active; otherwise the gauges come back, which also ends a page 1 left up by a connection
    // error.
    if (!m_informationShown || errors.anyError == 0) {
        ui->stackedWidget->setCurrentIndex(0);
        m_informationShown = false;
    }

    // Gauges scrolled out of the monitor's view take the status when they
    // come into sight again.
    if (gaugesOutOfSight()) {
        // Only the newest status is kept; one still waiting is overwritten.
        m_gaugeStatus = status;
        m_gaugesPending = true;
    } else {
        m_gaugesPending = false;
        showGauges(status);
    }

    setTitle(status.name);
    m_name = status.name;

    if (errors.anyError == 0) {
        // The border is reset to normal because the timer may have stopped on its red phase.
        if (m_blinkTimer->isActive()) {
            m_blinkTimer->stop();
            setBoxStyle(normalBoxStyle());
        }
        ui->pBError->hide();
        ui->pBClearErrors->hide();
    } else {
        ui->pBClearErrors->show();
        // Started only when idle: start restarts the interval, so with polls more frequent than
        // BlinkIntervalMs the border would never change.
        if (!m_blinkTimer->isActive())
            m_blinkTimer->start(BlinkIntervalMs);
        ui->pBError->show();
        // The list may have been hidden by setConnectionError.
        ui->lVErrors->show();
    }

    // Stored before showValues and showErrorList, which both read m_status.
    m_status = status;
    m_hasStatus = true;
    showValues(false);
    // The value frame may have been hidden by a connection error.
    ui->fInfo->show();
    showErrorList();
}

void DeviceWidget::showGauges(const StatusInfo &status)
{
    // Records past the last gauge are ignored, and gauges without a record keep what they showed.
    const int channels = qMin(status.channels.size(), m_channels.size());
    for (int i = 0; i < channels; ++i) {
        m_channels.at(i)->setChannelInfo(status.channels.at(i));
        m_channels.at(i)->setErrorLevel(uchar(channelAlarmLevel(status.errors, i)));
    }
}

bool DeviceWidget::gaugesOutOfSight() const
{
    return outOfSight(ui->channelsPage);
}

bool DeviceWidget::outOfSight(const QWidget *widget) const
{
    // Only a shown widget scrolled away from the monitor's view counts: hidden
    // ones (another tab, filtered out, the other page, a window not shown)
    // keep everything current, so that whoever looks at them finds it so.
    if (!widget->isVisible())
        return false;
    // Moves the rectangle into each parent's coordinates and clips it there. A page 200 high at y
    // = -250 covers -250 to -50, which is empty against a parent starting at 0, so it counts as
    // out of sight.
    QRect area = widget->rect();
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        area.translate(w->pos());
        area &= w->parentWidget()->rect();
        if (area.isEmpty())
            return true;
    }
    // Some area left at the window means the widget is at least partly in sight.
    return false;
}

bool DeviceWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The channel page is about to be seen: bring its gauges up to date first.
    if (watched == ui->channelsPage && m_gaugesPending &&
        (event->type() == QEvent::Show || event->type() == QEvent::Paint)) {
        m_gaugesPending = false;
        showGauges(m_gaugeStatus);
    }
    // The event goes on, so the page is still shown and painted.
    return QGroupBox::eventFilter(watched, event);
}

void DeviceWidget::catchUp()
{
    if (m_gaugesPending && !gaugesOutOfSight()) {
        m_gaugesPending = false;
        showGauges(m_gaugeStatus);
    }
    // The border belongs to the whole panel, so the panel itself must be in sight.
    if (m_boxStylePending && !outOfSight(this)) {
        m_boxStylePending = false;
        setBoxStyle(m_pendingBoxStyle);
    }
}

void DeviceWidget::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    catchUp();
}

void DeviceWidget::showValues(bool force)
{
    const StatusInfo &status = m_status;
    const ErrorFlags &errors = status.errors;
    // Texts are made only for values that changed since the last status.
    const auto changed = [this, force](ValueLabel &shown, int value, int level) {
        if (!force && shown.value == value && shown.level == level)
            return false;
        shown.value = value;
        shown.level = level;
        return true;
    };

    if (changed(m_shownFrequency, status.frequency, 0))
        setLabel(ui->lFrequency, tenths(status.frequency) + QStringLiteral(" Hz"), valueStyle(0));
    if (changed(m_shownCurrent, status.current, 0))
        setLabel(ui->lCurrent, tenths(status.current) + QStringLiteral(" A"), valueStyle(0));
    QLabel *const fanLabels[FanCount] = {ui->lFan1, ui->lFan2};
    for (int k = 0; k < FanCount; ++k) {
        // Any fan value other than 1, including a missing entry, reads as off.
        const int on = status.fans.value(k) == 1 ? 1 : 0;
        if (changed(m_shownFans[k], on, 0))
            setLabel(fanLabels[k], on ? tr("ON") : tr("OFF"), valueStyle(0));
    }

    QLabel *const temperatureLabels[TemperatureCount] = {ui->lTemp1, ui->lTemp2};
    for (int k = 0; k < TemperatureCount; ++k) {
        // A missing or shorted thermistor outranks the warning and draws red.
        int level = 0;
        if (isSet(errors.thermistorMissing, k) || isSet(errors.thermistorShorted, k))
            level = 2;
        else if (isSet(errors.temperatureWarning, k))
            level = 1;
        const int value = status.temperatures.value(k);
        if (changed(m_shownTemperatures[k], value, level))
            setLabel(temperatureLabels[k], tenths(value) + QChar(0x00B0) + QLatin1Char('C'),
                     valueStyle(level));
    }

    QLabel *const phaseLabels[PhaseCount] = {ui->lPV1, ui->lPV2, ui->lPV3};
    for (int k = 0; k < PhaseCount; ++k) {
        // Phase voltages know only normal and error.
        const int level = isSet(errors.phaseLoss, k) || isSet(errors.phaseError, k) ? 2 : 0;
        const int value = status.phaseVoltages.value(k);
        if (changed(m_shownVoltages[k], value, level))
            setLabel(phaseLabels[k], QString::number(value) + QStringLiteral(" V"),
                     valueStyle(level));
    }
}

void DeviceWidget::showErrorList()
{
    // Rebuilt only when the flags changed: a new string list resets the view.
    if (m_errorListValid && m_status.errors == m_errors)
        return;
    // Clearing m_errorListValid, as changeEvent does, rebuilds the list even from the same flags.
    m_errors = m_status.errors;
    m_errorListValid = true;
    const QStringList lines = errorLines(m_errors);
    // Flags that changed only where errorLines does not look, such as anyError, leave the model
    // alone.
    if (lines != m_errorModel->stringList())
        m_errorModel->setStringList(lines);
}

QStringList DeviceWidget::errorLines(const ErrorFlags &errors) const
{
    QStringList lines;
    // Each channel with faults gets a "CHANNEL: n" line counted from 1, drawn grey, then its
    // faults; an overload on index 2 gives "CHANNEL: 3" and "#W:\tOVERLOAD".
    for (int i = 0; i < StatusCodec::ChannelCount; ++i) {
        QStringList group;
        if (isSet(errors.outputShorted, i))
            group.append(tr("#E:\tOUTPUT SHORTED"));
        if (isSet(errors.triacShorted, i))
            group.append(tr("#E:\tTRIAC SHORTED"));
        if (isSet(errors.overload, i))
            group.append(tr("#W:\tOVERLOAD"));
        if (isSet(errors.fuseMissing, i))
            group.append(tr("#W:\tFUSE MISSING"));
        if (isSet(errors.openCircuit, i))
            group.append(tr("#W:\tOPEN CIRCUT"));
        if (!group.isEmpty()) {
            lines.append(tr("CHANNEL: %1").arg(i + 1));
            lines += group;
        }
    }
    // Faults of the whole dimmer follow the channels, grouped by kind and numbered from 1.
    for (int k = 0; k < PhaseCount; ++k)
        if (isSet(errors.phaseLoss, k))
            lines.append(tr("#E:PHASE %1 LOSS").arg(k + 1));
    for (int k = 0; k < PhaseCount; ++k)
        if (isSet(errors.phaseError, k))
            lines.append(tr("#E:PHASE %1 ERROR 1").arg(k + 1));
    for (int k = 0; k < TemperatureCount; ++k)
        if (isSet(errors.thermistorMissing, k))
            lines.append(tr("#E:TERMISTOR %1 MISSING").arg(k + 1));
    for (int k = 0; k < TemperatureCount; ++k)
        if (isSet(errors.thermistorShorted, k))
            lines.append(tr("#E:TERMISTOR %1 SHORTED").arg(k + 1));
    for (int k = 0; k < ModuleCount; ++k)
        if (isSet(errors.moduleNotResponding, k))
            lines.append(tr("#E:MODULE %1 NOT RESPONDING").arg(k + 1));
    return lines;
}

void DeviceWidget::setConnectionError(QAbstractSocket::SocketError error)
{
    // A dimmer that refuses the password answers and is still there: the
    // panel says so and stays until the user removes it or it logs in again.
    const bool loginRefused = error == ConnectionManager::LoginRefusedError;
    if (!loginRefused) {
        // With MaxConnectionErrors at 10, errors one to ten are counted and shown; the eleventh
        // without a status in between only asks for removal and leaves the page as it is.
        if (m_connectionErrors >= MaxConnectionErrors) {
            removeThisWidget();
            return;
        }
        ++m_connectionErrors;
    }

    // Page 1 then shows only the message and the remove button.
    ui->stackedWidget->setCurrentIndex(1);
    ui->lDeviceInfo->show();
    ui->pBRemoveDevice->show();
    ui->lVErrors->hide();
    ui->pBClearErrors->hide();
    ui->fInfo->hide();

    // Kept so that changeEvent can show the message again in another language.
    m_lastConnectionError = error;
    showConnectionError();
}

void DeviceWidget::showConnectionError()
{
    const QString count = QString::number(m_connectionErrors);
    // Refused, timeout and network errors show the count on a second line; any kind not listed
    // leaves the earlier text.
    switch (m_lastConnectionError) {
    case QAbstractSocket::ConnectionRefusedError:
        ui->lDeviceInfo->setText(tr("CONNECTION REFUESD\n%1").arg(count));
        break;
    case QAbstractSocket::RemoteHostClosedError:
        ui->lDeviceInfo->setText(tr("REMOTE HOST CLOSED CONNECTION.\nTRYING TO RECONNECT"));
        break;
    case QAbstractSocket::SocketTimeoutError:
        ui->lDeviceInfo->setText(tr("TIMEOUT\n%1").arg(count));
        break;
    case QAbstractSocket::NetworkError:
        ui->lDeviceInfo->setText(tr("NETWORK ERROR\n%1").arg(count));
        break;
    case ConnectionManager::LoginRefusedError:
        ui->lDeviceInfo->setText(tr("LOGIN REFUSED.\nPASSWORD CHANGED ON THE DIMMER?"));
        break;
    default:
        break;
    }
}

void DeviceWidget::changeBoxBorder()
{
    // The first tick draws red, the next one normal, and so on.
    const QString &style = m_blinkPhase ? normalBoxStyle() : alarmBoxStyle();
    // The phase flips even while the colour waits, so the blinking keeps its rhythm and only the
    // newest colour is applied later.
    m_blinkPhase = !m_blinkPhase;
    // A new style sheet re-polishes the whole panel; a panel nobody can see
    // takes its colour when it comes into sight.
    if (outOfSight(this)) {
        m_pendingBoxStyle = style;
        m_boxStylePending = true;
    } else {
        setBoxStyle(style);
    }
}

void DeviceWidget::changeShownInformation()
{
    // On page 1 the connection message is hidden so that only the error list is seen, and the
    // alarm button turns into a back button.
    if (ui->stackedWidget->currentIndex() == 0) {
        ui->stackedWidget->setCurrentIndex(1);
        ui->lDeviceInfo->hide();
        setAsBack(true);
        m_informationShown = true;
    } else {
        setAsBack(false);
        ui->stackedWidget->setCurrentIndex(0);
        m_informationShown = false;
    }
}

void DeviceWidget::clearErrors()
{
    emit clearErrorsInfo(m_address);
}

void DeviceWidget::removeThisWidget()
{
    // The panel only asks; it does not delete itself.
    emit removeConnection(m_address);
}

void DeviceWidget::setBoxStyle(const QString &style)
{
    // A colour set now wins over one still waiting.
    m_boxStylePending = false;
    // An unchanged style is not set again, as every setStyleSheet polishes the whole panel again.
    if (style == m_boxStyle)
        return;
    m_boxStyle = style;
    setStyleSheet(style);
}

void DeviceWidget::setAsBack(bool asBack)
{
    if (m_asBack == asBack)
        return;
    m_asBack = asBack;
    ui->pBError->setProperty(AsBackProperty, asBack);
    ui->pBError->setIcon(QIcon(asBack ? QStringLiteral(":/graphics/back.png")
                                      : QStringLiteral(":/graphics/alarm.png")));
    // Style sheet rules on the property are only looked at when polishing.
    ui->pBError->style()->unpolish(ui->pBError);
    ui->pBError->style()->polish(ui->pBError);
    ui->pBError->update();
}

void DeviceWidget::setLabel(QLabel *label, const QString &text, const QString &style)
{
    // Each setter is skipped when nothing changed, since setStyleSheet polishes the label again
    // even for the same text.
    if (label->text() != text)
        label->setText(text);
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}

void DeviceWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi only redoes the fixed texts; forcing showValues redoes ON and OFF, which
        // ValueLabel would otherwise report as unchanged.
        ui->retranslateUi(this);
        if (m_hasStatus) {
            showValues(true);
            m_errorListValid = false;
            showErrorList();
        }
        // The connection message is only redone while errors are being counted.
        if (m_connectionErrors > 0)
            showConnectionError();
    }
    QGroupBox::changeEvent(event);
}
