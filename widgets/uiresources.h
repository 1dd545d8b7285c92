#pragma once

// Registers the style sheet, the pictures and the Polish catalogue compiled
// into the widget library. Resources of a static library are not picked up by
// the linker on their own; every entry point that shows widgets (the program,
// the benchmarks, the tests) gets them through the main window or this call.
// Safe to call more than once.
void initUiResources();
