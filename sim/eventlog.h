#pragma once

#include <QString>

// One short line on standard output per event, flushed at once so that a
// script or test watching the simulator sees it immediately.
void logEvent(const QString &line);
