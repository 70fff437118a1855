/*
 * Places the items over a card's picture and turns a file name into the label under it.
 * LayoutCardFooter places pill, chip and grade in that order, each one giving way to the
 * rectangles already set. ContactSheetCellLabel builds the label, FitCardName splits or wraps it
 * to a width, and CardNameKeepsItsWords tells whether the result still shows the needed words.
 * CardNameRoom and WidestCardNameRoom search with that pair of functions for the width a card or a
 * sheet needs. No state is kept between calls.
 */
#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/toolkit/fitted_caption.h"

// Each part is rounded by itself, so that margins, lines and gaps stay whole numbers at any zoom.
// Two lines at zoom 1 take 8 + 24 + 2 + 8 = 42; without labels one margin of 8 remains.
float CardLabelBandHeight(float z, bool labels, int lines) {
    const float margin = std::round(8 * z);
    if (!labels || lines < 1) return margin;
    const auto n = static_cast<float>(lines);
    return margin + n * std::round(12 * z) + (n - 1) * std::round(2 * z) + margin;
}

namespace {

// A rectangle without width stands for an item that was left out, and the tests below ignore it.
bool NoFooterItem(const ContactSheetRect& r) { return r.x1 <= r.x0; }

// The comparisons are strict, so two items that share just an edge do not meet.
bool FooterItemsMeet(const ContactSheetRect& a, const ContactSheetRect& b) {
    return !NoFooterItem(a) && !NoFooterItem(b) && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool FooterItemWithin(const ContactSheetRect& r, float w, float h) {
    return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= w && r.y1 <= h;
}

struct FooterMetrics {
    float b, pill_h, chip_h, grade_h;
};

// Sets `short_form` as well as the rectangle. With a margin of 6, a slot 100 wide leaves 88 for
// the word; a pill of 90 falls back to its icon.
ContactSheetRect PlacePill(const CardFooterSizes& s, const FooterMetrics& m, bool& short_form) {
    if (s.pill_w <= 0.0f) return {};
    const float room = s.slot_w - 2 * m.b;
    const float short_w = s.pill_short_w > 0.0f ? s.pill_short_w : s.pill_w;
    short_form = s.pill_w > room;
    const float w = short_form ? short_w : s.pill_w;
    const ContactSheetRect pill{m.b, m.b, m.b + w, m.b + m.pill_h};
    // The icon may still be too wide, or the slot too low. The flag is reset so that a missing
    // pill is not reported as a short one.
    if (!FooterItemWithin(pill, s.slot_w - m.b, s.slot_h)) {
        short_form = false;
        return {};
    }
    return pill;
}

// The text gets a margin on both sides, and the chip is capped at the slot's width less its
// margins. A text width of 0 still gives a chip; just a negative one means no mark.
ContactSheetRect PlaceChip(const CardFooterSizes& s, const FooterMetrics& m, const ContactSheetRect& pill) {
    if (s.chip_text_w < 0.0f) return {};
    const float w = std::min(2 * m.b + s.chip_text_w, s.slot_w - 2 * m.b);
    if (w <= 0.0f) return {};
    const float x = std::max(m.b, s.slot_w - m.b - w);
    // A chip that would touch the pill drops to the line under it.
    const bool under = !NoFooterItem(pill) && x < pill.x1 + m.b;
    // At zoom 1 the lower line starts at 3 + 6 + 15 = 24, which is 3 below the pill's bottom edge
    // at 21.
    const float y = under ? std::round(m.b / 2) + m.b + m.pill_h : m.b;
    const ContactSheetRect chip{x, y, x + w, y + m.chip_h};
    return FooterItemWithin(chip, s.slot_w, s.slot_h) ? chip : ContactSheetRect{};
}

// The grade button at the bottom right, as tall as the items above it
// leave (down to the pill's height), else on the top line right of the pill.
ContactSheetRect PlaceGrade(const CardFooterSizes& s, const FooterMetrics& m, float w, const ContactSheetRect& pill,
                            const ContactSheetRect& chip) {
    const float x = s.slot_w - m.b - w;
    if (x < 0.0f) return {};
    float top = 0.0f;
    // Only items that share columns with the button push it down; one beside it leaves the full
    // height free.
    for (const ContactSheetRect& above : {pill, chip})
        if (!NoFooterItem(above) && above.x0 < x + w && x < above.x1)
            top = std::max(top, above.y1 + std::round(m.b / 2));
    // With an item above ending at 21, `top` is 24. A slot 50 high then leaves 50 - 6 - 24 = 20,
    // enough for a button; a slot 44 high leaves 14, less than the pill's 15, so the top line is
    // tried.
    const float h = std::min(m.grade_h, s.slot_h - m.b - top);
    if (h >= m.pill_h) return {x, s.slot_h - m.b - h, x + w, s.slot_h - m.b};
    const ContactSheetRect beside{x, m.b, x + w, m.b + m.pill_h};
    const bool clear = (NoFooterItem(pill) || x >= pill.x1 + m.b) && !FooterItemsMeet(beside, chip);
    return clear && FooterItemWithin(beside, s.slot_w, s.slot_h) ? beside : ContactSheetRect{};
}

}  // namespace

CardFooterLayout LayoutCardFooter(const CardFooterSizes& s) {
    const float z = s.zoom > 0.0f ? s.zoom : 1.0f;
    // The sizes are rounded once here and shared by the three placing functions, so that their
    // edges line up.
    const FooterMetrics m{std::round(6 * z), std::round(15 * z), std::round(12 * z), std::round(22 * z)};
    CardFooterLayout out;
    // The order matters: the chip needs the pill's final rectangle, and the button needs both.
    out.pill = PlacePill(s, m, out.pill_short);
    out.chip = PlaceChip(s, m, out.pill);
    if (s.grade_w > 0.0f) {
        const float short_w = s.grade_short_w > 0.0f ? s.grade_short_w : s.grade_w;
        out.grade_short = s.grade_w > s.slot_w / 2;
        out.grade = PlaceGrade(s, m, out.grade_short ? short_w : s.grade_w, out.pill, out.chip);
    }
    return out;
}

int CardStateCode(const std::string& mark) {
    // `rfind` with position 0 looks at the start alone, so this is a prefix test. The words must
    // stay the same as those ContactSheetCardMark writes.
    auto starts = [&mark](const char* word) { return mark.rfind(word, 0) == 0; };
    if (starts("LATE")) return kCardLate;
    if (starts("MISSING")) return kCardMissing;
    if (starts("UNREADABLE")) return kCardUnreadable;
    return kCardExact;
}

namespace {

// The two bytes are U+00B7 in UTF-8. Joining and splitting a label share this constant, so a
// change here reaches both.
constexpr const char* kLabelDot = " \xC2\xB7 ";

bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '_'; }

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Cuts a suffix of one to four letters and nothing else. A suffix with a digit stays, so
// "sh010.v002" keeps its version, and a name that starts with its only dot is left whole.
void CutExtension(std::string& stem) {
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot == 0) return;
    const std::size_t letters = stem.size() - dot - 1;
    if (letters < 1 || letters > 4) return;
    for (std::size_t i = dot + 1; i < stem.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(stem[i]))) return;
    stem.erase(dot);
}

