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

// A text of parts joined by `separator` ("1001 · 12 / 48") within
// `max_width`: whole when it fits, else its last parts dropped whole, the
// rest followed by "…"; when not even the first part fits beside the mark,
// the mark alone ("" when that does not fit either). A part is never cut,
// so no number shows halved. `width` measures a text.
FittedCaption FitPartsWith(std::string_view text, std::string_view separator, float max_width,
                           const std::function<float(std::string_view)>& width);

// A value (a date, a size, figures) within `max_width`: whole when it fits,
// else cut with "…" where no number is cut in its middle
// ("2026:12:31 22:18:…", never "2026:12:31 22:18:5"); the mark alone when
// not even a first number fits ("" when that does not fit either). `width`
// measures a text.
FittedCaption FitValueWith(std::string_view text, float max_width, const std::function<float(std::string_view)>& width);

// A name (a clip, a shot, a metadata key) within `max_width`, cut by its
// words (split at "_", ".", "-", " " and "/"): first the start it shares with
// the names beside it (`distinct_start`, from DistinctNameStarts), then what
// follows its version (".exr"), then words of letters from the end of each
// run of them (a run between numbers shows whole words and at most one cut
// word, "background_ni…v003", and a word keeps one or two letters only when
// no whole word before it shows), then those words, then whole numbers from
// its start; the version goes last. A word holding a digit (a shot, a
// version) is never cut in its middle, and every cut shows "…":
// "…sh020_comp_v003", "…sh020_co…v003". `width` measures a text.
FittedCaption FitNameWith(std::string_view text, float max_width, const std::function<float(std::string_view)>& width,
                          std::size_t distinct_start = 0);
// The same measured in `font` (current when null) at `font_size`.
FittedCaption FitName(ImFont* font, float font_size, std::string_view text, float max_width,
                      std::size_t distinct_start = 0);

// A file's path within `max_width`: whole when it fits; else its folders
// dropped whole from its start behind "…" ("…/logos/studio_v002.png"), so
// the file name shows whole while it can; when not even "…/" and the name
// fit, the name alone cut by FitNameWith. `width` measures a text.
FittedCaption FitPathWith(std::string_view path, float max_width, const std::function<float(std::string_view)>& width);
// The same measured in `font` (current when null) at `font_size`.
FittedCaption FitPath(ImFont* font, float font_size, std::string_view path, float max_width);

// A name on at most two lines of `max_width` each (a card's title beside
// its picture): whole on one line when it fits; else broken between two of
// its words where the two lines come out most nearly equal ("sq010_sh020_"
// over "comp · v002"), never inside a word; cut by FitNameWith only as far
// as two lines need.
struct FittedNameLines {
    std::string first;
    std::string second;      // empty when the name fits on one line
    bool shortened = false;  // the lines do not hold the whole name
};
FittedNameLines FitNameOnTwoLinesWith(std::string_view text, float max_width,
                                      const std::function<float(std::string_view)>& width,
                                      std::size_t distinct_start = 0);

// How far a name's second line stands below its first at `font_size`: a
// line's height and a little more, so that a "_" ending the first line
// (drawn at the foot of its line) never reads as a mark over the second.
float NameLinePitch(float font_size);

// For each of `names` (shown together: a playlist's rows, a review's cards),
// the byte of the first word where the names stop sharing their start: the
// words before it (the sequence all of them belong to) are what a cut drops
// first. Words end at "_", ".", "-", " " and "/". 0 when the names share no
// whole word, when a name is all of the shared start, or for a name alone.
std::vector<std::size_t> DistinctNameStarts(const std::vector<std::string>& names);

// For a name shown alone (one clip's heading), the byte of its shot
// ("sh010" in "sq010_sh010_plate_v001"): the sequence before it is what the
// day's names share, so a cut drops it before the department. 0 for a name
// with no shot.
std::size_t LoneNameStart(std::string_view name);

// Where a fitted caption sits in its box: 0 at the left, 0.5 centred, 1 at the right.
struct CaptionBox {
    ImVec2 min, max;
    float align_x = 0.0f;
    bool name = false;               // the text is a name: fitted by FitName, keeping its start and its end
    std::size_t distinct_start = 0;  // a name's, from DistinctNameStarts
};

// Draws FitCaption (FitName for a name) of `text` in the box, centred on its height and clipped
// to it; while the box is hovered in the current window and the text was
// shortened, the whole text shows as a tooltip.
FittedCaption DrawFittedCaption(ImDrawList* draw_list, ImFont* font, float font_size, const CaptionBox& box,
                                uint32_t colour, std::string_view text);
