#pragma once
// The first-launch welcome in the running player: asked while the settings
// file did not exist at start, until it is answered, skipped or settled by a
// script. The answer sets the level and, when given, the name and e-mail.
#include <cstdint>
#include <string>

#include "settings/interface_state_identity.h"
#include "ui/first_launch_welcome.h"
#include "ui/level_switch.h"

struct WelcomeSettlement {
    bool settled = false;  // the question is over
    int32_t level = 1;
    UserIdentity identity;
    bool identity_changed = false;
    std::string log_line;  // never the name or the address themselves
};

// What an answer (or no answer) to the welcome does, from the level and the
// identity before it and the two typed texts.
WelcomeSettlement SettleWelcome(const WelcomeResult& result, int32_t level, const UserIdentity& identity,
                                const std::string& typed_name, const std::string& typed_email);

// Whether the welcome is drawn in this run: a run driven by a script
// ("--ipc-port") is not asked, as no one is there to answer, unless
// DOVRANE_SHOW_WELCOME is "1"; the question then stays for the next start
// (or a script's "set-ui-level" settles it).
bool WelcomeShownInThisRun(bool automation_port, const char* show_welcome);

// Interface frame: draws the welcome while the question is pending and carries
// out its answer (`playhead` for the save).
void RunFirstLaunchWelcome(float ui_scale, int32_t playhead, bool automation_port);

// The bar's level switch as drawn in this frame.
void RecordLevelSwitch(const LevelSwitchResult& drawn);
// "ui_level_ui": the question, the switch (null unless drawn in this frame or
// the last), the count of level changes and the windows the level governs,
// with the Essential panels' own report (`essential_report`, JSON text), and
// the before/after view: switched on, and the picture drawn without its grade.
struct BeforeAfterView {
    bool on = false;
    bool applies = false;
};
std::string InterfaceLevelStateReport(const std::string& essential_report, BeforeAfterView before_after);
