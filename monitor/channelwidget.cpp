#include "channelwidget.h"
#include "ui_channelwidget.h"

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVector>

namespace {

const QString &overrideStyle()
{
    static const QString style = QStringLiteral(
        "QProgressBar{background: #283afa;}QProgressBar::chunk{background: #283afa;}");
    return style;
}

const QString &alwaysOnStyle()
{
    static const QString style = QStringLiteral(
        "QProgressBar{background: #ff38ff;}QProgressBar::chunk{background: #ff38ff;}");
    return style;
}

const QString &warningChunkStyle()
{
    static const QString style = QStringLiteral("QProgressBar::chunk{background: orange;}");
    return style;
}

const QString &warningBarStyle()
{
    static const QString style =
        QStringLiteral("QProgressBar{background: orange;}QProgressBar::chunk{background: orange;}");
    return style;
}

const QString &errorChunkStyle()
{
    static const QString style = QStringLiteral("QProgressBar::chunk{background: #D20C16;}");
    return style;
}

const QString &errorBarStyle()
{
    static const QString style = QStringLiteral(
        "QProgressBar{background: #D20C16;}QProgressBar::chunk{background: #D20C16;}");
    return style;
}

constexpr int FullLevel = 1000;

// Names of the input sources as the merge mode line shows them.
const char *const MergeNames[] = {
    QT_TRANSLATE_NOOP("ChannelWidget", "DMX1"),
    QT_TRANSLATE_NOOP("ChannelWidget", "DMX2"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Artnet1"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Artnet2"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Artnet3"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Analog"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Always on"),
    QT_TRANSLATE_NOOP("ChannelWidget", "No signal"),
    QT_TRANSLATE_NOOP("ChannelWidget", "Total"),
};

// Names of the inputs in the per-input lines.
const char *const InputNames[] = {
    QT_TRANSLATE_NOOP("QObject", "DMX1"),      QT_TRANSLATE_NOOP("QObject", "DMX2"),
    QT_TRANSLATE_NOOP("QObject", "Artnet1"),   QT_TRANSLATE_NOOP("QObject", "Artnet2"),
    QT_TRANSLATE_NOOP("QObject", "Artnet3"),   QT_TRANSLATE_NOOP("QObject", "Analog"),
    QT_TRANSLATE_NOOP("QObject", "Always on"), QT_TRANSLATE_NOOP("QObject", "No signal"),
};

// DMX1 and DMX2 have shorter names: one tab more keeps the values in a column.
constexpr int DmxInputCount = 2;

// A translated text with %1..%9 in it, split once so that filling it in is
// plain appending (QString::arg would scan and copy the text every time).
class TextTemplate
{
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString &text)
    {
        QString piece;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('%') && i + 1 < text.size() &&
                text.at(i + 1) >= QLatin1Char('1') && text.at(i + 1) <= QLatin1Char('9')) {
                m_pieces.append(piece);
                m_arguments.append(text.at(i + 1).unicode() - '1');
                piece.clear();
                ++i;
            } else {
                piece += c;
            }
        }
        m_pieces.append(piece);
    }

    void appendTo(QString &out, std::initializer_list<QString> values) const
    {
        const QString *args = values.begin();
        const int count = int(values.size());
        for (int i = 0; i < m_arguments.size(); ++i) {
            out += m_pieces.at(i);
            const int arg = m_arguments.at(i);
            if (arg < count)
                out += args[arg];
        }
        out += m_pieces.last();
    }

private:
    QVector<QString> m_pieces;
    QVector<int> m_arguments;
};

// Decimal texts of the small numbers a tooltip is made of, made once: a
// poll of 1536 channels needs about 15000 of them.
QString decimal(int value)
{
    static const QVector<QString> table = [] {
        QVector<QString> texts;
        texts.reserve(1024);
        for (int i = 0; i < 1024; ++i)
            texts.append(QString::number(i));
        return texts;
    }();
    return value >= 0 && value < table.size() ? table.at(value) : QString::number(value);
}

// "505" tenths as "50.5", "1000" as "100": the shortest form.
QString percentText(quint16 tenths)
{
    if (tenths % 10 == 0)
        return decimal(tenths / 10);
    return decimal(tenths / 10) + QLatin1Char('.') + QChar('0' + tenths % 10);
}

} // namespace

// Every translated piece of the detail text, looked up once per language.
struct ChannelWidget::DetailTexts
{
    DetailTexts()
        : fullOutput(QCoreApplication::translate("ChannelWidget", "Channel output:\tFULL\n"))
        , output(QCoreApplication::translate("ChannelWidget", "Channel output:\t%1%\n"))
        , inputValue(QCoreApplication::translate("ChannelWidget", "Input value:\t\t%1\n"))
        , fuse(QCoreApplication::translate("ChannelWidget", "Fuse:\t\t\t%1\n"))
        , merge(QCoreApplication::translate("ChannelWidget", "Merge mode:\t%1\n"))
        , override(QCoreApplication::translate("ChannelWidget", "Override:\t\t%1\n"))
        , dmxInput(QCoreApplication::translate("ChannelWidget", "%1: \t\t\t%2\n"))
        , otherInput(QCoreApplication::translate("ChannelWidget", "%1: \t\t%2\n"))
        , ok(QCoreApplication::translate("ChannelWidget", "OK"))
        , no(QCoreApplication::translate("ChannelWidget", "NO"))
        , on(QCoreApplication::translate("ChannelWidget", "ON"))
        , off(QCoreApplication::translate("ChannelWidget", "OFF"))
    {
        for (const char *name : MergeNames)
            mergeNames.append(QCoreApplication::translate("ChannelWidget", name));
        for (const char *name : InputNames)
            inputNames.append(QCoreApplication::translate("QObject", name));
    }

