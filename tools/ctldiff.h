#pragma once

// zq707ctl diff: reading the configuration files it compares and printing
// the differences.

#include "configcomparison.h"
#include "dimmerconfig.h"

#include <QString>

// The exit status of a comparison that found differences (0 when equal).
constexpr int DiffersExitStatus = 3;

// Reads a configuration file as the window opens one. False with `error`
// (naming the file) when it is no regular file, can not be read, or is no
// configuration; nothing is checked beyond that.
bool readConfigFile(const QString &path, DimmerConfig &config, QString &error);

// The differences of `comparison` on standard output, one line each;
// `heading` (when there are differences) and a summary on standard error.
// `equalText` is the summary when there are none. Returns 0 when equal,
// DiffersExitStatus otherwise.
int printDifferences(const ConfigComparison &comparison, const QString &heading,
                     const QString &equalText);
