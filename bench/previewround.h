#pragma once

#include "statusround.h"

// The stage layout page under a full stage: every channel of every dimmer
// placed as a square on the layout view, shown.

// One status round through the layout view (the connection manager's
// deviceStatus, as the view receives it), then its repaint.
RoundTimes measureLayoutView(const StatusRound &data, int rounds);

// Reading a layout file that places every channel of every dimmer.
RoundTimes measureLayoutRead(const StatusRound &data, int rounds);
