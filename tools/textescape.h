#pragma once

#include <QString>

// A text that came from a dimmer or from the command line, made safe for one
// field of a line of output: a backslash becomes "\\", tab, line feed and
// carriage return become "\t", "\n" and "\r", every other control or
// invisible formatting character (C0, DEL, C1, bidirectional and zero-width
// marks, line and paragraph separators, lone surrogates) becomes "\xHH"
// (below U+0100) or "\uHHHH". Printable text, Latin-1 letters included, is
// kept as it is. A label can then neither break a line into two nor forge
// fields, nor send escape sequences to a terminal.
QString escapeControlCharacters(const QString &text);
