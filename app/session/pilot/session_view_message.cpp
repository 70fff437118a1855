/*
 * Turns the pilot's view into a "viewport" message, reads such a message back, and fits the view
 * to a local display. Writer and reader get their grade key names from the same function, so the
 * two stay matched. The reader expects bad input from peers: a missing or mistyped field falls
 * back to a default, and values with a fixed range are clamped or replaced. SetNormalisedPan
 * stores the pan as a share of the displayed picture, and PilotFramingLocal turns that share back
 * into local pixels, so windows of different sizes show the same part.
 */
#include "app/session/pilot/session_view_message.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/cdl_values_json.h"
#include "model/grade_param_table.h"
#include "model/json_members.h"

namespace {

using nlohmann::json;

// Zoom limits shared by the reader and PilotFramingLocal. The lower one is above zero, so a zoom
// of 0 from a peer becomes 0.01.
constexpr float kMinZoom = 0.01f;
constexpr float kMaxZoom = 100.0f;

// The wire name of a grade parameter of track A; empty for the offsets,
// which travel as one list.
std::string WireKey(int32_t id) {
    switch (id) {
        case kParamWbTemp: return "white_balance_temp_a";
        case kParamWbTint: return "white_balance_tint_a";
        case kParamGainR: return "rgb_r_a";
        case kParamGainG: return "rgb_g_a";
        case kParamGainB: return "rgb_b_a";
        case kParamOffsetR:
        case kParamOffsetG:
        case kParamOffsetB: return {};
        default: return std::string(GradeParamTable()[static_cast<std::size_t>(id)].key) + "_a";
    }
}

// The range is checked as a double, before narrowing: 1e39 is a finite double but too large for a
// float, so it gives the fallback. A value such as 1e30 passes and is left to the caller to limit.
float FloatOr(const json& message, const char* key, float fallback) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(value);
}

// Accepts any JSON number and cuts off the fraction, so 3.9 gives 3. The range check comes first
// because converting an out-of-range double to an integer is undefined; 2147483648 gives the
// fallback.
int32_t IntOr(const json& message, const char* key, int32_t fallback) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_number()) return fallback;
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0) return fallback;
    return static_cast<int32_t>(value);
}

// Only a JSON true or false counts; a 1 or the text "true" gives the fallback.
bool BoolOr(const json& message, const char* key, bool fallback) {
    const auto it = message.find(key);
    return it != message.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Texts from a peer are made well-formed before they are shown or logged.
std::string TextOr(const json& message, const char* key) { return SanitizeUtf8(JsonStringOr(message, key)); }

// A track's CDL: off with identity values when absent or not an object; an
// object outside the CDL ranges is off too, and the reason is kept.
void ReadViewSideGrade(const json& message, const char* key, bool& on, CdlValues& values, std::string& refusal) {
    on = false;
    values = CdlValues{};
    refusal.clear();
    const auto it = message.find(key);
    if (it == message.end() || !it->is_object()) return;
    // Parsed into a separate object, so a CDL refused halfway leaves the identity values in place
    // and not a mixture.
    CdlValues read;
    refusal = CdlValuesFromJson(*it, read);
    on = refusal.empty();
    if (on) values = read;
}

void ReadColourState(const json& message, PilotView& view) {
    const std::string ab_view = TextOr(message, "ab_view");
    // An unknown word keeps the view's default and is not stored, so later code meets only these
    // three or the default.
    if (ab_view == "a" || ab_view == "b" || ab_view == "wipe") view.ab_view = ab_view;
    view.video_path_b = TextOr(message, "video_path_b");
    view.sequence_first_path_b = TextOr(message, "sequence_first_path_b");
    ReadViewSideGrade(message, "cdl_a", view.cdl_a_present, view.cdl_a, view.cdl_a_error);
    ReadViewSideGrade(message, "cdl_b", view.cdl_b_present, view.cdl_b, view.cdl_b_error);
    view.ocio_config_id = TextOr(message, "ocio_config_id");
    view.input_space_name_a = TextOr(message, "input_space_name_a");
    view.input_space_name_b = TextOr(message, "input_space_name_b");
    view.ocio_display = TextOr(message, "ocio_display");
    view.ocio_view = TextOr(message, "ocio_view");
    view.ocio_look = TextOr(message, "ocio_look");
}

// The values matter only while the CDL is on: two tracks with it off are equal whatever values
// they hold.
bool SameCdl(bool on, const CdlValues& values, bool other_on, const CdlValues& other_values) {
    return on == other_on && (!on || values == other_values);
}

}  // namespace