// Strips trailing digits and '#' placeholders, then one separator: "sh010_v002.0101" becomes
// "sh010_v002". A name made of digits alone ends up empty.
void CutFrameDigits(std::string& stem) {
    std::size_t end = stem.size();
    while (end > 0 && (std::isdigit(static_cast<unsigned char>(stem[end - 1])) || stem[end - 1] == '#')) --end;
    if (end == stem.size()) return;
    stem.erase(end);
    if (stem.size() > 1 && IsSeparator(stem.back())) stem.pop_back();
}

// Removes one stand-alone `version` and a separator beside it; false when none is left.
bool CutVersionOnce(std::string& shot, const std::string& version) {
    // The search runs on a lowered copy, so `version` must come in lowered. Lowering goes byte by
    // byte and keeps the length, so positions found in the copy hold for `shot`.
    const std::string lowered = Lowered(shot);
    for (std::size_t at = lowered.find(version); at != std::string::npos; at = lowered.find(version, at + 1)) {
        const std::size_t end = at + version.size();
        const bool left = at == 0 || IsSeparator(shot[at - 1]);
        const bool right = end == shot.size() || IsSeparator(shot[end]);
        if (!left || !right) continue;
        // The separator before the version goes with it, so "sh010_v002_comp" becomes
        // "sh010_comp". At the start of the name the one after it goes instead: "v002_comp"
        // becomes "comp".
        if (at > 0) shot.erase(at - 1, version.size() + 1);
        else
            shot.erase(at, version.size() + (end < shot.size() ? 1 : 0));
        return true;
    }
    return false;
}

