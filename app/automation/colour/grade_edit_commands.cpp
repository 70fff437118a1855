/*
 * Scripts change one curve or one hue range of a track's live grade here. Each handler first reads
 * the whole request into a small struct, and a refusal returns before the grade is touched, so a
 * bad request changes nothing. An accepted request is written straight into the viewer's grade for
 * track A or B, and an edit of track A is also marked as edited. The answer is then built from the
 * grade itself, so it shows what was stored and not what was sent.
 */
#include "app/automation/colour/grade_edit_commands.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/view_segments.h"
#include "colour/grade_curve_edits.h"
#include "colour/grade_hue_ranges.h"
#include "colour/grade_json.h"
#include "foundation/json_text.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

// The reference is to the viewer's own grade, not a copy, so a write through it changes the live
// grade. Any number but 1 gives track A.
GradingParams& TrackGrade(int32_t track) {
    ViewerDrawState& draw = MainViewerDrawState();
    return track == 1 ? draw.grade_b : draw.grade_a;
}

const char* TrackName(int32_t track) { return track == 1 ? "B" : "A"; }

// The curve named by "channel", or -1.
int32_t CurveChannelOf(const CommandArgs& args) {
    const std::string c = args.Text("channel").value_or("");
    if (c == "master" || c == "rgb" || c == "RGB") return kCurveMaster;
    if (c == "r" || c == "R") return kCurveRed;
    if (c == "g" || c == "G") return kCurveGreen;
    if (c == "b" || c == "B") return kCurveBlue;
    return -1;
}

struct SetCurveRequest {
    int32_t track = 0;
    int32_t channel = -1;
    bool reset = false;
    GradeCurve curve;  // the new curve unless reset
};

// Channel, then the points and how they go with a reset (the entry checked
// each member, a null track or points read as absent); the first refusal,
// else empty.
std::string ParseSetCurveRequest(const CommandArgs& args, SetCurveRequest& out) {
    out.track = GradeTrackOf(args);
    out.channel = CurveChannelOf(args);
    if (out.channel < 0) return "'channel' must be master, r, g or b";
    out.reset = args.Flag("reset").value_or(false);
    const json* points = args.Value("points");
    const bool points_given = points != nullptr;
    // 'reset': false counts as no reset: it may stand beside points, and alone it ends in the
    // refusal that asks for one of the two.
    if (out.reset && points_given) return "give 'points' or 'reset', not both";
    // The entry has settled the shape, 2 to 16 pairs of numbers; the values are left to this
    // reader, and its refusal repeats the entry's wording.
    if (points_given && !ReadCurvePointsJson(*points, out.curve))
        return "'points' must be 2 to 16 [x, y] pairs in 0..1, from x = 0 to x = 1";
    if (!points_given && !out.reset) return "'points' ([[x, y], ...], ACEScct 0..1) or 'reset': true is needed";
    return {};
}

std::string HandleSetCurveIpc(IpcRequest& request, const CommandContext&) {
    static constexpr const char* kCmd = "set-curve";
    SetCurveRequest asked;
    if (std::string refusal = ParseSetCurveRequest(request.Args(), asked); !refusal.empty())
        return CommandRefusal(kCmd, refusal);
    GradingParams& grade = TrackGrade(asked.track);
    // The channel number indexes both the grade's curves and kChannelNames below, so the kCurve
    // constants must keep the order master, red, green, blue.
    GradeCurve& target = grade.curves.channels[static_cast<size_t>(asked.channel)];
    if (asked.reset) ResetCurve(target);
    else
        target = asked.curve;
    if (asked.track == 0) MarkTrackAGradeEdited();
    static constexpr const char* kChannelNames[4] = {"master", "r", "g", "b"};
    // The answer is taken from the grade after the write and covers its curves by channel, not
    // just the changed one. Stored as a float, a point sent as 0.6 comes back as
    // 0.6000000238418579.
    return CommandOk(kCmd, {{"track", TrackName(asked.track)},
                            {"channel", kChannelNames[asked.channel]},
                            {"curves", CurvesToJsonByChannel(grade.curves)}});
}

