#pragma once
// The texts the viewport writes over and around the picture: the picture's
// size line with its proxy note, and when the loading spinner turns. Pure;
// the viewport measures and draws them.
#include <cstdint>
#include <string>

// "1920x1080"; with a proxy scale in (0, 1) " (Proxy 1/2 - Original: 1920x1080)".
// Empty when the shown picture is under 2 pixels either way. `native_*`:
// the movie's own size, 0 when unknown (then the shown size over the scale).
struct InfoLineText {
    std::string text;
    bool proxy = false;
    std::string scale_label;
    int32_t original_width = 0, original_height = 0;
};
InfoLineText PictureSizeText(int32_t width, int32_t height, float proxy_scale, int32_t native_width,
                             int32_t native_height);

// The spinner turns while something is to be shown, the picture was not
// drawn this frame, and a switch or the first picture is awaited, unless a
// held picture is still within its first second.
bool LoadingSpinnerShown(bool something_to_show, bool picture_drawn, bool switching, bool loading, bool hold_quiet);

// With A/B compare on, which tracks hold a locked frame: "[A Locked: 10, B
// Locked: 12]", "[Track A Locked: 10]", "[Track B Locked: 12]"; else "".
std::string FrameLockText(bool compare_on, bool lock_a, int32_t frame_a, bool lock_b, int32_t frame_b);

// The line as the viewer writes it: "960×540" and its dimmer detail
// "(proxy 1/2 · original 1920×1080) [Track A Locked: 10]". Both empty for a
// picture of 1 pixel or less either way.
struct ResolutionLine {
    std::string main, detail;
};
ResolutionLine ResolutionLineText(int32_t width, int32_t height, const InfoLineText& proxy, const std::string& lock);
// The main part, then a space and the detail when there is one.
std::string JoinResolutionLine(const ResolutionLine& line);

// At the Essential level the viewer keeps sizes to itself and says only
// what a slow decoder costs: the info text goes, and a decode text becomes
// one plain sentence (lowered tier first, then skipped frames) or nothing.
struct InfoLineTexts {
    std::string info, decode;
    bool warning = false;
};
void SimplifyInfoLineForEssential(bool essential, bool tier_lowered, bool frames_skipped, InfoLineTexts& texts);

// Where the info line's texts go, from the picture's and the window's edges,
// the font size and the measured widths (0 for a text that is absent): on one
// line just above the picture (never above the window's top + 5), the mode
// banner at the picture's left edge, the info text ending at the picture's
// right edge and the decode text 14 pixels left of it; when the decode text
// would cross the window's left margin or the banner would reach the texts
// on its right, one text per line (banner, info, decode) at the picture's left
// edge, the stack ending where the line would have been. Each text's `right`
// is where it must be cut with an ellipsis. The decode text needs an info text.
struct InfoLineEdges {
    float picture_left = 0.0f, picture_right = 0.0f, picture_top = 0.0f;
    float window_left = 0.0f, window_right = 0.0f, window_top = 0.0f;
};
struct InfoLineSlot {
    float x = 0.0f, y = 0.0f, right = 0.0f;
    bool placed = false;
};
struct InfoLinePlacement {
    InfoLineSlot banner, info, decode;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // the placed line's box; all 0 when nothing is placed
};
InfoLinePlacement PlaceInfoLine(const InfoLineEdges& edges, float font_size, float info_width, float decode_width,
                                float banner_width = 0.0f);
// Moves every slot and the box down by `lift` pixels.
void LowerInfoLine(InfoLinePlacement& placement, float lift);
