// zq707-screenshots: the pictures of the manual, taken from the real window.
//
// Starts simulated dimmers on loopback (127.0.77.1-3), points the window's
// discovery at them, and then works the window as a technician would:
// Discover, tick every dimmer, type the password, fetch the configurations,
// open a stage layout with placed channels, and visit every page. Each page is
// grabbed into a PNG. The show log starts with an evening already recorded,
// so that its table and trends have a show to tell. Runs on the offscreen platform; nothing leaves
// the loopback network.
//
//   zq707-screenshots --sim PATH/zq707-sim --output DIR [--language en|pl]

#include "appsetup.h"
#include "configlist.h"
#include "discoveryscope.h"
#include "graphicpreviewwidget.h"
#include "historystore.h"
#include "hostnetwork.h"
#include "mainwindow.h"
#include "networkdialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeEdit>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QString FirstAddress = QStringLiteral("127.0.77.1");
const QStringList DimmerAddresses = {QStringLiteral("127.0.77.1"), QStringLiteral("127.0.77.2"),
                                     QStringLiteral("127.0.77.3")};
const QString Password = QStringLiteral("1234");
const QSize WindowSize(1100, 880);

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "zq707-screenshots: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A stage plan drawn for the layout picture: the stage with its apron, three
// lighting bars, wings and the front of house, seen from above.
QImage stagePlan(const QString &stageText, const QString &audienceText)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xea));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Stage floor and apron.
    QPainterPath stage;
    stage.moveTo(150, 90);
    stage.lineTo(1050, 90);
    stage.lineTo(1050, 560);
    stage.quadTo(600, 660, 150, 560);
    stage.closeSubpath();
    p.setPen(QPen(QColor(0x55, 0x44, 0x33), 4));
    p.setBrush(QColor(0xd9, 0xc3, 0x9a));
    p.drawPath(stage);

    // Wings.
    p.setBrush(QColor(0x70, 0x70, 0x78));
    p.setPen(Qt::NoPen);
    for (int y : {140, 260, 380}) {
        p.drawRect(150, y, 60, 16);
        p.drawRect(990, y, 60, 16);
    }

    // Lighting bars.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 6, Qt::SolidLine, Qt::RoundCap));
    for (int y : {170, 300, 430})
        p.drawLine(240, y, 960, y);

    // Backdrop.
    p.setPen(QPen(QColor(0x5a, 0x2a, 0x2a), 10));
    p.drawLine(160, 100, 1040, 100);

    // Front of house.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(420, 690, 360, 80);

    QFont font(QStringLiteral("DejaVu Sans"), 28, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(0x55, 0x44, 0x33));
    p.drawText(QRect(150, 480, 900, 60), Qt::AlignCenter, stageText);
    font.setPointSize(20);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawText(QRect(420, 690, 360, 80), Qt::AlignCenter, audienceText);
    return image;
}

// A layout file with the stage plan and channels of the first two dimmers
// hung on the three bars.
QByteArray layoutDocument(const QImage &background)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    background.save(&buffer, "PNG");

    QJsonArray channels;
    const double width = 12.0; // layout units across the picture
    const double height = width * background.height() / background.width();
    auto place = [&](const QString &address, int channel, double px, double py) {
        QJsonObject item;
        item.insert(QStringLiteral("address"), QStringLiteral("::ffff:") + address);
        item.insert(QStringLiteral("channel"), channel);
        item.insert(QStringLiteral("x"), px / background.width() * width);
        item.insert(QStringLiteral("y"), py / background.height() * height);
        item.insert(QStringLiteral("dimmerLabel"), QString());
        channels.append(item);
    };
    for (int i = 0; i < 8; ++i) {
        place(DimmerAddresses.at(0), i, 280 + i * 92, 170);
        place(DimmerAddresses.at(0), 8 + i, 280 + i * 92, 300);
        place(DimmerAddresses.at(1), i, 280 + i * 92, 430);
    }

    QJsonObject layout;
    layout.insert(QStringLiteral("left"), 0.0);
    layout.insert(QStringLiteral("top"), 0.0);
    layout.insert(QStringLiteral("width"), width);
    layout.insert(QStringLiteral("height"), height);
    layout.insert(QStringLiteral("background"), QString::fromLatin1(png.toBase64()));
    layout.insert(QStringLiteral("channels"), channels);
    return QJsonDocument(layout).toJson();
}