struct HueRangeRequest {
    int32_t track = 0;
    int32_t range = 0;  // 0..5, -1 global, -2 all
    bool reset = false;
    // An empty value means "leave that setting as it is", which differs from a given 0. The places
    // follow kKeys and kLimits in the parser.
    std::array<std::optional<double>, 3> values;  // hue, saturation, lightness
};

// Tries each number from -2 up against its name, so "all" and "global" are found by the same loop
// as the colours. An absent or unknown name gives -3, because -1 and -2 are taken.
int32_t HueRangeIndexOf(const CommandArgs& args) {
    const std::optional<std::string> name = args.Text("range");
    if (!name) return -3;
    for (int32_t i = -2; i < HueRanges::kRangeCount; ++i)
        if (HueRangeName(i) == *name) return i;
    return -3;
}

// Range, then the values' ranges and how they go together (the entry
// checked each member's kind); the first refusal, else empty.
std::string ParseSetHueRangeRequest(const CommandArgs& args, HueRangeRequest& out) {
    out.track = GradeTrackOf(args);
    out.range = HueRangeIndexOf(args);
    if (out.range < -2) return "'range' must be reds, yellows, greens, cyans, blues, magentas, global or all";
    out.reset = args.Flag("reset").value_or(false);
    static constexpr const char* kKeys[3] = {"hue", "saturation", "lightness"};
    static constexpr double kLimits[3][2] = {{-180.0, 180.0}, {0.0, 2.0}, {-1.0, 1.0}};
    bool any = false;
    for (size_t k = 0; k < 3; ++k) {
        const std::optional<double> given = args.Number(kKeys[k]);
        if (!given) continue;
        const double x = *given;
        // Written as a negated in-range test so that a NaN, which fails both comparisons, is
        // refused too. A hue of 181 gives "'hue' must be a number from -180 to 180".
        if (!(x >= kLimits[k][0] && x <= kLimits[k][1])) {
            char text[96];
            std::snprintf(text, sizeof(text), "'%s' must be a number from %g to %g", kKeys[k], kLimits[k][0],
                          kLimits[k][1]);
            return text;
        }
        out.values[k] = x;
        any = true;
    }
    // These four checks settle what the apply step may assume. "global" with lightness 0.2 passes;
    // add hue 10 and it is refused. What passes without a reset is one of the six ranges with at
    // least one value, or "global" with its lightness present.
    if (out.reset && any) return "give 'reset' or values, not both";
    if (!out.reset && !any) return "give 'hue', 'saturation' or 'lightness', or 'reset': true";
    if (out.range == -2 && !out.reset) return "'all' goes with 'reset' only";
    if (out.range == -1 && (out.values[0] || out.values[1]))
        return "'global' has the lightness only: the global hue and saturation are the grade's own";
    return {};
}

// Relies on the parser and checks nothing again: "all" without a reset would index outside the
// array, and "global" without a lightness would read an empty value.
void ApplyHueRangeRequest(const HueRangeRequest& asked, HueRanges& ranges) {
    if (asked.reset) {
        // A fresh HueRanges takes the global lightness back as well, since it is a member of the
        // same struct.
        if (asked.range == -2) ranges = HueRanges{};
        else if (asked.range == -1)
            ranges.lightness = 0.0f;
        else
            ranges.ranges[static_cast<size_t>(asked.range)] = HueRange{};
        return;
    }
    if (asked.range == -1) {
        ranges.lightness = ClampRangeLightness(static_cast<float>(*asked.values[2]));
        return;
    }
    // The number is 0 to 5 here. A saturation of 1.2 sent alone changes that range's saturation
    // and leaves its hue and lightness.
    HueRange& range = ranges.ranges[static_cast<size_t>(asked.range)];
    if (asked.values[0]) range.hue = ClampRangeHue(static_cast<float>(*asked.values[0]));
    if (asked.values[1]) range.saturation = ClampRangeSaturation(static_cast<float>(*asked.values[1]));
    if (asked.values[2]) range.lightness = ClampRangeLightness(static_cast<float>(*asked.values[2]));
}

