#include "viewer/small_display_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/builtin_colour_spaces.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "playback/ab_compare_state.h"
#include "ui/command_triggers.h"
#include "ui/keyboard_layout.h"
#include "viewer/clean_utf8.h"

namespace {

constexpr size_t kAttachmentNameBytes = 128;

std::string CutAtCharacter(std::string text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t cut = max_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

const char* AttachmentExtension(int32_t kind) {
    switch (kind) {
        case 1: return ".png";
        case 2: return ".jpg";
        case 3: return ".webp";
        case 4: return ".exr";
        case 5: return ".tif";
        default: return "";
    }
}

}  // namespace

int32_t DisplayFrameNumber(const RowFrameNumbering& numbering, int32_t index) {
    const int64_t number = static_cast<int64_t>(RowFrameNumbering::FirstFrameNumber(numbering)) + index;
    return static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool FrameIndexOfNumber(const RowFrameNumbering& numbering, int64_t number, int32_t frame_count, int32_t& index) {
    const int64_t first = RowFrameNumbering::FirstFrameNumber(numbering);
    // Numbers far outside any clip must not wrap into it.
    if (number < std::numeric_limits<int64_t>::min() / 2 || number > std::numeric_limits<int64_t>::max() / 2) {
        return false;
    }
    const int64_t candidate = number - first;
    if (candidate < 0 || candidate >= frame_count) return false;
    index = static_cast<int32_t>(candidate);
    return true;
}

const char* ChannelShortName(int32_t channel) {
    switch (channel) {
        case 1: return "R";
        case 2: return "G";
        case 3: return "B";
        case 4: return "A";
        case 5: return "L";
        default: return "RGBA";
    }
}

std::string AbChannelLabel(int32_t channel_a, int32_t channel_b) {
    if (channel_a == channel_b) return {};
    return std::string("A: ") + ChannelShortName(channel_a) + " | B: " + ChannelShortName(channel_b);
}

int32_t DifferenceToggleCommand(const AbCompareState& state) {
    const bool plain_difference_shown =
        state.ab_mode && state.view == AbView::Wipe && state.difference && !state.true_difference;
    return plain_difference_shown ? kCommandWipeView : kCommandDifferenceView;
}

bool WipeSplitsTopBottom(float angle_degrees) {
    const double radians = static_cast<double>(angle_degrees) * 3.14159265358979323846 / 180.0;
    return std::fabs(std::cos(radians)) < std::fabs(std::sin(radians));
}

float AbLabelFontScale(bool single_track_view) { return single_track_view ? 1.6f : 1.25f; }

bool AbLabelsAreObstacles(int32_t label_setting) { return label_setting != 2; }

bool TrackBChipShown(bool compare_on, bool track_b_has_media, float row_height_less_margin, float font_size) {
    return compare_on && track_b_has_media && row_height_less_margin >= font_size;
}

bool RateDiffers(double edit_rate, double entry_rate) {
    return edit_rate > 0.0 && entry_rate > 0.0 && std::fabs(edit_rate - entry_rate) >= 0.001;
}

int32_t OtherOfTwo(int32_t value) { return value == 0 ? 1 : 0; }

float PointSegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length_squared = dx * dx + dy * dy;
    float t = length_squared > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::string LutSwitchTooltip(bool lut_loaded) {
    std::string text =
        "The display transform: the 3D LUT (.cube) applied last, after the display space.\n"
        "Off: the picture without the LUT, to compare with it. The grade and the input and\n"
        "display spaces apply either way.\n"
        "The same switch as Inspector > Color & Image > Enable 3D LUT.";
    if (!lut_loaded) text += "\nNo LUT loaded: nothing to apply yet (Load .cube LUT in the Inspector).";
    return text;
}

std::string AttachmentImageName(std::string_view path, int32_t kind) {
    std::string name = CutAtCharacter(CleanUtf8(FileNameAfterSeparator(path, true)), kAttachmentNameBytes);
    if (name.empty()) name = std::string("image") + AttachmentExtension(kind);
    return name;
}

bool IsIsoKeyboardLayout(const KeyboardLayout& layout) { return IsIsoLayout(layout); }

const std::vector<const char*>& DisplaySpaceNamesCStr() {
    // DisplaySpaceNames lives for the process, so its pointers stay valid.
    static const std::vector<const char*> names = CStringPointers(DisplaySpaceNames());
    return names;
}
