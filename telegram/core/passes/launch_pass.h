#pragma once

// The headless pass over one launch that the window and batch runs share: its files loaded,
// its profile built and processed up to the telegrams.

#include <QString>

class launch_info;
class UserPrompts;

// How one launch is processed without a window.
struct launch_pass_options {
    bool quiet = true;                // batch: no questions or warnings, saved edits not read
    bool auto_accept = false;         // apply saved special-point edits without asking
    UserPrompts* prompts = nullptr;   // questions, warnings and progress; not owned, may be none
};

// Loads the launch named by path (any file of it, or its base name with ".*") into `launch`,
// builds its profile and processes it up to the telegrams: standard isobaric surfaces,
// meteorological gaps, duplicate levels and the end special points. Returns true when the
// profile is complete and processed; otherwise `launch` may hold a partial profile with
// profile_ok 0, and the reason is in the log (and, unless quiet, was shown).
bool run_launch_pass(launch_info& launch, const QString& path, const launch_pass_options& options);
