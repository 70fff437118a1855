/*
 * Two commands, one for white balance and one for offset, share a handler that parses by the
 * command's name and then writes into the live grade of track A or B. The request carries a flag
 * for each setting, so what was not sent stays as it was. Numbers beyond the limits are pulled to
 * -1 or 1 rather than refused.
 */
#include "app/automation/colour/white_balance_command.h"

#include <algorithm>
#include <optional>

#include "app/commands/command_dispatch.h"
#include "playback/playlist_rows/playlist_access.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

// Clamps before narrowing, so a double too large for a float is already within the limits when it
// is cast; 1.5 becomes 1.
float ClampUnit(double value) { return static_cast<float>(std::clamp(value, -1.0, 1.0)); }

bool ParseWhiteBalance(const CommandArgs& args, WhiteBalanceOffsetRequest& out, std::string& refusal) {
    // The pointers let one loop fill both pairs of fields. A missing number clears its flag and
    // leaves its value alone, and the flags then decide whether anything was given at all.
    for (const auto& [key, given, value] :
         {std::tuple{"temp", &out.temp_given, &out.temp}, std::tuple{"tint", &out.tint_given, &out.tint}}) {
        const std::optional<double> number = args.Number(key);
        *given = number.has_value();
        if (number) *value = ClampUnit(*number);
    }
    if (out.temp_given || out.tint_given) return true;
    refusal = "give temp, tint or both (numbers, -1 to 1)";
    return false;
}

// The entry has checked the three numbers; only their absence is left.
bool ParseOffset(const CommandArgs& args, WhiteBalanceOffsetRequest& out, std::string& refusal) {
    const json* value = args.Value("value");
    if (value == nullptr) {
        refusal = "value must be [r, g, b], three numbers";
        return false;
    }
    for (size_t i = 0; i < 3; ++i) out.offset[i] = ClampUnit((*value)[i].get<double>());
    out.offset_given = true;
    return true;
}

// Writes what was given into the track's live grade and answers with the
// three values read back.
std::string ApplyWhiteBalanceOrOffset(const std::string& command, const WhiteBalanceOffsetRequest& request) {
    ViewerDrawState& viewer = MainViewerDrawState();
    GradingParams& grade = request.track == 1 ? viewer.grade_b : viewer.grade_a;
    if (request.temp_given) grade.white_balance_temp = request.temp;
    if (request.tint_given) grade.white_balance_tint = request.tint;
    if (request.offset_given) grade.offset = request.offset;
    // Track A alone is marked after a write; B's grade is changed without a mark.
    if (request.track == 0) MarkTrackAGradeEdited();
    // The values not sent are answered too: with temp 0.25 and tint -0.5 already set, a
    // "set-offset" of [0.125, 0, -0.125] answers those two beside the new offset.
    return CommandOk(command, {{"track", request.track == 1 ? "B" : "A"},
                               {"temp", grade.white_balance_temp},
                               {"tint", grade.white_balance_tint},
                               {"offset", {grade.offset[0], grade.offset[1], grade.offset[2]}}});
}

std::string IpcSetWhiteBalanceOrOffset(IpcRequest& request, const CommandContext&) {
    const std::string& command = request.Command();
    WhiteBalanceOffsetRequest parsed;
    std::string refusal;
    if (!ParseWhiteBalanceOrOffset(command, request.Args(), parsed, refusal)) return CommandRefusal(command, refusal);
    return ApplyWhiteBalanceOrOffset(command, parsed);
}

}  // namespace

bool ParseWhiteBalanceOrOffset(const std::string& command, const CommandArgs& args, WhiteBalanceOffsetRequest& out,
                               std::string& refusal) {
    // Starts from a blank request, so flags left in a reused one cannot make the apply step write
    // values that were not sent.
    out = WhiteBalanceOffsetRequest{};
    out.track = static_cast<int32_t>(args.Whole("track").value_or(0));
    if (command == "set-white-balance") return ParseWhiteBalance(args, out, refusal);
    if (command == "set-offset") return ParseOffset(args, out, refusal);
    refusal = "not a white balance or offset command";
    return false;
}

// Both entries name the same handler, so a command's name here must match the one
// ParseWhiteBalanceOrOffset compares with; any other name ends in its last refusal.
std::vector<CommandEntry> WhiteBalanceCommands() {
    return {
        {"set-white-balance",
         IpcSetWhiteBalanceOrOffset,
         {NumberMember("temp").RefusedAs("temp must be a number").Doc("number; held to -1 to 1", "the temperature"),
          NumberMember("tint")
              .RefusedAs("tint must be a number")
              .Doc("number; held to -1 to 1", "the tint; one of the two is required"),
          TrackMember("track").Doc(kTrackMemberRange, "the track")},
         {"offset", "temp", "tint", "track"},
         {"Sets the white balance of a track's grade and answers its temperature, tint and offset as they now are.",
          R"({"cmd":"set-white-balance","temp":0.25,"tint":-0.5})",
          R"({"cmd":"set-white-balance","offset":[0.0,0.0,0.0],"status":"ok","temp":0.25,"tint":-0.5,"track":"A"})"}},
        {"set-offset",
         IpcSetWhiteBalanceOrOffset,
         {ArrayMember("value", NumberMember("value"))
              .Items(3, 3)
              .RefusedAs("value must be [r, g, b], three numbers")
              .Doc("array of three numbers, each held to -1 to 1, required", "red, green and blue offset"),
          TrackMember("track").Doc(kTrackMemberRange, "the track")},
         {"offset", "temp", "tint", "track"},
         {"Sets the offset of a track's grade and answers its temperature, tint and offset as they now are.",
          R"({"cmd":"set-offset","value":[0.125,0,-0.125]})",
          R"({"cmd":"set-offset","offset":[0.125,0.0,-0.125],"status":"ok","temp":0.25,"tint":-0.5,"track":"A"})"}},
    };
}
