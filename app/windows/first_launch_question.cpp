/*
 * Puts the first-launch question to the user frame by frame and turns the answer into a stored
 * level, an identity and a saved configuration. RunFirstLaunchWelcome draws the modal and passes
 * its result to SettleWelcome, which works out the outcome without storing anything; the caller
 * then applies that outcome and saves last. Two main-thread statics hold the last drawn welcome
 * and level switch, each with its frame number. InterfaceLevelStateReport reads them back as JSON
 * and gives null for a drawing that is no longer recent.
 */
#include "app/windows/first_launch_question.h"

#include "app/windows/console_panel.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/session/window/session_windows_shown.h"
#include "app/session/chat/session_chat_view.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "platform/user_name.h"
#include "settings/interface_state_identity_apply.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "ui/fonts.h"

namespace {

// The modal edits these buffers in place, so the typed text has to outlive a frame. A `frame` of
// -1 means the welcome was never drawn, which FreshFrame rejects.
struct WelcomeState {
    std::array<char, 128> name{};
    std::array<char, 128> email{};
    WelcomeResult last;
    int frame = -1;
};

WelcomeState& WelcomeRun() {
    static WelcomeState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// [left, top, right, bottom] once recorded, else null.
nlohmann::json WelcomeRectJson(const ItemRect& rect) {
    if (!rect.drawn) return nullptr;
    return nlohmann::json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y});
}

struct LevelSwitchRecord {
    LevelSwitchResult drawn;
    int frame = -1;
};

LevelSwitchRecord& SwitchRecord() {
    static LevelSwitchRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

// Drawn in this interface frame or the one before.
bool FreshFrame(int frame) { return frame >= 0 && frame >= ImGui::GetFrameCount() - 1; }

}  // namespace

WelcomeSettlement SettleWelcome(const WelcomeResult& result, int32_t level, const UserIdentity& identity,
                                const std::string& typed_name, const std::string& typed_email) {
    WelcomeSettlement out;
    out.level = level;
    out.identity = identity;
    // A skip is tested before the choice and wins over it. Level and identity stay as they came
    // in, and whatever was typed is dropped.
    if (result.skipped) {
        out.settled = true;
        out.log_line = std::string("[UI] first launch: skipped -> ") + InterfaceLevelName(level);
        return out;
    }
    // A negative choice means no answer yet: `settled` stays false and the caller draws the
    // question again next frame.
    if (result.choice < 0) return out;
    out.settled = true;
    out.level = result.choice == 0 ? kInterfaceEssential : kInterfaceComplete;
    // The comparison is made on the cleaned texts, so `identity_changed` tells whether the
    // resulting identity really differs from the one before.
    out.identity = CopyWithTrimmedIdentity(identity, {SanitizeUtf8(typed_name), SanitizeUtf8(typed_email)});
    out.identity_changed = !(out.identity == identity);
    out.log_line = std::string("[UI] first launch: ") + kWelcomeAnswers[result.choice == 0 ? 0 : 1] + " -> " +
                   InterfaceLevelName(out.level) + (out.identity.name.empty() ? "" : ", a name given") +
                   (out.identity.email.empty() ? "" : ", an e-mail given");
    return out;
}

bool WelcomeShownInThisRun(bool automation_port, const char* show_welcome) {
    // The null test must come first, because a string_view cannot be built from a null pointer.
    // Values other than exactly "1" count as unset.
    return !automation_port || (show_welcome != nullptr && std::string_view(show_welcome) == "1");
}