// The normalised pan and the CDL refusal texts take no part, so views that differ only in those
// count as equal. A new field that should mark the view as changed must be added here by hand.
bool PilotView::operator==(const PilotView& other) const {
    return view.fit == other.view.fit && view.zoom == other.view.zoom && view.pan_x == other.view.pan_x &&
           view.pan_y == other.view.pan_y && flip_h == other.flip_h && flip_v == other.flip_v &&
           ab_mode == other.ab_mode && ab_swipe == other.ab_swipe && ab_angle == other.ab_angle &&
           edit_target == other.edit_target && layer_a == other.layer_a && grade_a == other.grade_a &&
           ab_view == other.ab_view && video_path_b == other.video_path_b &&
           sequence_first_path_b == other.sequence_first_path_b &&
           SameCdl(cdl_a_present, cdl_a, other.cdl_a_present, other.cdl_a) &&
           SameCdl(cdl_b_present, cdl_b, other.cdl_b_present, other.cdl_b) && ocio_config_id == other.ocio_config_id &&
           input_space_name_a == other.input_space_name_a && input_space_name_b == other.input_space_name_b &&
           ocio_display == other.ocio_display && ocio_view == other.ocio_view && ocio_look == other.ocio_look;
}

json WriteViewStateMessage(const PilotView& view, const std::string& session_id, const std::string& sender_id,
                           double timestamp) {
    json message{{"type", "viewport"},
                 {"session_id", session_id},
                 {"sender_id", sender_id},
                 {"timestamp", timestamp},
                 {"zoom", view.view.zoom},
                 {"pan_x", view.view.pan_x},
                 {"pan_y", view.view.pan_y},
                 {"fit_mode", view.view.fit},
                 {"has_normalised_pan", view.has_normalised_pan},
                 {"pan_nx", view.pan_nx},
                 {"pan_ny", view.pan_ny},
                 {"flip_h", view.flip_h},
                 {"flip_v", view.flip_v},
                 {"ab_mode", view.ab_mode},
                 {"ab_swipe", view.ab_swipe},
                 {"ab_angle", view.ab_angle},
                 {"edit_target", view.edit_target},
                 {"active_layer_idx", view.layer_a},
                 {"mask_a", view.grade_a.mask}};
    for (int32_t id = 0; id < kGradeParamCount; ++id) {
        // The offsets have an empty key and are skipped here; they follow below as the one list
        // "offset_a", in the order red, green, blue.
        const std::string key = WireKey(id);
        if (!key.empty()) message[key] = view.grade_a.ValueAt(id);
    }
    message["offset_a"] = {view.grade_a.offset[0], view.grade_a.offset[1], view.grade_a.offset[2]};
    return message;
}

