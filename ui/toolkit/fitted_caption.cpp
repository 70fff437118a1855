#include "ui/toolkit/fitted_caption.h"

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <vector>

#include "ui/shaped_line.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/text_width_fit.h"

std::string_view VisibleLabelText(std::string_view label) {
    const std::size_t hidden = label.find("##");
    return hidden == std::string_view::npos ? label : label.substr(0, hidden);
}

FittedCaption FitCaption(ImFont* font, float font_size, std::string_view text, float max_width) {
    FittedCaption fitted;
    fitted.shown = TextCutToWidth(font, font_size, text, std::max(max_width, 0.0f));
    fitted.shortened = fitted.shown != text;
    return fitted;
}

FittedCaption FitPartsWith(std::string_view text, std::string_view separator, float max_width,
                           const std::function<float(std::string_view)>& width) {
    FittedCaption fitted{std::string(text), false};
    if (width(text) <= max_width) return fitted;
    fitted.shortened = true;
    const std::string_view mark = "\xE2\x80\xA6";  // "…"
    for (std::size_t end = separator.empty() ? std::string_view::npos : text.rfind(separator);
         end != std::string_view::npos && end > 0; end = text.rfind(separator, end - 1)) {
        fitted.shown = std::string(text.substr(0, end)) + std::string(mark);
        if (width(fitted.shown) <= max_width) {
            fitted.shown = EllipsesReadWithTheirText(fitted.shown);
            return fitted;
        }
    }
    fitted.shown = width(mark) <= max_width ? std::string(mark) : std::string();
    return fitted;
}

namespace {

bool IsDigitAt(std::string_view text, std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
}

bool IsDecimalMarkAt(std::string_view text, std::size_t at) {
    return at > 0 && at < text.size() && (text[at] == '.' || text[at] == ',') && IsDigitAt(text, at - 1) &&
           IsDigitAt(text, at + 1);
}

// Whether a cut before byte `at` halves a number ("1|25", "1|.25", "1.|25").
bool CutsANumber(std::string_view text, std::size_t at) {
    if (at == 0) return false;
    if (IsDigitAt(text, at) && (IsDigitAt(text, at - 1) || IsDecimalMarkAt(text, at - 1))) return true;
    return IsDecimalMarkAt(text, at);
}

}  // namespace

FittedCaption FitValueWith(std::string_view text, float max_width,
                           const std::function<float(std::string_view)>& width) {
    FittedCaption fitted{std::string(text), false};
    if (width(text) <= max_width) return fitted;
    fitted.shortened = true;
    const std::string mark = "\xE2\x80\xA6";  // "…"
    for (std::size_t end = text.size(); end-- > 1;) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 || CutsANumber(text, end)) continue;
        std::string_view kept = text.substr(0, end);
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        if (kept.empty()) break;
        fitted.shown = std::string(kept) + mark;
        if (width(fitted.shown) <= max_width) return fitted;
    }
    fitted.shown = width(mark) <= max_width ? mark : std::string();
    return fitted;
}

namespace {

constexpr std::string_view kMiddleMark = "\xE2\x80\xA6";  // "…"

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character starts of `text`, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsContinuationByte(text[i])) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

bool IsWordEnd(char c) { return c == '_' || c == '.' || c == '-' || c == ' ' || c == '/'; }

// Where the name's version ("_v003", ".v2", "-v12") begins; npos without one.
std::size_t VersionStart(std::string_view text) {
    for (std::size_t i = text.size(); i-- > 1;) {
        const char c = text[i];
        if ((c == 'v' || c == 'V') && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            (text[i - 1] == '_' || text[i - 1] == '.' || text[i - 1] == '-' || text[i - 1] == ' '))
            return i - 1;
    }
    return std::string_view::npos;
}

