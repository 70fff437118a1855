/*
 * Answers the automation commands for the viewer's layout, the framing guides, the thumbnail dump
 * and the display mode. InterfaceCommands ties each command name to a handler, the members it
 * accepts and its documentation; a handler reads the checked members, acts through the viewer,
 * guides or theme functions and returns the answer as text. Refusals travel as texts, an empty one
 * meaning success, and become an answer only at the end. The guides handler serves two commands
 * and tells them apart by name.
 */
#include "app/automation/interface_commands.h"

#include "app/automation/status/view_layouts_status.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "app/automation/dump_thumbnails_command.h"
#include "app/commands/command_dispatch.h"
#include "ui/theme_names.h"
#include "foundation/main_loop_wake.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/shared_state/main_loop_state.h"
#include "model/framing_guide_geometry.h"
#include "model/framing_guides.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/session_config.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "ui/toolkit/theme_automation.h"
#include "viewer/view_switch.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

// An optional layout member, a text its entry checked: true when absent or a known name.
bool ReadLayoutArg(const CommandArgs& args, const char* field, bool& given, int32_t& mode, std::string& reason) {
    // An absent member leaves `mode` as the caller set it, so `given` is the only sign that a
    // layout was asked for.
    given = false;
    const std::optional<std::string> value = args.Text(field);
    if (!value) return true;
    std::string message;
    if (!ParseViewLayoutName(*value, mode, message)) {
        // The member's name goes in front because "layout" and "press_key" share this reader, and
        // the script must see which of them was wrong.
        reason = std::string(field) + ": " + message;
        return false;
    }
    given = true;
    return true;
}

std::string ViewRefusal(const std::string& reason) { return CommandRefusal("view", reason); }

// The key a person presses for a layout, pressed as the program presses its
// own commands: it fires in the next interface frame as the chord would.
// A refusal text when the layout has no key.
std::string PressLayoutKey(int32_t mode) {
    const std::string name = ViewLayoutName(mode);
    if (mode == kViewPicture)
        return "press_key: the picture has no key of its own; expected contact-sheet, edit or steps";
    if (mode == kViewSteps) return "press_key: " + name + " has no key in this version";
    // Two outcomes are enough only because the picture and the steps have returned above: the
    // contact sheet takes its toggle, and what is left is the edit. A further layout would fall
    // through to the edit's command unless it is handled first.
    const int32_t command = mode == kViewContactSheet ? kCommandToggleContactSheet : kCommandEditView;
    const KeyBinding binding = BindingOf(PrimaryKeymap(), command);
    // A command whose binding has key 0 cannot be reached by a person, so it is refused here and
    // not pressed.
    if (binding.key == 0) return "press_key: " + name + " has no key bound";
    PressCommand(command);
    // The press waits for an interface frame, so the main loop is asked to wake once the press is
    // recorded.
    RequestMainLoopWake(2);
    return {};
}

std::string IpcView(IpcRequest& request, const CommandContext&) {
    const CommandArgs& args = request.Args();
    bool layout_given = false;
    bool key_given = false;
    int32_t layout = kViewPicture;
    int32_t key = kViewPicture;
    std::string reason;
    // Both members are read before anything is switched, so a bad "press_key" cannot leave a
    // layout change half done. When both are wrong, only "layout" is reported, as the second read
    // is then skipped.
    if (!ReadLayoutArg(args, "layout", layout_given, layout, reason) ||
        !ReadLayoutArg(args, "press_key", key_given, key, reason))
        return ViewRefusal(reason);
    if (layout_given && key_given) return ViewRefusal("layout and press_key cannot be asked together");
    if (layout_given) {
        // The switch is asked for directly, without the key. When it is refused, the answer also
        // carries the layout still in force, which ViewRefusal has no room for.
        if (std::string refusal = RequestViewSwitch(layout, false); !refusal.empty())
            return CommandRefusal("view", std::string(ViewLayoutName(layout)) + ": " + refusal,
                                  {{"layout", ViewLayoutName(ViewMode())}});
    }
    // The key acts in a later frame while the answer is built now. Asking for "edit" by key from
    // the picture can therefore still answer "picture"; a script sends "view" again to see the
    // result.
    if (key_given) {
        if (std::string refusal = PressLayoutKey(key); !refusal.empty()) return ViewRefusal(refusal);
    }
    json answer = ViewLayoutsJson();
    // "control" is not among the answer members the entry declares, so it is taken out of the
    // layouts' JSON before answering.
    answer.erase("control");
    return CommandOk("view", answer);
}

