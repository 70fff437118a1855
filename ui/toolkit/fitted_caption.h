#pragma once
// Captions the program draws itself (segment labels, card titles, row texts,
// value fields) fitted to their box: the label's "##id" part is never shown,
// a text too wide is shortened with an ellipsis and clipped to the box, and
// the whole text shows as a tooltip while the box is hovered. The one fitting
// rule of the interface: every shortened text goes through FitCaption.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

struct FittedCaption {
    std::string shown;       // what is drawn
    bool shortened = false;  // the visible text did not fit whole
};

// The visible part of a label: the text before "##", as the toolkit's own
// widgets show it.
std::string_view VisibleLabelText(std::string_view label);

// The text within `max_width` in `font` (current when null) at `font_size`:
// whole when it fits, else cut to whole characters with "…". Texts are taken
// as they are (a sequence named "shot.####.exr" keeps its marks); a widget
// label goes through VisibleLabelText first.
FittedCaption FitCaption(ImFont* font, float font_size, std::string_view text, float max_width);

// A name (a clip, a shot, a metadata key) within `max_width`: names of one
// sequence share their start and differ at the end, so a name too wide keeps
// its start and its end (from the version, "_v003…", when it has one) and
// loses its middle: "sq010_sh0…comp_v003.mov". `width` measures a text.
// `distinct_start` (from DistinctNameStarts) is where the name stops sharing
// its start with the names beside it: a name cut then drops that shared
// start instead, "…sh020_li…_v003", so the part that tells it apart stays.
FittedCaption FitNameWith(std::string_view text, float max_width, const std::function<float(std::string_view)>& width,
                          std::size_t distinct_start = 0);
// The same measured in `font` (current when null) at `font_size`.
FittedCaption FitName(ImFont* font, float font_size, std::string_view text, float max_width,
                      std::size_t distinct_start = 0);

// A name on at most two lines of `max_width` each (a card's title beside
// its picture): whole on one line when it fits; else broken after a word end
// ("sq010_sh020_" over "comp · v002"), or inside a word when only that
// keeps it whole; cut by FitNameWith only as far as two lines need.
struct FittedNameLines {
    std::string first;
    std::string second;      // empty when the name fits on one line
    bool shortened = false;  // the lines do not hold the whole name
};
FittedNameLines FitNameOnTwoLinesWith(std::string_view text, float max_width,
                                      const std::function<float(std::string_view)>& width,
                                      std::size_t distinct_start = 0);

// For each of `names` (shown together: a playlist's rows, a review's cards),
// the byte where it stops sharing its start with the most alike name of
// another shot, moved back to the start of the word holding the first
// difference (words end at "_", ".", "-", " " and "/"). Names that differ from
// it only from the version on, or not at all, do not count: the cut keeps the
// version. 0 when it shares no whole word with any name that counts.
std::vector<std::size_t> DistinctNameStarts(const std::vector<std::string>& names);

// Where a fitted caption sits in its box: 0 at the left, 0.5 centred, 1 at the right.
struct CaptionBox {
    ImVec2 min, max;
    float align_x = 0.0f;
    bool name = false;  // the text is a name: fitted by FitName, keeping its start and its end
    std::size_t distinct_start = 0;  // a name's, from DistinctNameStarts
};

// Draws FitCaption (FitName for a name) of `text` in the box, centred on its height and clipped
// to it; while the box is hovered in the current window and the text was
// shortened, the whole text shows as a tooltip.
FittedCaption DrawFittedCaption(ImDrawList* draw_list, ImFont* font, float font_size, const CaptionBox& box,
                                uint32_t colour, std::string_view text);
