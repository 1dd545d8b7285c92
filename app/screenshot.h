#pragma once

class QWidget;

// When the environment variable ZQ707_SCREENSHOT names a file, the screen
// around `window` is saved there as a picture ZQ707_SCREENSHOT_DELAY_MS
// milliseconds (default 4000) after the call. Used to document the program
// running on a virtual display.
void scheduleScreenshot(QWidget *window);
