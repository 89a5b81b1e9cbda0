#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class launch_info;
class UserPrompts;

// The texts of one telegram pass, one per text box of the main window. PILOT, SEVER and the
// observation text are made only when switched on in the settings; when they are not, the
// window keeps what it showed before.
struct telegram_pass_result {
    QString tae3;
    QString kn04; // with the layer messages appended when the settings ask for them
    QString layers;
    QString ground;
    std::optional<QString> pilot;
    std::optional<QString> sever;
    QString raw;
    QString prof;
    QString prof_path; // the profile file written, for the web post
    QString sp;        // the saved special-point edits (they replace the list in the box)
    std::optional<QString> ob;
    QString tae16;
    QStringList unwritten; // the files that could not be written, in the order of the pass
};

// Runs every encoder on a processed launch, in the order in which they hand data to each other,
// writes each file beside the launch and returns the texts. Each encoder lives for this call
// only; a file that cannot be written is logged and listed in `unwritten`, and the pass goes on.
// `prompts` receives the progress (40 to 80); it may be none.
telegram_pass_result run_telegram_pass(launch_info& launch, UserPrompts* prompts = nullptr);