std::string HandleSetHueRangeIpc(IpcRequest& request, const CommandContext&) {
    static constexpr const char* kCmd = "set-hue-range";
    HueRangeRequest asked;
    if (std::string refusal = ParseSetHueRangeRequest(request.Args(), asked); !refusal.empty())
        return CommandRefusal(kCmd, refusal);
    GradingParams& grade = TrackGrade(asked.track);
    ApplyHueRangeRequest(asked, grade.ranges);
    if (asked.track == 0) MarkTrackAGradeEdited();
    return CommandOk(kCmd, {{"track", TrackName(asked.track)},
                            {"range", HueRangeName(asked.range)},
                            {"hue_ranges", HueRangesToStateJson(grade.ranges)}});
}

}  // namespace

int32_t GradeTrackOf(const CommandArgs& args) { return static_cast<int32_t>(args.Whole("track").value_or(0)); }

// The limits and refusal texts stand both here and in the parsers, so a change has to be made in
// each place; hue's 180, for one, is in kLimits, RefusedAs and Doc. The list of names after the
// members matches the keys the handler puts in its answer.
std::vector<CommandEntry> GradeEditCommands() {
    return {
        {"set-curve",
         HandleSetCurveIpc,
         {TextMember("channel")
              .RefusedAs("'channel' must be master, r, g or b")
              .Doc("\"master\" (\"rgb\"), \"r\", \"g\" or \"b\", required", "the curve"),
          ArrayMember("points", ArrayMember("point", NumberMember("x")).Items(2, 2))
              .Items(2, 16)
              .RefusedAs("'points' must be 2 to 16 [x, y] pairs in 0..1, from x = 0 to x = 1")
              .Doc("array of 2 to 16 [x, y] pairs in 0 to 1 (ACEScct), from x 0 to x 1; or \"reset\"",
                   "the curve's points"),
          FlagMember("reset")
              .RefusedAs("'reset' must be true or false")
              .Doc("true; or \"points\"", "back to the straight line"),
          TrackMember("track").Doc(kTrackMemberRange, "the track")},
         {"channel", "curves", "track"},
         {"Replaces or resets one curve of a track's grade.",
          R"j({"cmd":"set-curve","channel":"master","points":[[0,0],[0.5,0.6],[1,1]]})j",
          R"j({"channel":"master","cmd":"set-curve","curves":{"b":[[0.0,0.0],[1.0,1.0]],"g":[[0.0,0.0],[1.0,1.0]],"master":[[0.0,0.0],[0.5,0.6000000238418579],[1.0,1.0]],"r":[[0.0,0.0],[1.0,1.0]]},"status":"ok","track":"A"})j"}},
        {"set-hue-range",
         HandleSetHueRangeIpc,
         {TextMember("range")
              .RefusedAs("'range' must be reds, yellows, greens, cyans, blues, magentas, global or all")
              .Doc("\"reds\", \"yellows\", \"greens\", \"cyans\", \"blues\", \"magentas\", \"global\" or \"all\", "
                   "required",
                   "the range"),
          NumberMember("hue")
              .RefusedAs("'hue' must be a number from -180 to 180")
              .Doc("number, -180 to 180", "degrees"),
          NumberMember("saturation")
              .RefusedAs("'saturation' must be a number from 0 to 2")
              .Doc("number, 0 to 2", "the saturation factor"),
          NumberMember("lightness")
              .RefusedAs("'lightness' must be a number from -1 to 1")
              .Doc("number, -1 to 1", "the lightness; one of the three, or \"reset\", is required"),
          FlagMember("reset").RefusedAs("'reset' must be true or false").Doc("true", "the range back to neutral"),
          TrackMember("track").Doc(kTrackMemberRange, "the track")},
         {"hue_ranges", "range", "track"},
         {"Changes or resets one hue range of a track's grade; \"global\" has only a lightness and \"all\" only "
          "resets.",
          R"j({"cmd":"set-hue-range","range":"reds","saturation":1.2})j",
          R"j({"cmd":"set-hue-range","hue_ranges":{"blues":{"hue":0.0,"lightness":0.0,"saturation":1.0},...,"reds":{"hue":0.0,"lightness":0.0,"saturation":1.2000000476837158},...},"range":"reds","status":"ok","track":"A"})j"}},
    };
}