// With the rectangles the guides take over the picture, while one is drawn.
std::string GuidesAnswer(const std::string& command, const MainLoopState& state) {
    // The guides are read afresh, so after "set-guides" the answer shows what is really held and
    // not what was asked for.
    const FramingGuides guides = CurrentFramingGuides();
    json answer = {{"guides", FramingGuidesToJson(guides)}};
    const PictureRect& p = state.picture_rect;
    // Both sides must exceed one pixel; otherwise "rects" is left out altogether, which is why the
    // entries declare it with a question mark. The guides take corners and not a size: a picture
    // at x 100 with width 640 is passed with its right edge at 740.
    if (p.width > 1.0f && p.height > 1.0f)
        answer["rects"] =
            FramingGuideRectsJson(ComputeFramingGuides(guides, {p.x, p.y, p.x + p.width, p.y + p.height}));
    return CommandOk(command, answer);
}

// The change "set-guides" asks for, from its checked members; a member it
// does not take is refused once the others passed ("id" is taken).
bool ReadGuidesChange(const CommandArgs& args, FramingGuidesChange& change, std::string& error) {
    // An empty text from UnknownGuidesMember lets the member pass. The first one refused ends the
    // loop, with its reason already in `error` and `change` not yet filled.
    for (const std::string& key : args.Undeclared())
        if (error = UnknownGuidesMember(key); !error.empty()) return false;
    // The values go by position, and "safe_areas" and "center_cross" have the same type, so
    // swapping them would still compile. Absent members stay empty optionals, which keeps "not
    // mentioned" apart from false; only "off" treats the two alike.
    change = {args.Flag("off").value_or(false), args.Text("mask"), args.Flag("safe_areas"), args.Flag("center_cross"),
              args.Number("opacity")};
    return true;
}

// "set-guides" and "get-guides": the guides belong to the playlist, so a
// change is counted for its autosave; both answer with the guides now held.
std::string HandleGuidesCommand(const std::string& command, const CommandArgs& args, const MainLoopState& state) {
    if (command == "set-guides") {
        // The change is worked out on a local copy and handed over only after both steps below
        // succeed. A refused request thus leaves the playlist's guides as they were, even if some
        // of its members were good.
        FramingGuides guides = CurrentFramingGuides();
        FramingGuidesChange change;
        std::string error;
        if (!ReadGuidesChange(args, change, error) || !ApplyFramingGuidesChange(guides, change, error))
            return CommandRefusal(command, error);
        ApplyFramingGuides(guides);
    }
    return GuidesAnswer(command, state);
}

std::string IpcDumpThumbnails(IpcRequest& request, const CommandContext&) {
    // The value is taken without a test, so it relies on the entry's "track" declaration to
    // provide a whole number, also for a request that leaves it out, as the entry's own sample
    // does.
    const int64_t track = *request.Args().Whole("track");
    const std::optional<std::string> output = request.Args().Text("output");
    // Track 1 is B and any other value goes to A. A missing "output" is not refused here but
    // passed on as an empty text.
    return track == 1 ? DumpTrackBThumbnails(output.value_or("")) : DumpTrackAThumbnails(output.value_or(""));
}

}  // namespace

namespace {

// Serves "get-guides" and "set-guides" alike. The name in the request decides whether anything
// changes, so renaming the entry without the comparison in HandleGuidesCommand would turn the
// setter into a reader.
std::string IpcGuides(IpcRequest& request, const CommandContext& context) {
    return HandleGuidesCommand(request.Command(), request.Args(), context.state);
}

std::string IpcSetTheme(IpcRequest& request, const CommandContext&) {
    // Saving is passed in as a function, so the theme code runs it itself and can put a failed
    // save into its answer.
    return AnswerSetTheme(request.Args().Text("value"), [] { return SaveSessionConfigNow(); });
}

}  // namespace

