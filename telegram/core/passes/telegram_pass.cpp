/*
 * Runs the telegram encoders over one launch in a fixed order and gathers their texts into a
 * telegram_pass_result. Each encoder is built on the stack against the same launch_info, then
 * encoded and saved through make. Failed saves are collected and do not stop the pass. Data passes
 * between encoders by copying fields: TAE3's observation text goes to OB, the ground encoder's
 * winds go to PILOT, its rows go to TAE-16, and the layer messages go onto KN04's text. Progress
 * is reported at fixed percentages, and the first level's values are logged between steps.
 */
#include "passes/telegram_pass.h"

#include "base/logger.h"
#include "base/user_prompts.h"
#include "launch/launch_info.h"
#include "settings/settings.h"
#include "telegrams/telegramm_ground.h"
#include "telegrams/telegramm_kn04.h"
#include "telegrams/telegramm_layers.h"
#include "telegrams/telegramm_ob.h"
#include "telegrams/telegramm_pilot.h"
#include "telegrams/telegramm_prof.h"
#include "telegrams/telegramm_raw.h"
#include "telegrams/telegramm_sever.h"
#include "telegrams/telegramm_sp.h"
#include "telegrams/telegramm_sp2.h"
#include "telegrams/telegramm_tae16.h"
#include "telegrams/telegramm_tae3.h"

namespace {

// Logs the time, wind speed, azimuth and elevation of the first level. An empty level list logs
// nothing.
void log_first_level(const launch_info& launch, const char* label)
{
    if (launch.levels.empty())
        return;
    const profile_level& l = launch.levels.front();
    Logger::instance()->log("%s %f %f %f %f\n", label, l.time, l.wind_speed, l.azimuth,
                            l.elevation);
}

void report_progress(UserPrompts* prompts, int percent)
{
    // prompts may be null, and then progress is simply not shown.
    if (prompts)
        prompts->progress(percent);
}

// Encodes and saves one telegram; its text is what the window shows. A file not written is
// listed for the observer.
QString make(telegramm_abstract& telegram, QStringList& unwritten)
{
    // The returned text is whatever encode left in text, even when save fails.
    telegram.encode();
    if (!telegram.save())
        unwritten << telegram.attempted_file;
    return telegram.text;
}

} // namespace

telegram_pass_result run_telegram_pass(launch_info& launch, UserPrompts* prompts)
{
    Logger* log = Logger::instance();
    // Held until the function returns, so its destructor runs after the last log line of the pass.
    const Logger::Buffered logged_at_the_end;
    const settings* s = settings::instance();
    telegram_pass_result out;
    log_first_level(launch, "first level 1");
    log_first_level(launch, "first level 2");

    log->log("Drosmin: processing TAE3 telegramm\n");
    telegramm_tae3 tae3(&launch);
    out.tae3 = make(tae3, out.unwritten);
    // Taken here for OB, which is made only when m_ob is on.
    const QString observations = tae3.ob_text;
    report_progress(prompts, 40);

    log->log("Drosmin: processing KN04 telegramm\n");
    telegramm_kn04 kn04(&launch, s->m_kn04_scheme, 0);
    out.kn04 = make(kn04, out.unwritten);
    report_progress(prompts, 45);
    log_first_level(launch, "first level");

    log->log("Drosmin: processing LAYERS telegramm\n");
    telegramm_layers layers(&launch);
    out.layers = make(layers, out.unwritten);
    // Only the result text gets the layer messages, joined with CRLF. The KN04 file was already
    // saved by make above.
    if (s->copySloy1ToKN4())
        out.kn04 += "\r\n" + layers.sloy1_text();
    if (s->copySloy2ToKN4())
        out.kn04 += "\r\n" + layers.sloy2_text();
    log_first_level(launch, "first level");

    // The ground layer hands its winds to PILOT and its rows to TAE-16.
    log->log("Drosmin: processing GROUND telegramm\n");
    // Ground must come before PILOT and TAE-16, because both copy its fields.
    telegramm_ground ground(&launch);
    out.ground = make(ground, out.unwritten);
    report_progress(prompts, 50);

    // When switched off, out.pilot stays empty, and the same holds for sever and ob below.
    if (s->m_pilot) {
        log->log("Drosmin: processing PILOT telegramm\n");
        telegramm_pilot pilot(&launch);
        pilot.ground_winds = ground.ground_winds;
        out.pilot = make(pilot, out.unwritten);
    }

    if (s->m_sever) {
        log->log("Drosmin: processing SEVER telegramm\n");
        telegramm_sever sever(&launch);
        out.sever = make(sever, out.unwritten);
    }
    report_progress(prompts, 60);
    log_first_level(launch, "first level");

    log->log("Drosmin: processing RAW telegramm\n");
    telegramm_raw raw(&launch);
    out.raw = make(raw, out.unwritten);
    log_first_level(launch, "first level");
    report_progress(prompts, 70);

    log->log("Drosmin: processing PROF telegramm\n");
    telegramm_prof prof(&launch);
    out.prof = make(prof, out.unwritten);
    out.prof_path = prof.path;

    log->log("Drosmin: processing SP telegramm\n");
    telegramm_sp sp(&launch);
    make(sp, out.unwritten); // the box shows the saved edits below, not this file
    log->log("Drosmin: processing SP telegramm\n");
    telegramm_sp2 sp2(&launch);
    // The SP2 text, not the SP one, becomes out.sp.
    out.sp = make(sp2, out.unwritten);
    report_progress(prompts, 80);

    if (s->m_ob) {
        log->log("Drosmin: processing OB telegramm\n");
        telegramm_ob ob(&launch);
        ob.ob_text = observations;
        out.ob = make(ob, out.unwritten);
    }

    log->log("Drosmin: processing TAE16 telegramm\n");
    telegramm_tae16 tae16(&launch);
    // TAE-16 is last and reads ground's rows, which are still alive because ground lives until the
    // function returns.
    tae16.ground_rows = ground.table_rows;
    out.tae16 = make(tae16, out.unwritten);

    log->log("Drosmin: finished processing telegramms\n");
    log_first_level(launch, "first level");
    return out;
}