void RunFirstLaunchWelcome(float ui_scale, int32_t playhead, bool automation_port) {
    if (!AskInterfaceLevel()) return;
    // Decided once, on the first frame with the question pending; a later change of the variable
    // or the argument has no effect in this run.
    static const bool shown = WelcomeShownInThisRun(automation_port, std::getenv("DOVRANE_SHOW_WELCOME"));
    if (!shown) return;
    WelcomeState& state = WelcomeRun();
    // Static so that the account name is looked up once and its c_str() stays valid as the hint.
    static const std::string account_name = SanitizeUtf8(OsUserName());
    WelcomeInput input;
    input.scale = ui_scale;
    input.title_font = LockupFont600();
    input.name = state.name.data();
    input.email = state.email.data();
    // One capacity serves both fields, so the name and e-mail buffers must keep the same size.
    input.capacity = state.name.size();
    input.name_hint = account_name.c_str();
    state.last = DrawWelcomeModal(input);
    state.frame = ImGui::GetFrameCount();
    const WelcomeSettlement settled = SettleWelcome(state.last, InterfaceLevel(), InterfaceState().typed_identity,
                                                    state.name.data(), state.email.data());
    if (!settled.settled) return;
    // Must run before StoreInterfaceLevel, which would make both sides of the comparison equal.
    if (settled.level != InterfaceLevel()) CountInterfaceLevelChange();
    StoreInterfaceLevel(settled.level);
    // From the next frame on, the first test of this function returns early.
    SetAskInterfaceLevel(false);
    if (settled.identity_changed) ApplyIdentityPreferences(settled.identity);
    WriteInfoLog(settled.log_line);
    SaveSessionConfig(playhead);
}

void RecordLevelSwitch(const LevelSwitchResult& drawn) {
    SwitchRecord() = LevelSwitchRecord{drawn, ImGui::GetFrameCount()};
}

std::string InterfaceLevelStateReport(const std::string& essential_report, BeforeAfterView before_after) {
    const WelcomeState& welcome = WelcomeRun();
    nlohmann::json question = nullptr;
    // A drawing from frame 120 still counts in frames 120 and 121 and becomes null in 122, so the
    // report works both before and after the welcome is drawn.
    if (FreshFrame(welcome.frame) && welcome.last.shown) {
        const ItemRect* c = welcome.last.controls;
        question = {{"review", WelcomeRectJson(c[0])},
                    {"all_tools", WelcomeRectJson(c[1])},
                    {"name", WelcomeRectJson(c[2])},
                    {"email", WelcomeRectJson(c[3])},
                    {"skip", WelcomeRectJson(c[4])}};
    }
    const LevelSwitchRecord& record = SwitchRecord();
    nlohmann::json level_switch = nullptr;
    if (FreshFrame(record.frame))
        level_switch = {{"essential", WelcomeRectJson(record.drawn.segments[0])},
                        {"complete", WelcomeRectJson(record.drawn.segments[1])},
                        {"whole", WelcomeRectJson(record.drawn.outer)}};
    const bool essential = InterfaceLevel() == kInterfaceEssential;
    // The order must match the indices of LevelWindowKey and PanelShownAtLevel. A window added to
    // the count but not here would silently report false.
    const bool flags[kLevelWindowCount] = {ReviewSessionBarFlag(), ContactSheetWindowFlag(), ConsoleOpenFlag(),
                                           SessionReviewFlag(), session_ui::ChatWindowFlag()};
    nlohmann::json windows = nlohmann::json::object();
    for (int32_t i = 0; i < kLevelWindowCount; ++i)
        windows[LevelWindowKey(i)] = {{"flag", flags[i]},
                                      {"shown", PanelShownAtLevel(TheInterfaceLevelRecord(), i, flags[i])}};
    // The parse throws on malformed text, so `essential_report` must be valid JSON, not an empty
    // string.
    return nlohmann::json{{"question_pending", AskInterfaceLevel()},
                          {"question", question},
                          {"switch", level_switch},
                          {"changes", InterfaceLevelChanges()},
                          {"before_after", before_after.on},
                          {"before_after_applies", before_after.applies},
                          {"auto_decoding", essential},
                          {"windows", windows},
                          {"essential", nlohmann::json::parse(essential_report)}}
        .dump();
}
