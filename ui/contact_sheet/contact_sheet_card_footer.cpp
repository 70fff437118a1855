#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"

float CardLabelBandHeight(float z, bool labels) {
    const float margin = std::round(8 * z);
    return labels ? margin + std::round(12 * z) + margin : margin;
}

CardFooterLayout LayoutCardFooter(const CardFooterSizes& s) {
    const float z = s.zoom > 0.0f ? s.zoom : 1.0f;
    const float b = std::round(6 * z);
    const float pill_h = std::round(15 * z);
    CardFooterLayout out;
    if (s.pill_w > 0.0f) out.pill = {b, b, b + s.pill_w, b + pill_h};
    if (s.chip_text_w >= 0.0f) {
        const float chip_w = 2 * std::round(6 * z) + s.chip_text_w;
        const float x = std::max(b, s.slot_w - b - chip_w);
        // A chip that would touch the pill drops to the line under it.
        const bool under = s.pill_w > 0.0f && x < s.pill_w + 2 * b;
        const float y = under ? std::round(b / 2) + b + pill_h : b;
        out.chip = {x, y, x + chip_w, y + std::round(12 * z)};
    }
    if (s.grade_w > 0.0f) {
        const float h = std::round(22 * z);
        const float x = std::max(0.0f, s.slot_w - b - s.grade_w), y = std::max(0.0f, s.slot_h - b - h);
        out.grade = {x, y, x + s.grade_w, y + h};
    }
    return out;
}

int CardStateCode(const std::string& mark) {
    auto starts = [&mark](const char* word) { return mark.rfind(word, 0) == 0; };
    if (starts("LATE")) return kCardLate;
    if (starts("MISSING")) return kCardMissing;
    if (starts("UNREADABLE")) return kCardUnreadable;
    return kCardExact;
}

namespace {

constexpr const char* kLabelDot = " \xC2\xB7 ";

bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '_'; }

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void CutExtension(std::string& stem) {
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot == 0) return;
    const std::size_t letters = stem.size() - dot - 1;
    if (letters < 1 || letters > 4) return;
    for (std::size_t i = dot + 1; i < stem.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(stem[i]))) return;
    stem.erase(dot);
}

void CutFrameDigits(std::string& stem) {
    std::size_t end = stem.size();
    while (end > 0 && (std::isdigit(static_cast<unsigned char>(stem[end - 1])) || stem[end - 1] == '#')) --end;
    if (end == stem.size()) return;
    stem.erase(end);
    if (stem.size() > 1 && IsSeparator(stem.back())) stem.pop_back();
}

// Removes one stand-alone `version` and a separator beside it; false when none is left.
bool CutVersionOnce(std::string& shot, const std::string& version) {
    const std::string lowered = Lowered(shot);
    for (std::size_t at = lowered.find(version); at != std::string::npos; at = lowered.find(version, at + 1)) {
        const std::size_t end = at + version.size();
        const bool left = at == 0 || IsSeparator(shot[at - 1]);
        const bool right = end == shot.size() || IsSeparator(shot[end]);
        if (!left || !right) continue;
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
        CutExtension(shot);
        if (not_movie) CutFrameDigits(shot);
        const std::string wanted = Lowered(version);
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
