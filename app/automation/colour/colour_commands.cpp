/*
 * Answers the three colour commands: the input space of the shot on screen, the OCIO display, view
 * and look, and a row's CDL. One handler picks the function by command name, after the command
 * entries have checked each member's kind. Each function then checks how the members fit together
 * and with the current OCIO listing or playlist, and applies the result only when the checks pass.
 * CDL values take effect before the answer, while a CDL file is only queued. Playlist rows are
 * read under the playlist's row mutex, which is let go before the grade is set or the file queued.
 */
#include "app/automation/colour/colour_commands.h"

#include "app/picture_colour/input_space_choice.h"
#include "app/picture_colour/shown_picture_space.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/automation/colour/colour_panel_command.h"
#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/shared_state/view_segments.h"
#include "app/shared_state/main_loop_state.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "automation/ipc_arguments.h"
#include "colour/builtin_colour_spaces.h"
#include "colour/input_space_notes.h"
#include "colour/track_input_space_choice.h"
#include "colour/ocio_config_listing.h"
#include "colour/ocio_config_loader.h"
#include "foundation/debug_log.h"
#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "model/cdl_values_json.h"
#include "model/shot_cdl.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/session_config.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/command_answer.h"

namespace {

using nlohmann::json;

// Keeps the row well inside int32_t, so the narrowing cast in HandleCdlIpc loses nothing.
constexpr int64_t kLargestCdlRow = 1000000;
constexpr const char* kCdlValueKeys[] = {"slope", "offset", "power", "saturation"};
constexpr size_t kLongestCdlId = 128;
constexpr size_t kLongestCdlFile = 4096;

std::string ColourSpaceRefusal(const std::string& reason) {
    return CommandRefusal("set-colorspace", reason, {{"error", "unknown color space"}});
}

std::string HandleSetColorspaceIpc(IpcRequest& request, MainLoopState& state) {
    const OcioConfigState& ocio = TheOcioConfigState();
    // The text is wrapped in JSON again because the parser takes a JSON value. Without a loaded
    // configuration it gets a null listing, and so has no configuration names to match.
    const ColorSpaceValue parsed =
        ParseColorSpaceValue(json(*request.Args().Text("value")), ocio.loaded ? &ocio.listing : nullptr);
    switch (parsed.kind) {
        case 1: SetRowOnScreenSpaceAutomatic(state.current_frame); break;
        case 2: SetRowOnScreenBuiltinSpace(parsed.index); break;
        case 3: {
            SetTrackInputColorSpace(0, parsed.index, true);
            // The index belongs to the listing handed to the parser above, so the name must be
            // read from that same listing.
            const std::string& listed = ocio.listing.colour_spaces[static_cast<size_t>(parsed.index)];
            return CommandOk("set-colorspace", {{"input_space_name", listed},
                                                {"input_space", MainViewerDrawState().grade_a.input_space}});
        }
        default: return ColourSpaceRefusal(parsed.error);
    }
    MarkTrackAGradeEdited();
    return StatusFirstOk("set-colorspace");
}

// Gives an empty text both for an unknown display and for one without views; the caller's check of
// the display and view pair then decides.
std::string FirstViewOf(const OcioConfigListing& listing, const std::string& display) {
    for (const OcioConfigListing::Display& entry : listing.displays)
        if (entry.name == display) return entry.views.empty() ? std::string() : entry.views.front();
    return {};
}

std::string HandleSetOcioViewIpc(IpcRequest& request, MainLoopState& state) {
    const OcioConfigState& ocio = TheOcioConfigState();
    if (!ocio.loaded) return CommandRefusal("set-ocio-view", "no OCIO config in use");
    const CommandArgs& args = request.Args();
    // Starts from the view in effect, so members left out keep their present value. The changes go
    // into this copy, and a refusal below leaves the view in use as it was.
    OcioViewChoice choice = EffectiveOcioView();
    for (const char* key : {"display", "view", "look"}) {
        const std::optional<std::string> given = args.Text(key);
        if (!given) continue;
        std::string text, error;
        // An empty look is allowed: it clears the look.
        const bool no_look = std::string(key) == "look" && given->empty();
        // The check is skipped for an empty look, which leaves the text empty; the assignment
        // below then clears the look. An empty display or view does go through the reader.
        if (!no_look && ReadTextArg(json{{key, *given}}, key, text, error) == TextArg::Refused)
            return CommandRefusal("set-ocio-view", error);
        std::string& part = std::string(key) == "display" ? choice.display
                            : std::string(key) == "view"  ? choice.view
                                                          : choice.look;
        part = text;
    }
    // The former view may not exist on the new display. With "display":"sRGB" alone, the first
    // view listed for sRGB replaces it; a view given in the same request is kept.
    if (args.Has("display") && !args.Has("view")) choice.view = FirstViewOf(ocio.listing, choice.display);
    // Checked after the view has been filled in, so the pair is judged as it would be applied. A
    // view given alone is checked against the display in effect.
    if (!ocio.listing.HasDisplayView(choice.display, choice.view))
        return CommandRefusal("set-ocio-view", "the OCIO config has no view \"" + choice.view + "\" of the display \"" +
                                                   choice.display + "\"");
    if (!choice.look.empty() && !ocio.listing.HasLook(choice.look))
        return CommandRefusal("set-ocio-view", "the OCIO config has no look \"" + choice.look + "\"");
    if (!choice.display.empty()) ApplyOcioView(choice, state.current_frame);
    return CommandOk("set-ocio-view", {{"display", choice.display}, {"view", choice.view}, {"look", choice.look}});
}

// What a request does to the row: replace the CDL with values, read one from a file, remove it, or
// only switch it. HandleCdlIpc makes sure that a request asks for just one of these.
enum class CdlKind : int32_t { Numbers = 0, File = 1, Clear = 2, OnOnly = 3 };

struct CdlRowRequest {
    CdlKind kind = CdlKind::OnOnly;
    // -1 means that no row was given; HandleSetCdlIpc then takes the row on screen.
    int32_t row = -1;
    CdlValues values;
    std::string id;
    std::string file;
    bool on = true;
    // Tells an "on" that was sent from the default above. Without it, "on":true alone would look
    // like a request that asks for nothing.
    bool on_given = false;
};

// Copies the id into the request and returns a refusal, or empty when the id is good or absent.
// The id is stored before it is checked, so the request must be dropped on a refusal, as the
// caller does.
std::string CheckCdlId(const CommandArgs& args, CdlRowRequest& out) {
    std::optional<std::string> id = args.Text("id");
    if (!id) return {};
    out.id = std::move(*id);
    // Counts bytes, not characters: a two-byte letter such as é fits 64 times, and a 65th makes
    // 130 bytes and is refused.
    if (out.id.size() > kLongestCdlId) return "id is longer than " + std::to_string(kLongestCdlId) + " bytes";
    // The bytes are taken as unsigned: where char is signed, the bytes of a letter such as é would
    // be negative, fall below 0x20 and be refused as control characters.
    for (unsigned char c : out.id)
        if (c < 0x20 || c == 0x7F) return "id has a control character";
    if (!IsValidUtf8(out.id)) return "id is not UTF-8";
    return {};
}

std::string CheckCdlFile(const std::string& file, CdlRowRequest& out) {
    if (file.empty()) return "file is not a path";
    out.file = file;
    if (out.file.size() > kLongestCdlFile) return "file is longer than " + std::to_string(kLongestCdlFile) + " bytes";
    for (unsigned char c : out.file)
        if (c < 0x20) return "file has a control character";
    if (!IsValidUtf8(out.file)) return "file is not UTF-8";
    // Set last, so the kind becomes File only for a path that passed each check. Whether the path
    // is absolute is checked later, in HandleSetCdlIpc.
    out.kind = CdlKind::File;
    return {};
}

// The CDL values given, as the CDL reader takes them.
json CdlValuesGiven(const CommandArgs& args) {
    // Only members that were sent are copied, so an empty object tells the caller that no values
    // were given.
    json values = json::object();
    for (const char* key : kCdlValueKeys)
        if (const json* value = args.Value(key)) values[key] = *value;
    return values;
}

// Checks how the "set-cdl" members go together (the entry checked each one)
// and fills the request; the first refusal, else empty.
std::string HandleCdlIpc(const CommandArgs& args, CdlRowRequest& out) {
    if (const std::optional<int64_t> row = args.Whole("row")) out.row = static_cast<int32_t>(*row);
    if (const std::optional<bool> on = args.Flag("on")) {
        out.on = *on;
        out.on_given = true;
    }
    // Comes before the kind is known, so a bad id is refused whatever else the request holds.
    if (std::string refusal = CheckCdlId(args, out); !refusal.empty()) return refusal;
    const json values = CdlValuesGiven(args);
    const bool numbers = !values.empty();
    const std::optional<std::string> file = args.Text("file");
    const std::optional<bool> clear = args.Flag("clear");
    // Counts the ways used, not the members. Slope with power is one way and passes; slope with a
    // file makes 1 + 1 + 0 = 2 and is refused. A "clear" that is false counts too, because
    // presence is what is tested.
    if (int(numbers) + int(file.has_value()) + int(clear.has_value()) >= 2)
        return "give the values, a file or clear, not several";
    // Tests that the member is there; its value is looked at on the next line, so "clear":false is
    // refused rather than taken as absent.
    if (clear) {
        if (!*clear) return "clear is not true";
        // A row may still go with "clear"; only "on" and "id" are turned away here, since values
        // and files were ruled out above.
        if (out.on_given || args.Has("id")) return "clear takes no other key";
        out.kind = CdlKind::Clear;
        return {};
    }
    if (file) return CheckCdlFile(*file, out);
    if (numbers) {
        out.kind = CdlKind::Numbers;
        // The reader's text is passed on as the refusal, so an empty one means that the values
        // were taken.
        return CdlValuesFromJson(values, out.values);
    }
    if (out.on_given) {
        // Switching a CDL on or off keeps the id it has, so a new one would have nowhere to go.
        if (args.Has("id")) return "id goes with values or a file";
        out.kind = CdlKind::OnOnly;
        return {};
    }
    // Reached when the request holds none of the ways, for example only a row or an id.
    return "give slope / offset / power / saturation, file, clear or on";
}

std::string ReplySetCdlDone(int32_t row, const ShotCdl& cdl) {
    return CommandOk("set-cdl", {{"row", row}, {"cdl", CdlStateToJson(cdl)}});
}

std::string ReplySetCdlError(const std::string& reason, int32_t row) {
    json extra = json::object();
    // A negative row is left out, so a script that named no row gets none back.
    if (row >= 0) extra["row"] = row;
    return CommandRefusal("set-cdl", reason, extra);
}

std::string ReplySetCdlPending(int32_t row, const std::string& path) {
    // Answers with the file name alone, not the whole path.
    return CommandOk("set-cdl", {{"row", row}, {"pending", true}, {"file", FileNameOf(path)}});
}

// Settles the row, copies its CDL under the row mutex, changes the copy as the request asks and
// hands it to SetRowGrade. The playlist's own CDL is not written here, so a refusal on the way
// leaves the row alone. The file kind leaves early, since its grade is not known yet.
std::string HandleSetCdlIpc(IpcRequest& request) {
    CdlRowRequest asked;
    if (std::string refusal = HandleCdlIpc(request.Args(), asked); !refusal.empty())
        return CommandRefusal("set-cdl", refusal);
    const int32_t row = asked.row >= 0 ? asked.row : CurrentRowOnScreen();
    PlaylistManager& playlist = Playlist();
    std::unique_lock<std::recursive_mutex> lock(playlist.RowMutex);
    // The sign is tested before the cast to unsigned. The refusal gets the row as asked, not as
    // resolved: with no row sent and none on screen, the answer has no "row".
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return ReplySetCdlError("no such row", asked.row);
    ShotCdl cdl = playlist.at(static_cast<uint64_t>(row)).cdl;
    switch (asked.kind) {
        case CdlKind::Numbers:
            // Starts from a blank CDL, so nothing of the old one stays: a request with only a
            // slope does not keep the former offset, power, saturation or id.
            cdl = ShotCdl{};
            cdl.present = true;
            cdl.on = asked.on_given ? asked.on : true;
            cdl.values = asked.values;
            cdl.id = asked.id;
            cdl.source = "pipeline";
            break;
        case CdlKind::Clear: cdl = ShotCdl{}; break;
        case CdlKind::OnOnly:
            // Changes only the flag and keeps values and id, so there must be a CDL to switch.
            if (!cdl.present) return ReplySetCdlError("the row has no CDL", row);
            cdl.on = asked.on;
            break;
        case CdlKind::File: {
            // Let go before the path check and the queueing. Each path of this case must return:
            // falling through to the unlock below would unlock a lock that is no longer held,
            // which throws std::system_error.
            lock.unlock();
            // A script names the file it means: a relative path would depend on
            // the player's working folder.
            if (!std::filesystem::path(asked.file).is_absolute())
                return ReplySetCdlError("file must be an absolute path", row);
            // Filled by position, so the order must match the fields of CdlLoadAsk. Both the flag
            // and whether it was sent go along with the load.
            CdlLoadAsk ask{asked.file, {row}, asked.id, true, asked.on_given, asked.on};
            if (!QueueCdlFileLoad(ask)) return ReplySetCdlError("busy: files are still being read", row);
            return ReplySetCdlPending(row, asked.file);
        }
    }
    lock.unlock();
    // Works from the local copy after the mutex is released; the answer shows that same copy.
    SetRowGrade(row, cdl);
    return ReplySetCdlDone(row, cdl);
}

// The three colour-space commands take the whole request and answer a text,
// sent when it is not empty.
std::string HandleColorSpaceIpc(IpcRequest& request, const CommandContext& context) {
    const std::string& command = request.Command();
    // The entries below share this handler, so a new command registered with it needs its own line
    // here; otherwise it ends in the empty text, and no answer is sent.
    if (command == "set-colorspace") return HandleSetColorspaceIpc(request, context.state);
    if (command == "set-ocio-view") return HandleSetOcioViewIpc(request, context.state);
    if (command == "set-cdl") return HandleSetCdlIpc(request);
    return {};
}

}  // namespace