    QString fullOutput;
    TextTemplate output, inputValue, fuse, merge, override, dmxInput, otherInput;
    QString ok, no, on, off;
    QVector<QString> mergeNames;
    QVector<QString> inputNames;
};

std::unique_ptr<ChannelWidget::DetailTexts> ChannelWidget::s_detailTexts;

const ChannelWidget::DetailTexts &ChannelWidget::detailTexts()
{
    if (!s_detailTexts)
        s_detailTexts.reset(new DetailTexts);
    return *s_detailTexts;
}

ChannelWidget::ChannelWidget(int channelIndex, QWidget *parent)
    : QWidget(parent), ui(new Ui::ChannelWidget), m_channelIndex(channelIndex)
{
    ui->setupUi(this);
    ui->lName->setText(QString::number(channelIndex + 1));
    // A gauge of fixed size: a new bar colour or text then never lays out the
    // whole monitor again.
    setFixedSize(GaugeWidth, GaugeHeight);
    // Opaque: a changed bar is painted over the gauge's own background only,
    // not over every layer of the panel and the monitor behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChannelWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(backgroundRole()));
}

ChannelWidget::~ChannelWidget() = default;

QString ChannelWidget::detailText(const ChannelInfo &info)
{
    const DetailTexts &t = detailTexts();
    QString text;
    text.reserve(200);
    if (info.override != 0 || info.source == AlwaysOnSource)
        text += t.fullOutput;
    else
        t.output.appendTo(text, {percentText(info.output)});
    t.inputValue.appendTo(text, {decimal(info.inputValue)});
    t.fuse.appendTo(text, {info.fuseOk ? t.ok : t.no});
    t.merge.appendTo(text, {info.source < t.mergeNames.size() ? t.mergeNames.at(info.source)
                                                              : decimal(info.source)});
    t.override.appendTo(text, {info.override != 0 ? t.on : t.off});
    const int inputs = qMin(info.inputs.size(), t.inputNames.size());
    for (int i = 0; i < inputs; ++i) {
        const TextTemplate &line = i < DmxInputCount ? t.dmxInput : t.otherInput;
        line.appendTo(text, {t.inputNames.at(i), decimal(info.inputs.at(i))});
    }
    return text;
}

void ChannelWidget::languageChanged()
{
    s_detailTexts.reset();
}

void ChannelWidget::setChannelInfo(ChannelInfo info)
{
    if (info.override != 0) {
        setBarStyle(overrideStyle());
        setBarValue(FullLevel);
    } else if (info.source == AlwaysOnSource) {
        setBarStyle(alwaysOnStyle());
        setBarValue(FullLevel);
    } else if (m_errorLevel == 0) {
        setBarStyle(QString());
        // A level above full would be refused by the bar and leave the old one.
        setBarValue(qMin<int>(info.output, FullLevel));
    } else {
        if (m_errorLevel <= 2)
            setBarStyle(alarmStyle(m_errorLevel));
        setBarValue(0);
    }

    if (!m_toolTipValid || info != m_info) {
        m_info = info;
        updateToolTip();
    }
}

void ChannelWidget::setErrorLevel(uchar lvl)
{
    if (lvl == m_errorLevel)
        return;
    m_errorLevel = lvl;
    if (lvl == 0)
        setBarStyle(QString());
    else if (lvl <= 2)
        setBarStyle(alarmStyle(lvl));
}

QString ChannelWidget::alarmStyle(quint8 level) const
{
    const bool chunkOnly = ui->pBValue->value() != 0;
    if (level == 1)
        return chunkOnly ? warningChunkStyle() : warningBarStyle();
    return chunkOnly ? errorChunkStyle() : errorBarStyle();
}

void ChannelWidget::setBarStyle(const QString &style)
{
    // Every new style sheet re-polishes the bar: skip it when nothing changes.
    if (style == m_barStyle)
        return;
    m_barStyle = style;
    ui->pBValue->setStyleSheet(style);
}

void ChannelWidget::setBarValue(int value)
{
    if (ui->pBValue->value() == value)
        return;
    // The bar repaints itself at once when its text changes; with 1536 gauges
    // per poll that is far too slow. With updates off for the moment it only
    // schedules a paint, which the event loop does once for the whole panel.
    ui->pBValue->setUpdatesEnabled(false);
    ui->pBValue->setValue(value);
    ui->pBValue->setUpdatesEnabled(true);
}

void ChannelWidget::updateToolTip()
{
    const QString text = detailText(m_info);
    m_toolTipValid = true;
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    ui->pBValue->setToolTip(text);
    ui->lName->setToolTip(text);
}

void ChannelWidget::mousePressEvent(QMouseEvent *event)
{
    qDebug("press");
    QWidget::mousePressEvent(event);
    // Without waiting for the hover delay; after the press has been handled.
    QTimer::singleShot(0, this, &ChannelWidget::showToolTip);
}

void ChannelWidget::showToolTip()
{
    QToolTip::showText(mapToGlobal(QPoint(0, 0)), m_toolTip, this);
}

void ChannelWidget::changeEvent(QEvent *event)
{
    // The tooltip is text of the current language: build it again in the new one.
    if (event->type() == QEvent::LanguageChange) {
        languageChanged();
        if (m_toolTipValid)
            updateToolTip();
    }
    QWidget::changeEvent(event);
}