// Anything but a JSON object gives a default view. Fields are read independently, so one bad value
// does not cost the others.
PilotView ReadViewStateMessage(const json& message) {
    PilotView view;
    if (!message.is_object()) return view;
    view.view.zoom = std::clamp(FloatOr(message, "zoom", 1.0f), kMinZoom, kMaxZoom);
    view.view.pan_x = FloatOr(message, "pan_x", 0.0f);
    view.view.pan_y = FloatOr(message, "pan_y", 0.0f);
    view.view.fit = BoolOr(message, "fit_mode", true);
    view.has_normalised_pan = BoolOr(message, "has_normalised_pan", false);
    view.pan_nx = FloatOr(message, "pan_nx", 0.0f);
    view.pan_ny = FloatOr(message, "pan_ny", 0.0f);
    view.flip_h = BoolOr(message, "flip_h", false);
    view.flip_v = BoolOr(message, "flip_v", false);
    view.ab_mode = BoolOr(message, "ab_mode", false);
    view.ab_swipe = std::clamp(FloatOr(message, "ab_swipe", 0.5f), 0.0f, 1.0f);
    view.ab_angle = FloatOr(message, "ab_angle", 90.0f);
    // Only 1 selects the second target; any other number, such as 2 or -1, means 0.
    view.edit_target = IntOr(message, "edit_target", 0) == 1 ? 1 : 0;
    view.layer_a = std::max(0, IntOr(message, "active_layer_idx", 0));
    const int32_t mask = IntOr(message, "mask_a", kMaskAll);
    // Masks outside 0 to 5 become kMaskAll, so a 7 from a peer is never stored.
    view.grade_a.mask = mask >= 0 && mask <= 5 ? mask : kMaskAll;
    // Every grade value goes through its parameter's range: a gamma of 0 or an
    // exposure of 1e30 from a peer never reaches the picture.
    for (int32_t id = 0; id < kGradeParamCount; ++id) {
        const std::string key = WireKey(id);
        if (!key.empty()) view.grade_a.SetValueAt(id, FloatOr(message, key.c_str(), DefaultGradeParamValue(id)));
    }
    // A list of any other length is ignored as a whole. Within a list of three, a bad element
    // leaves only its own channel at the default: [0.1, null, 0.2] sets red and blue. The ids of
    // the three offsets must stay consecutive for kParamOffsetR + k to hold.
    if (const auto offset = message.find("offset_a");
        offset != message.end() && offset->is_array() && offset->size() == 3) {
        for (int32_t k = 0; k < 3; ++k) {
            const json& element = (*offset)[static_cast<std::size_t>(k)];
            if (element.is_number() && std::isfinite(element.get<double>()))
                view.grade_a.SetValueAt(kParamOffsetR + k, static_cast<float>(element.get<double>()));
        }
    }
    ReadColourState(message, view);
    return view;
}

// Needs the displayed size that belongs to the view's current zoom. A pan of 96 on a picture shown
// 1920 wide gives 0.05. If either side is zero or negative, both shares are 0 and the flag is off,
// which avoids a division by zero and tells the receiver to use the plain pan.
void SetNormalisedPan(PilotView& view, float displayed_width, float displayed_height) {
    view.has_normalised_pan = displayed_width > 0.0f && displayed_height > 0.0f;
    view.pan_nx = view.has_normalised_pan ? view.view.pan_x / displayed_width : 0.0f;
    view.pan_ny = view.has_normalised_pan ? view.view.pan_y / displayed_height : 0.0f;
}

// The local displayed size must be the one at local_zoom, because the pan is rescaled from that
// zoom to the pilot's.
ViewState PilotFramingLocal(const PilotView& pilot, float local_zoom, float local_displayed_width,
                            float local_displayed_height) {
    ViewState framing;
    framing.fit = pilot.view.fit;
    framing.zoom = std::clamp(pilot.view.zoom, kMinZoom, kMaxZoom);
    if (framing.fit) return framing;  // pan is ignored while fitted
    if (pilot.has_normalised_pan && local_zoom > 0.0f) {
        // Scales the local picture to the size it will have at the pilot's zoom. With pilot zoom
        // 2, local zoom 0.5 and a displayed width of 960, the ratio is 4 and the new width 3840,
        // so a share of 0.05 becomes a pan of 192.
        const float ratio = framing.zoom / local_zoom;
        framing.pan_x = pilot.pan_nx * ratio * local_displayed_width;
        framing.pan_y = pilot.pan_ny * ratio * local_displayed_height;
    } else {
        // Without a share, or with no usable local zoom to divide by, the pilot's pixel pan is
        // taken unchanged, which matches the pilot's framing only if both pictures are displayed
        // at the same size.
        framing.pan_x = pilot.view.pan_x;
        framing.pan_y = pilot.view.pan_y;
    }
    return framing;
}