namespace {

// A refused colour space also says "unknown color space" in "error", as the
// handler's own refusals do.
CommandEntry WithColourSpaceError(CommandEntry entry) {
    return WithRefusalMembers(std::move(entry), {"error"}, [](const json&, const std::string&, const CommandContext&) {
        return json{{"error", "unknown color space"}};
    });
}

}  // namespace

// The entries check each member alone: its kind, the row's range and the three items of a list.
// Rules between members stay in HandleCdlIpc. Some refusal texts, such as "file is not a path" and
// "clear is not true", are the same in both places, so a wrong kind and a wrong value are answered
// alike.
std::vector<CommandEntry> ColourSpaceCommands() {
    return {
        {"set-cdl",
         HandleColorSpaceIpc,
         {WholeMember("row", 0, kLargestCdlRow)
              .RefusedAs("row is not a row number")
              .Doc("integer, 0 to 1000000; default the row on screen", "the row"),
          ArrayMember("slope", NumberMember("slope"))
              .Items(3, 3)
              .RefusedAs("slope is not a list of three numbers")
              .Doc("array of three numbers, each 0 to 100; default 1, 1, 1", "red, green and blue slope"),
          ArrayMember("offset", NumberMember("offset"))
              .Items(3, 3)
              .RefusedAs("offset is not a list of three numbers")
              .Doc("array of three numbers, each -100 to 100; default 0, 0, 0", "red, green and blue offset"),
          ArrayMember("power", NumberMember("power"))
              .Items(3, 3)
              .RefusedAs("power is not a list of three numbers")
              .Doc("array of three numbers, each above 0 and at most 100; default 1, 1, 1",
                   "red, green and blue power"),
          NumberMember("saturation")
              .RefusedAs("saturation is not a number")
              .Doc("number, 0 to 100; default 1", "the saturation"),
          TextMember("file")
              .RefusedAs("file is not a path")
              .Doc("text, an absolute path of at most 4096 bytes", "a CDL file to read"),
          TextMember("id")
              .RefusedAs("id is not a string")
              .Doc("text of at most 128 bytes, with values or a file", "the CDL's id"),
          FlagMember("clear")
              .RefusedAs("clear is not true")
              .Doc("true", "removes the row's CDL; takes no other member"),
          FlagMember("on")
              .RefusedAs("on is not true or false")
              .Doc("true or false; default true", "the CDL applied or not")},
         {"cdl", "row"},
         {"Gives a row a CDL grade from values or a file, clears it, or switches it on or off: the values, \"file\" "
          "or \"clear\", one of them, or \"on\" alone. Values apply at once and the row's CDL is answered; a file is "
          "read in the background, answered with \"pending\" and followed by a \"cdl-loaded\" event. Answers "
          "\"no such row\", \"the row has no CDL\" (\"on\" alone), \"file must be an absolute path\", \"busy: files "
          "are still being read\" or the first member refused when it cannot.",
          R"({"cmd":"set-cdl","row":0,"slope":[1.25,1.0,0.75]})",
          R"({"cdl":{"offset":[0.0,0.0,0.0],"power":[1.0,1.0,1.0],"saturation":1.0,"slope":[1.25,1.0,0.75],"source":"pipeline"},"cmd":"set-cdl","row":0,"status":"ok"})"}},
        WithColourSpaceError(
            {"set-colorspace",
             HandleColorSpaceIpc,
             {TextMember("value")
                  .Required()
                  .RefusedAs("value must be a color space name (a string)")
                  .Doc("text, required: \"Auto\", \"Linear\", \"ACEScg\", \"sRGB\", \"ACES2065-1\", \"AP0\", "
                       "\"AdobeRGB\", "
                       "\"ProPhoto\", \"Rec709\", \"LinearsRGB\", \"LogC3\", \"LogC4\" or a colour space of the "
                       "configuration",
                       "the space")},
             {},
             {"Sets the input colour space of the shot on screen: a built-in space, one of the OCIO configuration in "
              "use, or \"Auto\" to let the file decide again.",
              R"({"cmd":"set-colorspace","value":"Rec709"})", R"({"status":"ok","cmd":"set-colorspace"})"}}),
        {"set-ocio-view",
         HandleColorSpaceIpc,
         {TextMember("display")
              .RefusedAs("display is not a string")
              .Doc("text; optional", "a display of the configuration"),
          TextMember("view").RefusedAs("view is not a string").Doc("text; optional", "a view of that display"),
          TextMember("look")
              .RefusedAs("look is not a string")
              .Doc("text; optional, empty for none", "a look of the configuration")},
         {"display", "look", "view"},
         {"Chooses the OCIO display, view and look; a display given alone takes its first view. Refused without an "
          "OCIO configuration.",
          R"j({"cmd":"set-ocio-view","display":"sRGB","view":"ACES 1.0 - SDR Video"})j",
          R"j({"cmd":"set-ocio-view","display":"sRGB","look":"","status":"ok","view":"ACES 1.0 - SDR Video"})j"}},
    };
}