// Each entry lists its name, handler, members, answer members and documentation, some with a
// closing marker for what the command touches. Member names are plain texts repeated in the
// handlers, so one renamed here must be renamed there too, or the handler finds it absent. A
// question mark after an answer member means it may be missing.
std::vector<CommandEntry> InterfaceCommands() {
    return {
        {"view",
         IpcView,
         {TextMember("layout")
              .RefusedAs("layout must be a text, one of: " + ViewLayoutNamesList())
              .Doc("\"picture\", \"contact-sheet\", \"edit\" or \"steps\"; optional", "the layout to show"),
          TextMember("press_key")
              .RefusedAs("press_key must be a text, one of: " + ViewLayoutNamesList())
              .Doc("\"contact-sheet\" or \"edit\"; optional, not with \"layout\"", "the layout whose key to press")},
         {"layout", "layouts"},
         {"Switches the viewer's layout, or presses the layout's key as a person would (it acts on the next frame); "
          "answers the layout on screen and which layouts are offered, with the reason of one that is not.",
          R"j({"cmd":"view","layout":"edit"})j",
          R"j({"cmd":"view","layout":"edit","layouts":[{"layout":"picture","offered":true,"refusal":null},{"layout":"contact-sheet","offered":true,"refusal":null},{"layout":"edit","offered":true,"refusal":null},{"layout":"steps","offered":true,"refusal":null}],"status":"ok"})j"},
         kAloneOnlyReads},
        Changing(
            {"dump-thumbnails",
             IpcDumpThumbnails,
             {TextMember("output").Doc("text; required for track A", "the PNG file"),
              TrackMember("track")
                  .RefusedAs("unknown track (A or B)", AnswerLayout::StatusFirst)
                  .Doc(kTrackMemberRange, "the track")},
             {"checksum", "count", "frames", "mean_rgb", "missing_raw_pixels", "output", "raw_size_refusals",
              "thumb_height", "thumb_width", "track"},
             {"Writes a track's timeline thumbnails, graded as the timeline shows them, side by side in one PNG and "
              "answers each one's size, mean colour and checksum. Answers \"no timeline thumbnails yet\" before the "
              "first ones are made.",
              R"j({"cmd":"dump-thumbnails","output":"/tmp/thumbs.png"})j",
              R"j({"checksum":"654f503fe315a4a8","cmd":"dump-thumbnails","count":33,"frames":[{"checksum":"e6269bfdc3a300d9","frame":0,"height":89,"mean_rgb":[126.4,132.7,126.8],"raw_height":89,"raw_width":160,"width":160},...],"mean_rgb":[...],"missing_raw_pixels":0,"output":"/tmp/thumbs.png","raw_size_refusals":0,"status":"ok","thumb_height":89,"thumb_width":160,"track":"A"})j"},
             kReachesFiles},
            "writes a PNG file"),
        TakingOnlyDeclared(
            {"set-theme",
             IpcSetTheme,
             {TextMember("value")
                  .RefusedBy([](const json&) { return ParseThemeChoice("").error; })
                  .Doc("\"dark\", \"light\", \"neon\" or \"system\" (letter case free), or a settings name; "
                       "optional",
                       "the display mode")},
             {"value"},
             {"Chooses the display mode and saves it; without \"value\" only answers the mode chosen, as its "
              "settings name. A member other than \"value\" is refused. A save that fails answers an error with the "
              "reason and the mode in force.",
              R"({"cmd":"set-theme","value":"light"})", R"({"cmd":"set-theme","status":"ok","value":"clair"})"},
             kReachesWindow},
            ": " + OfferedThemeListLower()),
        {"get-guides",
         IpcGuides,
         {},
         {"guides", "rects?"},
         {"The framing guides the playlist holds and, while the picture is drawn, the rectangles they take over it "
          "on screen.",
          R"({"cmd":"get-guides"})",
          R"({"cmd":"get-guides","guides":{"center_cross":false,"mask":"none","on":false,"opacity":60,"safe_areas":false},"rects":{"band_alpha":153,"bands":[],"frame":{...},"picture":{...}},"status":"ok"})"},
         kAloneOnlyReads},
        {"set-guides",
         IpcGuides,
         {TextMember("mask")
              .RefusedAs("'mask' must be one of none, 1.85, 2.39, 16:9, 4:3, 1:1")
              .Doc("\"none\", \"1.85\", \"2.39\", \"16:9\", \"4:3\" or \"1:1\"; optional", "the frame's mask"),
          FlagMember("safe_areas")
              .RefusedAs("'safe_areas' must be a boolean")
              .Doc("true or false; optional", "the safe areas"),
          FlagMember("center_cross")
              .RefusedAs("'center_cross' must be a boolean")
              .Doc("true or false; optional", "the centre cross"),
          NumberMember("opacity")
              .RefusedAs("'opacity' must be a number from 0 to 100")
              .Doc("number, 0 to 100; optional", "the mask's opacity in percent"),
          FlagMember("off").RefusedAs("'off' must be a boolean").Doc("true; optional", "takes every guide away first")},
         {"guides", "rects?"},
         {"Changes the framing guides; they belong to the playlist, which saves them. Answers as \"get-guides\".",
          R"j({"cmd":"set-guides","mask":"2.39","safe_areas":true})j",
          R"j({"cmd":"set-guides","guides":{"center_cross":false,"mask":"2.39","on":true,"opacity":60,"safe_areas":true},"rects":{...},"status":"ok"})j"}},
    };
}
