#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// One zq707ctl invocation: the command and its arguments, taken from the
// command line.
class CtlCommand
{
public:
    enum Kind { Discover, Download, Upload, Status, Label, ClearErrors };
    enum ParseResult { Run, Help, UsageError };

    static constexpr int DefaultDiscoverWaitMs = 10000;

    Kind kind = Discover;
    QHostAddress address; // the dimmer (all but discover)
    bool hasPassword = false;
    QString password;
    QString file; // download: the file written; upload: the file read
    QString text; // label: the new label
    bool json = false;
    QList<QHostAddress> targets; // discover, --all: explicit destinations
    bool all = false;            // status, download: every dimmer found (or every --target)
    QString outputDir;           // download --all: the folder written into
    int waitMs = DefaultDiscoverWaitMs;
    bool verbose = false;

    // `arguments` as QCoreApplication::arguments() gives them, program first.
    // Run: `command` is filled. Help: `message` is the help text for standard
    // output. UsageError: `message` is the reason and a short usage for
    // standard error.
    static ParseResult parse(const QStringList &arguments, CtlCommand &command, QString &message);

    // The overview of all commands.
    static QString usage();
};
