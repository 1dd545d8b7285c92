#pragma once

#include "ctlcommand.h"

#include <cstdio>

// Runs `log`: the events (or with --measurements the samples) of the show
// log, filtered, as CSV or JSON lines on `out`; problems on `err`. Returns
// the exit status.
int runLogCommand(const CtlCommand &command, FILE *out, FILE *err);
