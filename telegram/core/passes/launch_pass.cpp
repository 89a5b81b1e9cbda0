#include "passes/launch_pass.h"

#include "base/logger.h"
#include "base/user_prompts.h"
#include "launch/launch_info.h"
#include "passes/old_info_loader.h"

bool run_launch_pass(launch_info& launch, const QString& path, const launch_pass_options& options)
{
    Logger* log = Logger::instance();
    const Logger::Buffered logged_at_the_end;
    log->log("Drosmin: process_data called for \n");
    log->log("%s", path.toUtf8().constData());
    log->log("\n");
    if (options.prompts)
        options.prompts->progress(0);

    launch.path = path;
    launch.quiet = options.quiet ? 1 : 0;
    old_info_loader loader(&launch);
    loader.quiet = options.quiet;
    loader.auto_accept = options.auto_accept;
    loader.progress_bar = options.prompts;
    loader.saved_edits_later = true;
    loader.load();
    if (options.prompts)
        options.prompts->progress(25);
    if (!launch.profile_ok || launch.levels.empty()) {
        launch.show_problems(); // those met before a launch file failed to load
        return false;
    }

    log->log("Drosmin: begin press %f\n", launch.levels.front().pressure);
    log->log("Drosmin: calculating isobares\n");
    launch.calculate_isobars(false);
    launch.mark_meteo_gaps();
    if (options.prompts)
        options.prompts->progress(30);

    log->log("Drosmin: Ground Water deficit: %f\n", launch.levels.front().dew_point_depression);
    launch.merge_duplicate_levels();
    log->log("Drosmin: begin press %f\n", launch.levels.front().pressure);
    // The observer's edits go on the levels as the telegrams see them, standard surfaces included.
    loader.load_saved_edits();

    launch.mark_end_special_points();
    launch.show_problems();
    return true;
}
