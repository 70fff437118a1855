/*
 * Turns a clip's float picture into the 8-bit RGBA thumbnail of its row, with the row's colour,
 * pixel aspect and orientation applied. A caller first gets a ThumbnailColourState, from the item
 * itself or from a copy that stands in for one, then hands it with the pixels to
 * GradeThumbnailPixels. That state is ready only when the input space was resolved or set by the
 * user, so ResolveThumbnailInputSpace has to run before an untouched item can be graded.
 */
#include "playlist/thumbnail_grade.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/kinds/media_kinds.h"
#include "model/grade_param_table.h"
#include "model/picture_orientation.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"

namespace {

// Nearest sampling across; rows keep their height.
std::vector<uint8_t> Widened(const std::vector<uint8_t>& bytes, int32_t width, int32_t height, int32_t wide) {
    // Each output column reads the source column at x * width / wide, rounded down: 4 columns
    // widened to 8 read 0,0,1,1,2,2,3,3. The min below keeps float rounding from reading past the
    // end of the row.
    std::vector<uint8_t> out(static_cast<size_t>(wide) * height * 4);
    const float step = static_cast<float>(width) / static_cast<float>(wide);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < wide; ++x) {
            const int32_t sx = std::min(width - 1, static_cast<int32_t>(static_cast<float>(x) * step));
            const size_t from = (static_cast<size_t>(y) * width + sx) * 4;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * wide + x) * 4));
        }
    }
    return out;
}

}  // namespace

ThumbnailGrade ThumbnailGradeOf(bool enabled, const GradingParams& row_grade) {
    ThumbnailGrade out{enabled, row_grade};
    if (!enabled) {
        ResetGradeToNeutral(out.grade);
        out.grade.input_space = row_grade.input_space;
        out.grade.display_space = row_grade.display_space;
    }
    // Set after the branch, so that neither the neutral grade nor a row grade that isolates a
    // channel hides part of the picture.
    out.grade.mask = kMaskAll;
    return out;
}

ThumbnailColourState ThumbnailColourStateOfItem(const PlaylistItem& item) {
    ThumbnailColourState state;
    state.ready = item.input_space_resolved || item.color_space_user_set;
    // A row's grade is always in force in this player: no switch turns it off.
    state.grade = ThumbnailGradeOf(true, item.grading).grade;
    return state;
}

bool ResolveThumbnailInputSpace(PlaylistItem& item) {
    if (item.input_space_resolved) return false;
    // Marked before the user's choice is looked at: the first call returns true even when that
    // choice stands, and later calls return false.
    item.input_space_resolved = true;
    if (item.color_space_user_set) return true;
    const DecodePictureSettings& settings = DecodeSettings();
    const int32_t space = PickByLinearExtension(item.path, settings.default_space_scene_linear.load(),
                                                settings.default_space_display.load());
    // A row left in the default space keeps no grade of its own.
    if (space != item.grading->input_space) item.grading.Edit().input_space = space;
    // Built only when it is written: every row of a loaded playlist passes here.
    if (IsVerboseLogging())
        WriteVerboseLog("[Thumbs] color space resolved: input_space=" + std::to_string(item.grading->input_space) +
                        " " + item.path);
    return true;
}

// Taken by value: the space is resolved on the copy, and the caller's item stays unresolved.
ThumbnailColourState ThumbnailColourStateOfStandIn(PlaylistItem item) {
    ResolveThumbnailInputSpace(item);
    return ThumbnailColourStateOfItem(item);
}

bool GradeThumbnailPixels(std::vector<float> pixels, int32_t& width, int32_t& height,
                          const ThumbnailColourState& colour, const PlaylistItem& item, const ColorTwinPtr& twin,
                          std::vector<uint8_t>& out) {
    if (!colour.ready) {
        WriteVerboseLog("[Thumbs] held back: color space not resolved for " +
                        (item.path.empty() ? std::string("<a producer with no clip path>") : item.path));
        return false;
    }
    if (!AcceptKeptPixels("grade", pixels, width, height)) return false;
    ThumbnailColour road;
    road.twin = twin;
    road.grade = colour.grade;
    if (CdlValues::HasEffect(item.cdl)) road.cdl = item.cdl->values;
    road.fast_cdl = true;
    std::vector<uint8_t> bytes = ApplyThumbnailColour(std::move(pixels), width, height, road);
    if (bytes.empty()) return false;
    // The pixel aspect widens the stored picture; the row's turns and flips then stand it as the viewer does.
    const float factor = PixelAspectOfIndex(item.par_idx, item.custom_par);
    // A factor of 2 makes 1920 columns 3840, and 0.5 makes them 960. A result below 1 is ignored
    // and the width stays.
    const int32_t wide = factor == 1.0f ? width : static_cast<int32_t>(std::round(static_cast<float>(width) * factor));
    if (wide >= 1 && wide != width) {
        bytes = Widened(bytes, width, height, wide);
        width = wide;
    }
    // Comes after the widening, because the pixel aspect belongs to the stored width, which a
    // quarter turn makes the height.
    OrientPicture(bytes, width, height, 4, OrientationOfRow(item));
    out = std::move(bytes);
    return true;
}
