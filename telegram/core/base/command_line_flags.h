#pragma once

// Start flags of Drosmin, set once by the program entry before the main window exists and
// only read afterwards. Zero when not set.
extern unsigned char commandLineMode;  // 1 when started with at least one argument
extern char commandLineFile[256];      // the first argument, at most 255 characters, zero-terminated
extern unsigned char abPartsOnly;      // 1 when started with exactly two arguments, the second "100"

// Sets the three flags from main's arguments (argv[0] is the program).
void set_command_line_flags(int argc, const char* const argv[]);