// The last three hours of a show of the three dimmers, as the show log
// would have kept them: a poll every three seconds with the supply drifting
// and the racks warming up, and the evening's alarms, losses and sends.
void recordEvening(const QDateTime &now, const QString &baseName)
{
    registerHistoryMetaTypes();
    HistoryStore store;
    store.open(HistoryStore::defaultPath());
    const int showSeconds = 3 * 3600;
    const QDateTime start = now.addSecs(-showSeconds);
    const auto nameOf = [&](int k) { return QStringLiteral("%1 %2").arg(baseName).arg(k + 1); };
    QList<ShowEvent> events;
    const auto add = [&](int k, int second, const char *word, const QString &place,
                         const char *state, double duration = -1) {
        ShowEvent e;
        e.time = start.addSecs(second);
        e.address = QHostAddress(DimmerAddresses.at(k));
        e.name = nameOf(k);
        e.event = QLatin1String(word);
        e.place = place;
        e.state = QLatin1String(state);
        e.durationS = duration;
        events.append(e);
    };
    const auto condition = [&](int k, int second, int duration, const char *word,
                               const QString &place) {
        add(k, second, word, place, "raised");
        add(k, second + duration, word, place, "cleared", duration);
    };
    add(0, 5 * 60, "configSent", QString(), "");
    add(0, 5 * 60 + 4, "configChecked", QString(), "");
    condition(0, 40 * 60, 90, "overload", QStringLiteral("channel 5"));
    const int phaseLoss = 85 * 60;
    condition(0, phaseLoss, 120, "phaseLoss", QStringLiteral("phase 2"));
    add(0, 88 * 60, "errorsCleared", QString(), "");
    for (int channel = 1; channel <= 3; ++channel)
        condition(0, 110 * 60, 45, "signalLost", QStringLiteral("channel %1").arg(channel));
    const int warm = 150 * 60;
    condition(0, warm, 8 * 60, "temperatureWarning", QStringLiteral("sensor 1"));
    const int lost = 120 * 60;
    condition(1, lost, 30, "connectionLost", QString());
    add(2, 100 * 60, "loginRefused", QString(), "");

    QList<MeasurementSample> batch;
    for (int t = 0; t < showSeconds; t += 3) {
        for (int k = 0; k < DimmerAddresses.size(); ++k) {
            if (k == 1 && t >= lost && t < lost + 30)
                continue; // the dimmer did not answer
            MeasurementSample s;
            s.time = start.addSecs(t);
            s.address = QHostAddress(DimmerAddresses.at(k));
            s.name = nameOf(k);
            for (int p = 0; p < 3; ++p)
                s.phaseVoltage[p] = 230 + 2.5 * std::sin(2 * M_PI * t / 2400 + k) + (p - 1) +
                                    0.6 * std::sin(t / 7.0 + p);
            if (k == 0 && t >= phaseLoss && t < phaseLoss + 120)
                s.phaseVoltage[1] = 0;
            const double cue = std::sin(M_PI * t / 1800);
            s.current = 9 + 6 * cue * cue + 2 * std::sin(t / 97.0 + k);
            s.frequency = 50 + 0.04 * std::sin(t / 300.0);
            const double bump = k == 0 ? 12 * std::exp(-std::pow((t - warm - 240) / 300.0, 2)) : 0;
            s.temperature[0] =
                27 + 17 * (1 - std::exp(-t / 3600.0)) + 1.5 * std::sin(t / 600.0) + bump;
            s.temperature[1] = 26 + 13 * (1 - std::exp(-t / 4000.0)) + std::sin(t / 450.0 + k);
            s.fan[0] = 1;
            s.fan[1] = t > 3600 ? 1 : 0;
            batch.append(s);
        }
        if (batch.size() >= 3000) {
            store.writeRound({}, batch);
            batch.clear();
        }
    }
    store.writeRound(events, batch);
    store.close();
}

class Session : public QObject
{
public:
    Session(const QString &outputDir) : m_output(outputDir)
    {
        // Answers the modal boxes of the run, wherever they are opened.
        connect(&m_answerer, &QTimer::timeout, this, &Session::answerBoxes);
        m_answerer.start(100);
    }

    void grab(QWidget *widget, const QString &name)
    {
        settle(400);
        const QPixmap picture = widget->grab();
        const QString path = m_output.filePath(name + QStringLiteral(".png"));
        if (picture.isNull() || !picture.save(path))
            fail(QStringLiteral("cannot write %1").arg(path));
        out() << "wrote " << path << Qt::endl;
    }

