/*
 * Connects the shared A/B compare handlers and track B's loaders to the running player. The loop
 * keeps compare in MainLoopState and in the viewer's switches, so the operations here gather those
 * fields into an AbCompareState, let the shared code change that copy, and write it back. Commands
 * do this through OnCompare; loading, clearing and the chooser's result take the same three steps
 * directly. The two tick functions look for a waiting result and return at once when there is
 * none.
 */
#include "app/compare/compare_commands.h"
#include "app/shared_state/loop_rules.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "viewer/viewer_notice.h"
#include "playback/ab_compare/ab_compare_commands.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "playback/track_b/track_b_words.h"
#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

namespace {

using CompareHandler = std::function<nlohmann::json(AbCompareState&, const CommandArgs&)>;

}  // namespace

// Leaves compare.pinned at its default, so a caller whose shared code reads or changes the pin
// must fill it in, as ClearTrackB does. ab_view holds AbView's own number, which is why a plain
// cast goes both ways.
AbCompareState CompareOf(const MainLoopState& state) {
    AbCompareState compare;
    compare.ab_mode = state.ab_compare_on;
    compare.view = static_cast<AbView>(state.ab_view);
    compare.difference = MainViewerViewSwitches().wipe_difference;
    compare.true_difference = MainViewerViewSwitches().true_difference;
    compare.wipe_position = state.wipe_position;
    compare.wipe_angle = state.wipe_angle;
    compare.edit_target = state.edit_target;
    return compare;
}

// Carries back what CompareOf reads except edit_target: a change to that in the copy is lost
// unless the caller stores it, as ClearTrackB does.
void StoreCompare(MainLoopState& state, const AbCompareState& compare) {
    state.ab_compare_on = compare.ab_mode;
    state.ab_view = static_cast<int32_t>(compare.view);
    MainViewerViewSwitches().wipe_difference = compare.difference;
    MainViewerViewSwitches().true_difference = compare.true_difference;
    state.wipe_position = compare.wipe_position;
    state.wipe_angle = compare.wipe_angle;
}

namespace {

// The shared handlers work on a copy of the loop's compare, carried back.
CommandHandler OnCompare(CompareHandler handler) {
    // The handler is captured by value because the returned function outlives this call. The copy
    // is stored whatever the answer says, so a refused command leaves compare unchanged just as
    // far as its handler left the copy untouched.
    return [handler](IpcRequest& request, const CommandContext& context) {
        AbCompareState compare = CompareOf(context.state);
        const nlohmann::json answer = handler(compare, request.Args());
        StoreCompare(context.state, compare);
        return JsonText(answer);
    };
}

}  // namespace

namespace {

// The value is dereferenced without a test: the table below marks it Required, and this handler
// relies on a request without it being answered before it gets here.
nlohmann::json SetAbMode(AbCompareState& compare, const CommandArgs& args) {
    return HandleSetAbModeCommand(compare, *args.Flag("value"));
}

nlohmann::json SetAbView(AbCompareState& compare, const CommandArgs& args) {
    // The table bounds gain to 1 to 16, so the cast to 32 bits loses nothing. A gain that was not
    // given stays nullopt, which lets the shared handler tell it from a given one.
    const std::optional<int64_t> gain = args.Whole("gain");
    return HandleSetAbViewCommand(compare, *args.Text("value"),
                                  gain ? std::optional<int32_t>(static_cast<int32_t>(*gain)) : std::nullopt);
}

// Neither member is Required in the table, so one request may move the line, turn it, or do both.
nlohmann::json SetWipe(AbCompareState& compare, const CommandArgs& args) {
    return HandleSetWipeCommand(compare, args.Number("position"), args.Number("angle"));
}

}  // namespace