std::size_t SharedStartLength(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t n = 0;
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

// The start of the word of `name` holding byte `shared` (the first that
// differs from the most alike name of another shot); 0 when there is no earlier word.
std::size_t DistinctStartOf(std::string_view name, std::size_t shared) {
    std::size_t start = std::min(shared, name.size());
    while (start > 0 && !IsWordEnd(name[start - 1])) --start;
    return start;
}

bool HoldsDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Where the name's shot begins: the last word holding a digit before its
// version (before its last such word when it has no version); 0 when none
// comes before, so a name with no shot keeps all its words.
std::size_t ShotStart(std::string_view name) {
    const std::size_t version = VersionStart(name);
    std::size_t end = version == std::string_view::npos ? name.size() : version;
    if (version == std::string_view::npos) {
        while (end > 0 && !IsWordEnd(name[end - 1])) --end;  // the last word is what a name without version keeps
        while (end > 0 && IsWordEnd(name[end - 1])) --end;
    }
    std::size_t shot = 0;
    std::size_t begin = 0;
    while (begin < end) {
        std::size_t stop = begin;
        while (stop < end && !IsWordEnd(name[stop])) ++stop;
        if (HoldsDigit(name.substr(begin, stop - begin))) shot = begin;
        begin = stop;
        while (begin < end && IsWordEnd(name[begin])) ++begin;
    }
    return shot;
}

constexpr std::string_view kPartDot = "\xC2\xB7";  // "·" between a name and its version

bool StartsSeparator(std::string_view text, std::size_t at) {
    return IsWordEnd(text[at]) || text.substr(at, kPartDot.size()) == kPartDot;
}

// Whether the first `end` bytes end in the "…" of a cut word: a line may end there.
bool EndsInMark(std::string_view text, std::size_t end) {
    return end >= kMiddleMark.size() && text.substr(end - kMiddleMark.size(), kMiddleMark.size()) == kMiddleMark;
}

}  // namespace

