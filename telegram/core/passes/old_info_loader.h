#pragma once

#include "launch/launch_info_loader.h"

#include <QString>

class launch_info;
class UserPrompts;

// Loader of the radar software's launch files: NAME.info (description), NAME.crd (radar
// coordinates), NAME.tu (telemetry) and NAME.sp2 (the observer's saved special-point edits).
// Files are CP1251 text with '.' as the decimal separator. Malformed lines are skipped and
// logged with the file name and line number; missing files are reported through the prompts.
class old_info_loader : public launch_info_loader {
public:
    explicit old_info_loader(launch_info* target);

    // Reads .info, .crd and .tu, builds the profile and, unless quiet, applies the saved
    // special-point edits. The caller looks at the target's profile_ok.
    void load();

    bool load_info() override;
    bool load_crd() override;
    bool load_tu() override;
    bool load_sp2() override;

    // The launch path with the extension of its file name replaced by `kind` ("info", "crd"...).
    static QString sibling_path(const QString& path, const QString& kind);
    // The sibling file as it exists, found regardless of the case of its name (archives come
    // from Windows); sibling_path when there is none.
    static QString existing_sibling_path(const QString& path, const QString& kind);

    // Reads the saved edits unless quiet; load() does so unless they are left to the caller,
    // which then calls this once the profile has all its levels (standard surfaces included).
    void load_saved_edits();

    bool quiet = false;                  // batch mode: no questions or warnings, no .sp2
    bool saved_edits_later = false;      // load() leaves the saved edits to load_saved_edits()
    bool auto_accept = false;            // read an existing .sp2 without asking
    UserPrompts* progress_bar = nullptr; // questions, warnings and progress; not owned, may be none

private:
    void warn(const QString& text) const;
    void set_progress(int percent) const;
    QString existing_sibling(const QString& kind) const;

    launch_info* target;
};