std::string TrimSeparators(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsSeparator(text[first])) ++first;
    while (last > first && IsSeparator(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string ContactSheetCellLabel(const std::string& file_stem, const std::string& version_token, bool not_movie,
                                  const std::string& tracker_shot, const std::string& tracker_version) {
    const std::string version = !tracker_version.empty() ? tracker_version : Lowered(version_token);
    std::string shot = tracker_shot;
    if (shot.empty()) {
        shot = file_stem;
        // The extension has to go first, since it hides the frame digits from the next step.
        // "sh010_v002.0101.exr" goes through "sh010_v002.0101" and "sh010_v002" to "sh010".
        CutExtension(shot);
        if (not_movie) CutFrameDigits(shot);
        const std::string wanted = Lowered(version);
        // Each cut shortens the name, so the loop ends. An empty version is kept out because it
        // would match an empty name forever.
        while (!wanted.empty() && CutVersionOnce(shot, wanted)) {}
        shot = TrimSeparators(shot);
    }
    if (!shot.empty() && !version.empty()) return shot + kLabelDot + version;
    return shot.empty() ? version : shot;
}

SplitLabel SplitCellLabel(const std::string& label) {
    const std::size_t at = label.find(kLabelDot);
    if (at == std::string::npos) return {label, {}};
    return {label.substr(0, at), label.substr(at + std::char_traits<char>::length(kLabelDot))};
}

namespace {

// Bytes that end a word: the name rule's separators, the label's dot and the
// cut mark (a word beside "…" is a word cut).
std::size_t CardNameSeparatorLength(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == '_' || c == '.' || c == '-' || c == ' ' || c == '/') return 1;
    if (text.substr(at, 2) == "\xC2\xB7") return 2;
    if (text.substr(at, 3) == "\xE2\x80\xA6") return 3;
    return 0;
}

std::vector<std::string> CardNameWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = CardNameSeparatorLength(text, i); n > 0) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            i += n;
        } else {
            word += text[i++];
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

}  // namespace

CardNameLines FitCardName(const std::string& label, float width, const TextMeasure& measure,
                          std::size_t distinct_start) {
    const SplitLabel split = SplitCellLabel(label);
    if (!split.version.empty() && measure(split.shot) + measure("  ") + measure(split.version) <= width)
        return {split.shot, "", split.version};
    // The whole label goes to the name rule, so the version is then part of the lines and its own
    // field stays empty. A negative width is taken as 0.
    const FittedNameLines lines = FitNameOnTwoLinesWith(label, std::max(width, 0.0f), measure, distinct_start);
    return {lines.first, lines.second, ""};
}

bool CardNameKeepsItsWords(const std::string& label, const CardNameLines& lines, std::size_t distinct_start) {
    const std::vector<std::string> all = CardNameWords(label);
    const std::size_t wanted =
        CardNameWords(std::string_view(label).substr(std::min(distinct_start, label.size()))).size();
    std::vector<std::string> shown = CardNameWords(lines.first);
    for (const std::string* more : {&lines.second, &lines.version})
        for (std::string& word : CardNameWords(*more)) shown.push_back(std::move(word));
    // Each line's words, separately, so that a word broken over the lines reads as two.
    if (shown.size() < wanted || shown.size() > all.size()) return false;
    // The shown words must be the last words of the label. For "proj_sh010_comp" with start 5,
    // "sh010 comp" passes and so do all three words, but "sh0…" beside "comp" fails.
    return std::equal(shown.begin(), shown.end(), all.end() - static_cast<std::ptrdiff_t>(shown.size()));
}

// Halves the range of whole widths, which relies on a name that keeps its words at one width also
// keeping them at wider ones. `hi` has passed the test at every step, so the result is a width
// that was tried. A range of 200 takes at most eight more fits.
float CardNameRoom(const std::string& label, const TextMeasure& measure, float widest, std::size_t distinct_start) {
    auto keeps = [&](float w) {
        return CardNameKeepsItsWords(label, FitCardName(label, w, measure, distinct_start), distinct_start);
    };
    auto hi = static_cast<int>(std::ceil(widest));
    if (!keeps(static_cast<float>(hi))) return widest;
    int lo = 0;  // never keeps
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (keeps(static_cast<float>(mid)) ? hi : lo) = mid;
    }
    return static_cast<float>(hi);
}

float WidestCardNameRoom(const std::vector<std::string>& labels, const std::vector<std::size_t>& distinct_starts,
                         const TextMeasure& measure, float widest) {
    // The longest labels first: their rooms are the likeliest to be the widest,
    // so that the others are each fitted once, at that room.
    std::vector<std::size_t> order(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].size() > labels[b].size(); });
    // The start is part of the key, since the same label with another shared start may need
    // another width. The views point into `labels`, which does not change here.
    std::set<std::pair<std::string_view, std::size_t>> seen;
    float room = 0.0f;
    for (const std::size_t i : order) {
        const std::size_t start = i < distinct_starts.size() ? distinct_starts[i] : 0;
        if (!seen.emplace(labels[i], start).second) continue;
        // `room` only grows, so labels already accepted are not looked at again. It stays 0 for an
        // empty list.
        if (room > 0.0f && CardNameKeepsItsWords(labels[i], FitCardName(labels[i], room, measure, start), start))
            continue;
        room = std::max(room, CardNameRoom(labels[i], measure, widest, start));
    }
    return room;
}