std::vector<std::size_t> DistinctNameStarts(const std::vector<std::string>& names) {
    // The words every name starts with (the sequence of a day's shots) tell
    // no row from another; the first word where any two differ starts what
    // each must keep. Measured against the names' common start so that a
    // shot that differs only in its department still keeps its shot; and
    // never past the shot itself, so two versions of one shot side by side
    // still say which shot and department they are.
    std::vector<std::size_t> starts(names.size(), 0);
    if (names.size() < 2) return starts;
    std::size_t common = names[0].size();
    for (const std::string& name : names) common = std::min(common, SharedStartLength(names[0], name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t start = std::min(DistinctStartOf(names[i], common), ShotStart(names[i]));
        // Names that are all alike keep themselves whole.
        if (common == names[i].size()) start = 0;
        starts[i] = start;
    }
    return starts;
}

std::size_t LoneNameStart(std::string_view name) { return ShotStart(name); }

namespace {

// One word of a name and the separator before it; a word holding a digit
// (a shot, a version, a frame) is kept whole or dropped whole, a word of
// letters (a department) may lose its end.
struct NameWord {
    std::string_view separator;
    std::string_view text;
    std::size_t begin = 0;  // byte of the word in the name
    bool number = false;
    bool dropped = false;
    bool shared = false;                        // before the name's distinct start: what every name beside it has too
    std::size_t kept = std::string_view::npos;  // bytes kept of a word of letters being cut
};

std::vector<NameWord> NameWords(std::string_view text) {
    std::vector<NameWord> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t sep_begin = i;
        while (i < text.size() && IsWordEnd(text[i])) ++i;
        const std::size_t word_begin = i;
        while (i < text.size() && !IsWordEnd(text[i])) ++i;
        NameWord word{text.substr(sep_begin, word_begin - sep_begin), text.substr(word_begin, i - word_begin),
                      word_begin};
        // A " · " between a name and its version separates, like "_".
        if (word.text == "\xC2\xB7" && i < text.size()) {
            i = word_begin + word.text.size();
            while (i < text.size() && IsWordEnd(text[i])) ++i;
            const std::size_t next_begin = i;
            while (i < text.size() && !IsWordEnd(text[i])) ++i;
            word.separator = text.substr(sep_begin, next_begin - sep_begin);
            word.text = text.substr(next_begin, i - next_begin);
            word.begin = next_begin;
        }
        word.number = std::any_of(word.text.begin(), word.text.end(),
                                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        words.push_back(word);
    }
    return words;
}

// The words as shown: a run of dropped words is one "…" with no separator
// beside it, a word cut short ends in "…". With `quiet_shared` the shared
// start leaves no mark: the name reads from its first word that shows.
std::string JoinedName(const std::vector<NameWord>& words, bool quiet_shared) {
    std::string shown;
    bool after_mark = false;
    bool after_quiet = false;
    for (const NameWord& word : words) {
        if (word.dropped && word.shared && quiet_shared) {
            after_quiet = true;
            continue;
        }
        if (word.dropped) {
            if (!after_mark) shown += kMiddleMark;
            after_mark = true;
            after_quiet = false;
            continue;
        }
        if (!after_mark && !after_quiet) shown += word.separator;
        after_quiet = false;
        const bool cut = word.kept < word.text.size();
        shown += word.text.substr(0, cut ? word.kept : word.text.size());
        if (cut) shown += kMiddleMark;
        after_mark = cut;
    }
    return shown;
}

// The word holding the version, else the last word holding a number, else the last word.
std::size_t KeptLastWord(std::string_view text, const std::vector<NameWord>& words) {
    const std::size_t version = VersionStart(text);
    for (std::size_t i = words.size(); i-- > 0;) {
        if (version != std::string_view::npos && words[i].begin <= version + 1) return i;
        if (version == std::string_view::npos && words[i].number) return i;
    }
    return words.empty() ? 0 : words.size() - 1;
}

std::size_t KeptCharacters(const NameWord& word) {
    return CharacterStarts(word.text.substr(0, std::min(word.kept, word.text.size()))).size() - 1;
}

// Shortens `word` by its last kept character.
void CutOneCharacter(NameWord& word) {
    word.kept = CharacterStarts(word.text.substr(0, std::min(word.kept, word.text.size())))[KeptCharacters(word) - 1];
}

// A word cut to one or two letters tells nothing; such a stub is left only
// where no whole word before it would show instead.
constexpr std::size_t kShortestCutWord = 3;

// The words of letters between `begin` and `end` that follow one another
// with no number between them: each such run shows at most one "…".
std::vector<std::vector<std::size_t>> LetterRuns(const std::vector<NameWord>& words, std::size_t end) {
    std::vector<std::vector<std::size_t>> runs;
    bool open = false;
    for (std::size_t i = 0; i < end; ++i) {
        if (words[i].number) open = false;
        if (words[i].number || words[i].dropped) continue;
        if (!open) runs.emplace_back();
        runs.back().push_back(i);
        open = true;
    }
    return runs;
}

// Shortens a run from its end by one step: its last kept word loses a
// character, or goes whole when it would be left a stub after a kept word;
// false when only the run's first character is left.
bool ShortenRunEnd(std::vector<NameWord>& words, const std::vector<std::size_t>& run) {
    std::size_t kept = run.size();
    while (kept > 0 && words[run[kept - 1]].dropped) --kept;
    if (kept == 0) return false;
    NameWord& word = words[run[kept - 1]];
    const std::size_t chars = KeptCharacters(word);
    if (kept == 1) {
        if (chars <= 1) return false;
        CutOneCharacter(word);
    } else if (chars > kShortestCutWord) {
        CutOneCharacter(word);
    } else {
        word.dropped = true;
    }
    return true;
}

// Shortens the run of letters that shows the most of them by one step;
// false when every run is down to its first character.
bool ShortenLongestRun(std::vector<NameWord>& words, std::size_t end) {
    std::vector<std::vector<std::size_t>> runs = LetterRuns(words, end);
    const auto shown = [&](const std::vector<std::size_t>& run) {
        std::size_t chars = 0;
        for (std::size_t i : run) chars += KeptCharacters(words[i]);
        return chars;
    };
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) { return shown(a) > shown(b); });
    for (const std::vector<std::size_t>& run : runs)
        if (ShortenRunEnd(words, run)) return true;
    return false;
}

}  // namespace

