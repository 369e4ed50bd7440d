// The renderer's lines on stderr, from any thread. A progress bar on the
// screen is erased before a message, so no message ever lands inside the
// bar; the bar comes back with its next update.
#pragma once

#include <string>

// Prints "quorval-render: <text>" and a line break.
void printMessage(const std::string& text);

// Prints "quorval-render: note: <text>" unless notes are switched off
// (--quiet); warnings and errors go through printMessage and always show.
void printNote(const std::string& text);
void showNotes(bool shown);

// The progress line: drawn with a leading carriage return, no line break.
void drawProgressLine(const std::string& line);
void eraseProgressLine();

// For the signal handler: erases the line with write(2) alone.
void eraseProgressLineFromSignal();
