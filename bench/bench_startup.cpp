// Processor time (user + system, every thread) from the start of the process
// to the first paint of the program's window, beside the same for an empty
// QMainWindow. Each figure is the median of several fresh processes, run
// offscreen with settings of their own.
//   unshare -n sh -c 'ip link set lo up && bench_startup [runs]'   (loopback only)
// One process alone: bench_startup --once window|empty

#include "appsetup.h"
#include "mainwindow.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Prints the processor time once the window's first paint is over (every
// child is painted in the same pass, before the posted call runs) and quits.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("%.4f\n", processorSeconds());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runOnce(int argc, char **argv, bool realWindow)
{
    QApplication app(argc, argv);
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<QTranslator> qtTranslator;
    std::unique_ptr<QMainWindow> window;
    if (realWindow) {
        // As the program starts: its settings, translation and style sheet.
        AppSetup::configureApplication(app);
        translator.reset(new QTranslator);
        qtTranslator.reset(new QTranslator);
        AppSetup::installTranslators(app, AppSetup::languageFromSetting(AppSetup::storedLanguage()),
                                     *translator, *qtTranslator);
        AppSetup::applyStyleSheet(app);
        window.reset(new MainWindow);
    } else {
        window.reset(new QMainWindow);
    }
    FirstPaint watcher;
    window->installEventFilter(&watcher);
    window->resize(1024, 700);
    window->show();
    return app.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--once") == 0)
        return runOnce(1, argv, std::strcmp(argv[2], "window") == 0);

    int runs = argc >= 2 ? std::atoi(argv[1]) : 9;
    if (runs < 1)
        runs = 9;
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());

    std::vector<double> window;
    std::vector<double> empty;
    for (int i = 0; i < runs; ++i) {
        for (const bool real : {false, true}) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--once"),
                         real ? QStringLiteral("window") : QStringLiteral("empty")});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::fprintf(stderr, "run failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            bool ok = false;
            const double seconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
            if (!ok) {
                std::fprintf(stderr, "no figure from the run\n");
                return 1;
            }
            (real ? window : empty).push_back(seconds);
        }
    }
    const double w = median(window);
    const double e = median(empty);
    std::printf("processor time to the first paint, median of %d runs\n", runs);
    std::printf("  empty QMainWindow: %.4f s\n", e);
    std::printf("  program window:    %.4f s\n", w);
    std::printf("  ratio:             %.2f\n", e > 0 ? w / e : 0.0);
    return 0;
}