    bool devicesDialogSeen() const { return m_devicesDialogSeen; }
    bool compareDialogSeen() const { return m_compareDialogSeen; }

private:
    void answerBoxes()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (!w->isVisible())
                continue;
            if (w->inherits("DevicesDialog"))
                answerDevicesDialog(qobject_cast<QDialog *>(w));
            else if (w->inherits("CompareDialog"))
                answerCompareDialog(qobject_cast<QDialog *>(w));
            else if (auto *box = qobject_cast<QMessageBox *>(w))
                answerMessageBox(box);
        }
    }

    void answerDevicesDialog(QDialog *dialog)
    {
        if (!dialog || m_answering)
            return;
        m_answering = true;
        if (auto *all = dialog->findChild<QCheckBox *>(QStringLiteral("chBoxAll")))
            all->setChecked(true);
        const QList<QLineEdit *> passwords =
            dialog->findChildren<QLineEdit *>(QStringLiteral("lEPasswd"));
        for (QLineEdit *edit : passwords) {
            if (edit->isVisibleTo(dialog))
                edit->setText(Password);
        }
        grab(dialog, QStringLiteral("devices-dialog"));
        m_devicesDialogSeen = true;
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("pBOk")))
            ok->click();
        else
            dialog->accept();
        m_answering = false;
    }

    // What a send would change, before anything is sent: pictured, then
    // cancelled, so the dimmer keeps its configuration.
    void answerCompareDialog(QDialog *dialog)
    {
        if (!dialog || m_answering)
            return;
        m_answering = true;
        grab(dialog, QStringLiteral("compare-dialog"));
        m_compareDialogSeen = true;
        if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("pBCancel")))
            cancel->click();
        else
            dialog->reject();
        m_answering = false;
    }

    void answerMessageBox(QMessageBox *box)
    {
        // "Get configs" and "Config" (overwrite) are questions of the normal
        // road: yes. Anything else ends the run with its text.
        if (box->standardButtons() & QMessageBox::Yes) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        fail(QStringLiteral("unexpected box \"%1\": %2").arg(box->windowTitle(), box->text()));
    }

    QDir m_output;
    QTimer m_answerer;
    bool m_answering = false;
    bool m_devicesDialogSeen = false;
    bool m_compareDialogSeen = false;
};

