#pragma once

#include "discoveryscope.h"
#include "hostnetwork.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// One zq707ctl invocation: the command and its arguments, taken from the
// command line.
class CtlCommand
{
public:
    enum Kind {
        Discover,
        Download,
        Upload,
        Status,
        Label,
        ClearErrors,
        Diff,
        Restore,
        Patch,
        Report
    };
    enum class Language { English, Polish };
    enum ParseResult { Run, Help, UsageError };

    static constexpr int DefaultDiscoverWaitMs = 10000;

    Kind kind = Discover;
    QHostAddress address; // the dimmer (all but discover)
    bool hasPassword = false;
    QString password;
    QString file; // download, report: the file written; upload: the file read; diff: the new side
    QString baseFile; // diff of two files: the old side (then `address` is null)
    QString text;     // label: the new label
    bool json = false;
    QList<QHostAddress> targets; // discover, --all: explicit destinations
    QStringList interfaces;      // discover: the only interfaces searched (--interface)
    DiscoveryScope scope;        // discover: where the broadcasts go
    bool all = false;            // status, download: every dimmer found (or every --target)
    QString outputDir;           // download --all: the folder written into
    QString inputDir;            // restore: the folder of configuration files
    bool verify = false;         // upload: read back and compare after the send
    bool dryRun = false;         // restore: compare only, send nothing
    QStringList paths;           // patch, report: configuration files and folders of them
    bool csv = false;            // patch: --format csv
    bool problemsOnly = false;   // patch: --problems
    bool letter = false;         // report: --paper letter (else A4)
    Language language = Language::English; // report: --language
    int waitMs = DefaultDiscoverWaitMs;
    bool verbose = false;

    // `arguments` as QCoreApplication::arguments() gives them, program first.
    // Run: `command` is filled. Help: `message` is the help text for standard
    // output. UsageError: `message` is the reason and a short usage for
    // standard error. --interface names are looked up in `network`.
    static ParseResult parse(const QStringList &arguments, CtlCommand &command, QString &message,
                             const HostNetwork &network = HostNetwork::system());

    // The overview of all commands.
    static QString usage();
};
