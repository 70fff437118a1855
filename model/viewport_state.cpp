/*
 * Builds the shared view state from a capture and decides whether two states show a different
 * view. Grades pass between GradingParams and ViewportTrackGrade through two lists of references,
 * TrackFields and GradeFields, so one tuple assignment copies a whole grade in either direction.
 * To compare grades, those of both states are first copied into zeroed GradingParams records and
 * then compared as raw bytes.
 */
#include "model/viewport_state.h"
#include <cmath>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/text.h"
#include "model/ab_compare_values.h"

namespace {

// Grades are compared as raw bytes, which is sound only while GradingParams
// holds nothing but 4-byte scalars without padding: 23 values, four curves of a
// count and 16 points, six hue ranges of three values and one lightness.
constexpr size_t kGradeScalarCount =
    23 + GradeCurves::kCurveCount * (1 + 2 * GradeCurve::kMaxPoints) + HueRanges::kRangeCount * 3 + 1;
static_assert(std::is_trivially_copyable_v<GradingParams>);
// The size only proves that the count is right. A new member must also go into both field lists
// below, or it would stay zero in both copies and a change of it would never be noticed.
static_assert(sizeof(GradingParams) == kGradeScalarCount * 4,
              "GradingParams gained padding or members: review the byte comparison of grades");

// The grade members of one track, in the order of GradeFields.
template <typename Track>
auto TrackFields(Track& t) {
    return std::tie(t.exposure, t.gamma, t.contrast, t.saturation, t.hue, t.input_space, t.display_space, t.rgb_r,
                    t.rgb_g, t.rgb_b, t.brightness, t.in_black, t.in_white, t.in_gamma, t.out_black, t.out_white,
                    t.mask, t.white_balance_temp, t.white_balance_tint, t.offset, t.stages_off, t.curves, t.hue_ranges);
}

// Must name the same members in the same order as TrackFields. The tuples are matched by position,
// so two floats swapped in one list would still compile and exchange their values.
template <typename Grade>
auto GradeFields(Grade& g) {
    return std::tie(g.exposure, g.gamma, g.contrast, g.saturation, g.hue, g.input_space, g.display_space, g.rgb[0],
                    g.rgb[1], g.rgb[2], g.brightness, g.in_black, g.in_white, g.in_gamma, g.out_black, g.out_white,
                    g.mask, g.white_balance_temp, g.white_balance_tint, g.offset, g.stages_off, g.curves, g.ranges);
}

// A NaN differs even from itself. 0.0 and -0.0 are equal here, while the byte comparison of grades
// tells them apart.
bool FloatsDiffer(float a, float b) { return !(a == b) || std::isnan(a) || std::isnan(b); }

bool CdlDiffers(bool present_a, const CdlValues& a, bool present_b, const CdlValues& b) {
    if (present_a != present_b) return true;
    return present_a && !(a == b);
}

}  // namespace

// The base copy takes everything in ViewportCommon at once; the body handles only what needs
// cleaning or is held in another form. With compare off, ab_view is "wipe" whatever compare_view
// holds.
ViewportState::ViewportState(const ViewportCapture& capture)
    : ViewportCommon(capture),
      kind(kViewportStateFromLiveView),
      ab_view(capture.ab_mode ? AbViewName(capture.compare_view) : "wipe") {
    // A text added to ViewportCommon must be added to this list as well, or it is copied without
    // being made well-formed.
    for (std::string* text : {&session_id, &sender_id, &video_path_b, &sequence_first_path_b, &input_space_name_a,
                              &input_space_name_b, &ocio_config_id, &ocio_display, &ocio_view, &ocio_look})
        *text = SanitizeUtf8(*text);
    SetViewportTrackGrade(*this, kViewportTrackA, capture.grade_a);
    SetViewportTrackGrade(*this, kViewportTrackB, capture.grade_b);
}

namespace {

bool GradesDiffer(const ViewportState& a, const ViewportState& b) {
    GradingParams a_of_a, b_of_a, a_of_b, b_of_b;
    CopyViewportGrades(a, a_of_a, b_of_a);
    CopyViewportGrades(b, a_of_b, b_of_b);
    // Bitwise on purpose, as GradeDiffers compares.
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a_of_a, &a_of_b, sizeof(GradingParams)) != 0 ||
           std::memcmp(&b_of_a, &b_of_b, sizeof(GradingParams)) != 0;
    // NOLINTEND(bugprone-suspicious-memory-comparison)
}

}  // namespace

void CopyViewportGrades(const ViewportState& state, GradingParams& grade_a, GradingParams& grade_b) {
    // Padding bytes start at zero too, or equal grades could compare unequal.
    std::memset(static_cast<void*>(&grade_a), 0, sizeof(GradingParams));
    std::memset(static_cast<void*>(&grade_b), 0, sizeof(GradingParams));
    // The tuple holds references, so this writes straight into the record. It must follow the
    // memset, which would otherwise wipe the copied values.
    GradeFields(grade_a) = TrackFields(state.grade_a);
    GradeFields(grade_b) = TrackFields(state.grade_b);
}

// ViewportSendPacer relies on this test, so a member that is not compared here can change without
// causing a send.
bool ViewportStatesDiffer(const ViewportState& s, const ViewportState& o) {
    // Stops at the first difference, cheap view members first.
    if (FloatsDiffer(s.zoom, o.zoom) || FloatsDiffer(s.pan_x, o.pan_x) || FloatsDiffer(s.pan_y, o.pan_y)) {
        return true;
    }
    // The normalised pan values are compared even when both flags are false, unlike CDL values,
    // which are skipped when absent on both sides.
    if (s.has_normalised_pan != o.has_normalised_pan || FloatsDiffer(s.pan_nx, o.pan_nx) ||
        FloatsDiffer(s.pan_ny, o.pan_ny)) {
        return true;
    }
    if (s.fit_mode != o.fit_mode || s.flip_h != o.flip_h || s.flip_v != o.flip_v || s.ab_mode != o.ab_mode) {
        return true;
    }
    if (FloatsDiffer(s.ab_swipe, o.ab_swipe) || FloatsDiffer(s.ab_angle, o.ab_angle) || s.ab_view != o.ab_view ||
        s.edit_target != o.edit_target) {
        return true;
    }
    if (GradesDiffer(s, o)) return true;
    if (s.active_layer_idx != o.active_layer_idx || s.active_layer_idx_b != o.active_layer_idx_b) return true;
    if (s.video_path_b != o.video_path_b || s.sequence_first_path_b != o.sequence_first_path_b) return true;
    if (s.ocio_config_id != o.ocio_config_id || s.input_space_name_a != o.input_space_name_a ||
        s.input_space_name_b != o.input_space_name_b || s.ocio_display != o.ocio_display ||
        s.ocio_view != o.ocio_view || s.ocio_look != o.ocio_look) {
        return true;
    }
    return CdlDiffers(s.cdl_a_present, s.cdl_a, o.cdl_a_present, o.cdl_a) ||
           CdlDiffers(s.cdl_b_present, s.cdl_b, o.cdl_b_present, o.cdl_b);
}

void SetViewportTrackGrade(ViewportState& state, ViewportTrack track, const GradingParams& grade) {
    TrackFields(track == kViewportTrackA ? state.grade_a : state.grade_b) = GradeFields(grade);
}
