/*
 * Turns stored words into numbers, and dismissed-notice bits into names and back, with both notice
 * lookups walking the same table.
 */
#include "settings/preference_words.h"

#include <array>
#include <utility>

#include "foundation/text.h"

namespace {

// The numbers are bit positions, not masks. Rows stand in ascending order, which is what orders
// DismissedNoticeNames: 0x88 (bits 3 and 7) gives "alpha", then "ram_fit".
constexpr std::array<std::pair<int, const char*>, 3> kNoticeNames{
    {{kDismissedAlphaBit, "alpha"}, {kDismissedLayersBit, "layers"}, {kDismissedRamFitBit, "ram_fit"}}};

}  // namespace

bool ParseAutoOffMode(std::string_view text, int32_t& mode) {
    const std::string lower = ToLowerAscii(text);
    if (lower == "auto") mode = 0;
    else if (lower == "off")
        mode = 1;
    else
        return false;
    return true;
}

std::vector<std::string> DismissedNoticeNames(uint32_t dismissed) {
    std::vector<std::string> names;
    for (const auto& [bit, name] : kNoticeNames)
        if (dismissed & (1u << bit)) names.emplace_back(name);
    return names;
}

int DismissedNoticeBit(std::string_view name) {
    for (const auto& [bit, notice] : kNoticeNames)
        if (name == notice) return bit;
    return -1;
}
