#include "playlist/row_panel_texts.h"

#include "foundation/sequence_frame_digits.h"

std::string PositionOfCountText(int32_t position, int32_t count) {
    if (count <= 0) return "0 / 0";
    const std::string total = std::to_string(count);
    if (position < 0 || position >= count) return "- / " + total;
    return std::to_string(static_cast<int64_t>(position) + 1) + " / " + total;
}

std::string VersionTokenOrWhole(const std::string& name) {
    std::size_t pos = 0;
    std::size_t length = 0;
    if (!FindVersionToken(name, pos, length)) return name;
    return name.substr(pos, length);
}

bool HintCondition(bool a, bool b, bool panel, int32_t kind) { return (a || b) && panel && (kind == -1 || kind == 4); }