namespace {

// FitNameWith's cut, its marks in the name's typed order.
FittedCaption CutName(std::string_view text, float max_width, const std::function<float(std::string_view)>& width,
                      std::size_t distinct_start) {
    FittedCaption fitted;
    fitted.shown = std::string(text);
    if (width(text) <= max_width) return fitted;
    fitted.shortened = true;
    std::vector<NameWord> words = NameWords(text);
    const std::size_t last = KeptLastWord(text, words);
    bool quiet_shared = false;
    const auto fits = [&] {
        fitted.shown = JoinedName(words, quiet_shared);
        return width(fitted.shown) <= max_width;
    };
    const auto drop_words_before_last = [&](bool numbers) {
        for (std::size_t i = 0; i < last; ++i) {
            if (words[i].number != numbers || words[i].dropped) continue;
            words[i].dropped = true;
            if (fits()) return true;
        }
        return false;
    };
    // What the name shares with the names beside it goes first; then what
    // follows the version (an extension); then the words of letters from
    // the end of each run of them, so a run reads as whole words and one
    // cut ("background_ni…v003"), never as a stub of every word; then those
    // words; then the mark of the shared start, which tells no row from
    // another ("sh020…v003" before "…v003"); then whole numbers from the
    // start, the version last.
    for (NameWord& word : words)
        if (word.begin < distinct_start && &word != &words[last]) word.dropped = word.shared = true;
    if (fits()) return fitted;
    for (std::size_t i = words.size(); i-- > last + 1;) {
        words[i].dropped = true;
        if (fits()) return fitted;
    }
    while (ShortenLongestRun(words, last))
        if (fits()) return fitted;
    if (drop_words_before_last(false)) return fitted;
    quiet_shared = true;
    if (fits() || drop_words_before_last(true)) return fitted;
    if (!words[last].number) {
        while (KeptCharacters(words[last]) > 1) {
            CutOneCharacter(words[last]);
            if (fits()) return fitted;
        }
    }
    fitted.shown = std::string(kMiddleMark);
    if (width(fitted.shown) > max_width) fitted.shown.clear();  // not even the mark fits
    return fitted;
}

}  // namespace

FittedCaption FitNameWith(std::string_view text, float max_width, const std::function<float(std::string_view)>& width,
                          std::size_t distinct_start) {
    FittedCaption fitted = CutName(text, max_width, width, distinct_start);
    fitted.shown = EllipsesReadWithTheirText(fitted.shown);
    return fitted;
}

FittedCaption FitPathWith(std::string_view path, float max_width, const std::function<float(std::string_view)>& width) {
    if (width(path) <= max_width) return {std::string(path), false};
    for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        std::string shown = std::string(kMiddleMark) + std::string(path.substr(slash));
        if (width(shown) <= max_width) return {std::move(shown), true};
    }
    const std::size_t last = path.rfind('/');
    FittedCaption fitted = FitNameWith(last == std::string_view::npos ? path : path.substr(last + 1), max_width, width);
    fitted.shortened = true;
    return fitted;
}

FittedCaption FitPath(ImFont* font, float font_size, std::string_view path, float max_width) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    return FitPathWith(path, std::max(max_width, 0.0f),
                       [&](std::string_view t) { return TextWidthWith(face, font_size, t); });
}