// WithMissingAnswer wraps the two commands that require a value and gives each its words for a
// request without one; "set-wipe" requires nothing and is listed bare.
std::vector<CommandEntry> CompareCommands() {
    return {
        WithMissingAnswer({"set-ab-mode",
                           OnCompare(SetAbMode),
                           {FlagMember("value").Required().Doc("true or false, required", "compare on")},
                           {"value"},
                           {"Switches A/B compare on or off.", R"j({"cmd":"set-ab-mode","value":true})j",
                            R"j({"cmd":"set-ab-mode","status":"ok","value":true})j"}},
                          "value must be true or false"),
        WithMissingAnswer(
            {"set-ab-view",
             OnCompare(SetAbView),
             {TextMember("value")
                  .Required()
                  .RefusedAs(kAbViewWordsRefusal)
                  .Doc("\"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\", required", "the view"),
              WholeMember("gain", kAbDifferenceGainMin, kAbDifferenceGainMax)
                  .RefusedAs("gain must be a whole number from 1 to 16")
                  .Doc("integer, 1 to 16, optional",
                       "checked and answered in \"gain\", which is otherwise 1; the viewer's "
                       "difference gain stays as it was")},
             {"gain", "value"},
             {"Chooses what compare shows; refused with \"A/B mode is off (set-ab-mode first)\" while compare is off.",
              R"j({"cmd":"set-ab-view","value":"wipe"})j",
              R"j({"cmd":"set-ab-view","gain":1,"status":"ok","value":"wipe"})j"}},
            kAbViewWordsRefusal),
        {"set-wipe",
         OnCompare(SetWipe),
         {NumberMember("position")
              .Doc("number, optional; held to 0 to 1, 0.5 when not finite", "where the line crosses"),
          NumberMember("angle").Doc("number, optional; kept in 0 to 360 (-90 gives 270)",
                                    "the line's angle in degrees")},
         {"angle", "position"},
         {"Moves or turns the wipe line and answers both as they now are.",
          R"j({"cmd":"set-wipe","position":0.25,"angle":90})j",
          R"j({"angle":90.0,"cmd":"set-wipe","position":0.25,"status":"ok"})j"}},
    };
}

bool LoadPathOnTrackB(MainLoopState& state, RAMCache& cache, const std::string& path, std::string& reason) {
    AbCompareState compare = CompareOf(state);
    // The copy is stored after a failed load too, so compare ends up as LoadTrackBFromPath left
    // it.
    const bool loaded = LoadTrackBFromPath(cache, compare, path, &reason);
    StoreCompare(state, compare);
    return loaded;
}

void ClearTrackB(MainLoopState& state, RAMCache& cache) {
    AbCompareState compare = CompareOf(state);
    // The pin goes in and out by hand because CompareOf and StoreCompare do not carry it, and
    // edit_target needs the same on the way out. Without these lines an emptied B could stay
    // pinned or keep the edit target.
    compare.pinned = state.track_b_pinned;
    UnloadTrackB(cache, compare);
    StoreCompare(state, compare);
    state.edit_target = compare.edit_target;
    state.track_b_pinned = compare.pinned;
    ForgetTrackBFrames(true);
}

// While a switch runs this returns before taking the report, so the report waits for a later tick
// and is not held against a track B that is still changing.
void TakePinnedTrackBCheck(MainLoopState& state, RAMCache& cache, std::string& switch_word) {
    if (state.playlist_transitioning || state.switch_state != 0) return;
    PinCheckResult result;
    if (!TakeTrackBMissingReport(result)) return;
    // Exact comparison: another file that differs only in letter case is
    // another clip, never a reason to drop this one. A file still there is kept.
    if (!SameNonEmptyText(result.path, TrackBSourcePath(), result.exists)) return;
    // From here on the texts use result.path, because the clip has left track B by the time they
    // are built.
    ClearTrackB(state, cache);
    ShowViewerNotice(TrackBNotKeptText(result.path));
    switch_word = "missing";
    WriteWarningLog("[A/B] pinned track B is gone: " + result.path);
}

void ServeTrackBChoice(MainLoopState& state, RAMCache& cache) {
    AbCompareState compare = CompareOf(state);
    const std::optional<TrackBChoiceOutcome> outcome = ServeVersionBChoice(cache, compare);
    if (!outcome) return;
    // Stored before the message is looked at, so a choice that ends without words still reaches
    // the loop's compare.
    StoreCompare(state, compare);
    if (TakeNoMediaFoundNotice()) state.drop.import_directory.no_media_found = true;
    if (outcome->message.empty()) return;
    WriteInfoLog("[VersionB] " + outcome->message);
    PushToast(outcome->message, ToastColour{1.0f, 1.0f, 1.0f, 1.0f});
}
