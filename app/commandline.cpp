#include "commandline.h"

#include "appversion.h"
#include "graphicpreviewwidget.h"
#include "mainwindow.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

const char HelpText[] =
    "Usage: zq707 [options] [file...]\n"
    "Configure and monitor ZQ707 and ZQ909 stage dimmers.\n"
    "\n"
    "Each .cfg707 file is opened as a new entry of the configuration list, as\n"
    "File > Open does; a .lay707 file is opened as the stage layout of the\n"
    "Summary page. Without files the program starts with the last layout.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "Environment:\n"
    "  ZQ707_DISCOVERY_ADDRESSES  Comma-separated IPv4 addresses that Discover\n"
    "                             asks instead of the interfaces and addresses\n"
    "                             chosen under Devices > Network...\n"
    "\n"
    "The toolkit's own options (-platform, -style, ...) are accepted as well.\n";

// One parser for both looks at the arguments. A word after a single dash is
// one option (-platform, -style), as the toolkit reads its own options, so
// that no toolkit option is mistaken for a cluster of -h or -v.
void setUp(QCommandLineParser &parser, QCommandLineOption &help, QCommandLineOption &version)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Configuration (.cfg707) or layout (.lay707)."),
                                 QStringLiteral("[file...]"));
}

QCommandLineOption helpOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
}

QCommandLineOption versionOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
}

} // namespace

bool CommandLine::answersAtOnce(int argc, char **argv, int &exitCode)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    QCommandLineOption help = helpOption();
    QCommandLineOption version = versionOption();
    setUp(parser, help, version);
    // Parse errors are left for later: the toolkit's own options are not
    // known here and are taken out by the application object.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        std::fputs(HelpText, stdout);
        exitCode = 0;
        return true;
    }
    if (parser.isSet(version)) {
        std::printf("zq707 %s\n", Zq707ApplicationVersion);
        exitCode = 0;
        return true;
    }
    return false;
}

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    QCommandLineOption help = helpOption();
    QCommandLineOption version = versionOption();
    setUp(parser, help, version);
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return;
    }
    const QStringList files = parser.positionalArguments();
    for (const QString &file : files)
        m_files << QFileInfo(QDir::current(), file).absoluteFilePath();
}

int CommandLine::reportError() const
{
    std::fprintf(stderr, "zq707: %s\nTry 'zq707 --help' for more information.\n",
                 qPrintable(m_error));
    return 2;
}

bool CommandLine::isLayoutFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".lay707"), Qt::CaseInsensitive);
}

void CommandLine::openFilesLater(MainWindow *window) const
{
    if (m_files.isEmpty())
        return;
    const QStringList files = m_files;
    QTimer::singleShot(0, window, [window, files] { openFiles(window, files); });
}

void CommandLine::openFiles(MainWindow *window, const QStringList &files)
{
    auto *preview =
        window->findChild<GraphicPreviewWidget *>(QStringLiteral("graphicPreviewWidget"));
    for (const QString &file : files) {
        // Anything that is not a layout is read as a configuration, as
        // "Open" would: the file's content, not its name, decides whether it
        // is usable, and a wrong one gets the reader's error box.
        if (isLayoutFile(file)) {
            if (preview)
                preview->readLayoutFromFile(file);
        } else {
            window->openConfigFile(file);
        }
    }
}