namespace {

// One way of laying a shown name on two lines.
struct LineBreak {
    std::size_t first_end = 0, second_begin = 0;
    float widest = 0.0f;  // the wider of the two lines
};

bool EndsInPartDot(std::string_view text, std::size_t end) {
    return end >= kPartDot.size() && text.substr(end - kPartDot.size(), kPartDot.size()) == kPartDot;
}

// Whether a second line may start at `at`: a word's first byte after a
// separator or after the "…" of a cut, never inside a word, and never
// leaving the first line with a mark alone.
bool StartsSecondLine(std::string_view shown, std::size_t at) {
    if (at == 0 || at >= shown.size() || IsContinuationByte(shown[at]) || StartsSeparator(shown, at)) return false;
    if (EndsInMark(shown, at)) return at > kMiddleMark.size();
    return IsWordEnd(shown[at - 1]) || EndsInPartDot(shown, at);
}

// The first line of a break before `at`: the " · " before the next word
// goes with the break, a "_" stays to say the name goes on unless only its
// absence lets the line fit.
std::size_t FirstLineEnd(std::string_view shown, std::size_t at, float max_width,
                         const std::function<float(std::string_view)>& width) {
    std::size_t end = at;
    while (end > 0 && (shown[end - 1] == ' ' || EndsInPartDot(shown, end)))
        end -= shown[end - 1] == ' ' ? 1 : kPartDot.size();
    if (width(shown.substr(0, end)) <= max_width) return end;
    while (end > 0 && IsWordEnd(shown[end - 1])) --end;
    return end;
}

// Of the breaks between words whose two lines fit, the one with the lines
// most nearly equal (the narrowest wider line; a tie goes to the longer
// first line). With none that fits, `widest` tells how far the best misses.
LineBreak BalancedBreak(std::string_view shown, float max_width, const std::function<float(std::string_view)>& width) {
    LineBreak best{0, 0, FLT_MAX};
    for (std::size_t at = 1; at < shown.size(); ++at) {
        if (!StartsSecondLine(shown, at)) continue;
        const std::size_t end = FirstLineEnd(shown, at, max_width, width);
        if (end == 0) continue;
        const float widest = std::max(width(shown.substr(0, end)), width(shown.substr(at)));
        if (widest <= best.widest) best = {end, at, widest};
    }
    return best;
}

// FitNameOnTwoLinesWith's lines, their marks in the name's typed order.
FittedNameLines CutNameOnTwoLines(std::string_view text, float max_width,
                                  const std::function<float(std::string_view)>& width, std::size_t distinct_start) {
    for (float room = 2.0f * max_width; room > max_width;) {
        const FittedCaption fitted = CutName(text, room, width, distinct_start);
        const std::string_view shown = fitted.shown;
        if (width(shown) <= max_width) return {fitted.shown, "", fitted.shortened};
        const LineBreak line = BalancedBreak(shown, max_width, width);
        if (line.widest <= max_width)
            return {std::string(shown.substr(0, line.first_end)), std::string(shown.substr(line.second_begin)),
                    fitted.shortened};
        // No break lets both lines fit: cut the name by what the best one overflows.
        const float over = line.widest < FLT_MAX ? line.widest - max_width : width(shown) - room;
        room -= std::max(over, 1.0f);
    }
    const FittedCaption fitted = CutName(text, max_width, width, distinct_start);
    return {fitted.shown, "", fitted.shortened};
}

}  // namespace

FittedNameLines FitNameOnTwoLinesWith(std::string_view text, float max_width,
                                      const std::function<float(std::string_view)>& width, std::size_t distinct_start) {
    FittedNameLines lines = CutNameOnTwoLines(text, max_width, width, distinct_start);
    lines.first = EllipsesReadWithTheirText(lines.first);
    lines.second = EllipsesReadWithTheirText(lines.second);
    return lines;
}

float NameLinePitch(float font_size) { return font_size + std::max(std::round(0.2f * font_size), 2.0f); }

FittedCaption FitName(ImFont* font, float font_size, std::string_view text, float max_width,
                      std::size_t distinct_start) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    return FitNameWith(
        text, std::max(max_width, 0.0f), [&](std::string_view t) { return TextWidthWith(face, font_size, t); },
        distinct_start);
}

FittedCaption DrawFittedCaption(ImDrawList* draw_list, ImFont* font, float font_size, const CaptionBox& box,
                                uint32_t colour, std::string_view text) {
    ImFont* face = font != nullptr ? font : ImGui::GetFont();
    const float width = box.max.x - box.min.x;
    FittedCaption fitted =
        box.name ? FitName(face, font_size, text, width, box.distinct_start) : FitCaption(face, font_size, text, width);
    if (draw_list == nullptr || face == nullptr || fitted.shown.empty()) return fitted;
    const ImVec2 size = face->CalcTextSizeA(font_size, FLT_MAX, 0.0f, fitted.shown.c_str());
    const float align = std::clamp(box.align_x, 0.0f, 1.0f);
    const ImVec2 at(std::round(box.min.x + std::max(width - size.x, 0.0f) * align),
                    std::round(box.min.y + (box.max.y - box.min.y - size.y) * 0.5f));
    draw_list->PushClipRect(box.min, box.max, true);
    draw_list->AddText(face, font_size, at, colour, fitted.shown.c_str());
    draw_list->PopClipRect();
    if (fitted.shortened && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
        ImGui::IsMouseHoveringRect(box.min, box.max)) {
        const std::string whole(text);
        ImGui::SetTooltip("%s", whole.c_str());
    }
    return fitted;
}