// A PC on the stage network and on the venue's office network, as the
// Network dialog shows it; only a picture, nothing is sent to it.
class PictureHost : public HostNetwork
{
public:
    QList<HostInterface> interfaces() const override
    {
        return {interface(QStringLiteral("eth0"), QStringLiteral("192.168.0.10"), 24),
                interface(QStringLiteral("eth1"), QStringLiteral("10.20.0.31"), 16),
                interface(QStringLiteral("wlan0"), QStringLiteral("172.20.10.2"), 28)};
    }

private:
    static HostInterface interface(const QString &name, const QString &ip, int prefix)
    {
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(ip));
        entry.setPrefixLength(prefix);
        const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
        entry.setBroadcast(QHostAddress(QHostAddress(ip).toIPv4Address() | ~mask));
        return {name, {entry}, false};
    }
};

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        fail(QStringLiteral("the window has no %1").arg(QLatin1String(name)));
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    // Private settings (no remembered layout, English unless asked) and
    // discovery that asks only the simulated dimmers on loopback.
    QTemporaryDir config;
    if (!config.isValid())
        fail(QStringLiteral("no temporary folder"));
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The show log's store too.
    qputenv("XDG_DATA_HOME", config.path().toLocal8Bit());
    qputenv("ZQ707_DISCOVERY_ADDRESSES", DimmerAddresses.join(QLatin1Char(',')).toLatin1());

    QApplication app(argc, argv);
    AppSetup::configureApplication(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption simOption(QStringLiteral("sim"), QStringLiteral("zq707-sim program."),
                                       QStringLiteral("PATH"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Folder for the pictures."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("en (default) or pl."),
                                            QStringLiteral("LANG"), QStringLiteral("en"));
    parser.addOptions({simOption, outputOption, languageOption});
    parser.process(app);
    if (!parser.isSet(simOption) || !parser.isSet(outputOption))
        fail(QStringLiteral("--sim and --output are required"));
    const bool polish = parser.value(languageOption) == QLatin1String("pl");
    QDir().mkpath(parser.value(outputOption));

    QTranslator translator;
    QTranslator qtTranslator;
    AppSetup::installTranslators(app,
                                 polish ? AppSetup::Language::Polish : AppSetup::Language::English,
                                 translator, qtTranslator);
    AppSetup::applyStyleSheet(app);

    // Three dimmers, the first two protected by a password; one alarm, so
    // that the monitor shows its colours.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(parser.value(simOption),
              {QStringLiteral("--address"), FirstAddress, QStringLiteral("--count"),
               QString::number(DimmerAddresses.size()), QStringLiteral("--name"),
               polish ? QStringLiteral("Scena") : QStringLiteral("Stage"),
               QStringLiteral("--password"), Password, QStringLiteral("--alarm"),
               QStringLiteral("7:overload"), QStringLiteral("--restart-delay-ms"),
               QStringLiteral("500")});
    QByteArray simOutput;
    if (!waitUntil(
            [&] {
                simOutput += sim.readAll();
                return simOutput.contains("ready");
            },
            15000))
        fail(QStringLiteral("zq707-sim did not start: %1").arg(QString::fromLocal8Bit(simOutput)));
    // The levels follow the simulator's slow wave; one channel held by hand
    // shows the override colour.
    sim.write("override 24 255 @2\n");

    const QDateTime showEnd = QDateTime::currentDateTimeUtc();
    recordEvening(showEnd, polish ? QStringLiteral("Scena") : QStringLiteral("Stage"));

    Session session(parser.value(outputOption));
    int status = 0;
    {
        MainWindow window;
        window.resize(WindowSize);
        window.show();
        settle(500);

        auto *tabs = child<QTabWidget>(&window, "tabWidget");
        auto *dimmers = child<QListWidget>(&window, "lWDimmers");
        child<QAction>(&window, "actionDiscover")->trigger();
        if (!waitUntil([&] { return dimmers->count() == DimmerAddresses.size(); }, 60000))
            fail(QStringLiteral("the configurations did not arrive (%1 of %2)")
                     .arg(dimmers->count())
                     .arg(DimmerAddresses.size()));
        if (!session.devicesDialogSeen())
            fail(QStringLiteral("the device selection never appeared"));

        // Summary: the live monitor after a few status polls.
        tabs->setCurrentIndex(0);
        settle(7000);
        session.grab(&window, QStringLiteral("summary-sliders"));

        // The information page of the first dimmer, opened by its alarm button.
        QPushButton *alarm = nullptr;
        for (QPushButton *button : window.findChildren<QPushButton *>(QStringLiteral("pBError"))) {
            if (button->isVisible()) {
                alarm = button;
                break;
            }
        }
        if (!alarm)
            fail(QStringLiteral("no dimmer shows its alarm button"));
        alarm->click();
        settle(500);
        session.grab(&window, QStringLiteral("summary-alarms"));
        alarm->click();

        // Summary: the stage layout.
        auto *preview = child<GraphicPreviewWidget>(&window, "graphicPreviewWidget");
        const QString layoutPath = config.filePath(QStringLiteral("stage.lay707"));
        QFile layout(layoutPath);
        if (!layout.open(QIODevice::WriteOnly) ||
            layout.write(layoutDocument(stagePlan(
                polish ? QStringLiteral("SCENA") : QStringLiteral("STAGE"),
                polish ? QStringLiteral("Realizacja") : QStringLiteral("Front of house")))) < 0)
            fail(QStringLiteral("cannot write %1").arg(layoutPath));
        layout.close();
        QMetaObject::invokeMethod(preview, "switchToGraphicView");
        preview->readLayoutFromFile(layoutPath);
        if (auto *tree = window.findChild<QTreeWidget *>()) {
            if (tree->topLevelItemCount() > 0)
                tree->expandItem(tree->topLevelItem(0));
        }
        settle(3500);
        session.grab(&window, QStringLiteral("summary-layout"));
        QMetaObject::invokeMethod(preview, "switchToSliders");

        // Show log: the evening's events with the alarm still active on top,
        // then the trends of the first dimmer over the whole evening.
        auto *showLog = child<QWidget>(&window, "tabShowLog");
        tabs->setCurrentWidget(showLog);
        child<QComboBox>(showLog, "cBSpan")->setCurrentIndex(2); // last 24 hours
        session.grab(&window, QStringLiteral("showlog-events"));
        auto *dimmerBox = child<QComboBox>(showLog, "cBDimmer");
        dimmerBox->setCurrentIndex(qMax(0, dimmerBox->findData(FirstAddress)));
        child<QComboBox>(showLog, "cBSpan")->setCurrentIndex(3); // from - to
        child<QDateTimeEdit>(showLog, "dTEFrom")
            ->setDateTime(showEnd.addSecs(-3 * 3600 - 300).toLocalTime());
        child<QDateTimeEdit>(showLog, "dTEUntil")
            ->setDateTime(QDateTime::currentDateTime().addSecs(120));
        child<QTabWidget>(showLog, "tWViews")->setCurrentIndex(1);
        session.grab(&window, QStringLiteral("showlog-trends"));
        child<QTabWidget>(showLog, "tWViews")->setCurrentIndex(0);
        child<QComboBox>(showLog, "cBSpan")->setCurrentIndex(0);
        dimmerBox->setCurrentIndex(0);

        // Devices: the editor pages of the first configuration.
        tabs->setCurrentIndex(1);
        dimmers->setCurrentRow(0);
        auto *edit = child<QTabWidget>(&window, "tabEdit");
        auto *channels = child<QTableWidget>(&window, "tWChannels");
        edit->setCurrentIndex(0);
        channels->clearSelection();
        for (int column = 0; column < 4; ++column)
            channels->item(0, column)->setSelected(true);
        session.grab(&window, QStringLiteral("devices-channels"));

        edit->setCurrentIndex(1);
        if (auto *scene = window.findChild<QSpinBox *>(QStringLiteral("sBCurrEditedScene")))
            scene->setValue(1);
        // A warm front light: the first channels of scene 1 raised, as a
        // technician would before storing the scene.
        const QList<QSpinBox *> sliders =
            window.findChildren<QSpinBox *>(QStringLiteral("sBValue"));
        const int sceneLevels[] = {255, 230, 200, 170, 140, 110, 80, 60};
        for (int i = 0; i < sliders.size() && i < 8; ++i)
            sliders.at(i)->setValue(sceneLevels[i]);
        if (auto *fade = window.findChild<QTimeEdit *>(QStringLiteral("tEScFadeIn")))
            fade->setTime(QTime(0, 0, 5));
        if (auto *hold = window.findChild<QTimeEdit *>(QStringLiteral("tEScDuration")))
            hold->setTime(QTime(0, 1, 30));
        session.grab(&window, QStringLiteral("programming"));

        // Send configuration: the comparison with what the dimmer holds.
        child<QPushButton>(&window, "pBSendConfig")->click();
        if (!waitUntil([&] { return session.compareDialogSeen(); }, 30000))
            fail(QStringLiteral("the comparison before sending never appeared"));

        // The Settings page with its Curves group needs more height.
        edit->setCurrentIndex(2);
        window.resize(WindowSize.width(), 1000);
        session.grab(&window, QStringLiteral("settings"));
        window.resize(WindowSize);

        // Devices > Rig patch...: the racks patched one after the other on
        // DMX1, but the third starts one address early and has a channel
        // patched past the universe; the overview shows only the problems.
        {
            ConfigList *list = window.configList();
            const QList<ConfigList::Id> ids = list->ids();
            for (int rack = 1; rack < ids.size(); ++rack) {
                DimmerConfig *record = list->editableRecord(ids.at(rack));
                const int first = rack * DimmerConfig::ChannelCount + (rack == 2 ? 0 : 1);
                for (int channel = 0; channel < DimmerConfig::ChannelCount; ++channel)
                    record->channels[channel].offsets[ChannelConfig::DMX1] =
                        quint16(first + channel);
                if (rack == 2)
                    record->channels[DimmerConfig::ChannelCount - 1].offsets[ChannelConfig::DMX1] =
                        600;
                list->noteEdited(ids.at(rack));
            }
        }
        if (auto *rigPatch = window.findChild<QAction *>(QStringLiteral("actionRigPatch"))) {
            rigPatch->trigger();
            if (auto *overview = window.findChild<QWidget *>(QStringLiteral("rigPatchWindow"))) {
                overview->resize(900, 380);
                if (auto *problems =
                        overview->findChild<QCheckBox *>(QStringLiteral("cBOnlyProblems")))
                    problems->setChecked(true);
                settle(500);
                session.grab(overview, QStringLiteral("rig-patch"));
                overview->close();
            }
        }

        // Devices > Network...: the office interface left out, a subnet
        // behind a router and one dimmer's address added.
        {
            const QByteArray discovery = qgetenv("ZQ707_DISCOVERY_ADDRESSES");
            qunsetenv("ZQ707_DISCOVERY_ADDRESSES");
            DiscoveryScope scope;
            scope.setExcludedInterfaces({QStringLiteral("eth1")});
            scope.setExtraEntries({QStringLiteral("192.168.10.0/24"), QStringLiteral("10.0.5.20")});
            const PictureHost host;
            NetworkDialog dialog(scope, host, &window);
            dialog.show();
            session.grab(&dialog, QStringLiteral("network-dialog"));
            dialog.reject();
            qputenv("ZQ707_DISCOVERY_ADDRESSES", discovery);
        }
        status = 0;
    }

    sim.write("quit\n");
    sim.closeWriteChannel();
    if (!sim.waitForFinished(5000)) {
        sim.kill();
        sim.waitForFinished(2000);
    }
    return status;
}
