#pragma once

// zq707ctl patch and report: the patch of a rig from its configuration files,
// as an overview on standard output or as printed patch sheets in a PDF.

#include "ctlcommand.h"
#include "rigpatch.h"

#include <QList>
#include <QStringList>

class CtlPatch
{
public:
    // The exit status of an overview that found problems.
    static constexpr int ProblemsExitStatus = 3;

    explicit CtlPatch(const CtlCommand &command) : m_command(command) {}

    // Reads every PATH (a configuration file, or a folder: its *.cfg707 files
    // by name). False when any could not be read; failures() names them, the
    // readable ones are in entries() all the same.
    bool read();
    const QList<RigPatch::Entry> &entries() const { return m_entries; }
    const QStringList &failures() const { return m_failures; }

    // The overview as text (or CSV with --format csv) of the entries read.
    static QString overviewText(const RigPatch &rig, bool problemsOnly);

    // The whole command, patch or report: its exit status.
    int run();

private:
    int runPatch();
    int runReport();
    void readFile(const QString &path);

    CtlCommand m_command;
    QList<RigPatch::Entry> m_entries;
    QStringList m_failures;
};
