/*
 * Reads a one-line grade into GradingParams. ParseGradeText cuts the text at commas and each item
 * at its first equals sign, and ApplyItem tries the key as a plain field, then as the stage mask,
 * a curve and last a hue range. Items are applied as they are met, so a later one overrides an
 * earlier one with the same key, and a refused item does not undo those before it.
 */
#include "export/grade_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "colour/grade_json.h"
#include "foundation/text.h"

namespace {

// Drops the blanks inside the text as well as at its ends, so "in _black" reads as "in_black".
std::string WithoutWhiteSpace(std::string_view text, const char* blanks = " \t\n\v\f\r") {
    std::string kept;
    for (char c : text) {
        if (std::string_view(blanks).find(c) == std::string_view::npos) kept += c;
    }
    return kept;
}

// Gives the address of the float a key names, or null when the key is not a plain one. Several
// spellings share a field: "exp" and "exposure", or "r" and "gain_r".
float* PlainField(GradingParams& grade, const std::string& key) {
    struct Entry {
        const char* key;
        float GradingParams::*field;
    };
    static const Entry kFields[] = {{"exposure", &GradingParams::exposure},
                                    {"exp", &GradingParams::exposure},
                                    {"gamma", &GradingParams::gamma},
                                    {"contrast", &GradingParams::contrast},
                                    {"brightness", &GradingParams::brightness},
                                    {"saturation", &GradingParams::saturation},
                                    {"sat", &GradingParams::saturation},
                                    {"hue", &GradingParams::hue},
                                    {"in_black", &GradingParams::in_black},
                                    {"in_white", &GradingParams::in_white},
                                    {"in_gamma", &GradingParams::in_gamma},
                                    {"out_black", &GradingParams::out_black},
                                    {"out_white", &GradingParams::out_white},
                                    {"temp", &GradingParams::white_balance_temp},
                                    {"white_balance_temp", &GradingParams::white_balance_temp},
                                    {"tint", &GradingParams::white_balance_tint},
                                    {"white_balance_tint", &GradingParams::white_balance_tint}};
    for (const Entry& entry : kFields) {
        if (key == entry.key) return &(grade.*entry.field);
    }
    const std::string_view channels[][2] = {{"r", "gain_r"}, {"g", "gain_g"}, {"b", "gain_b"}};
    for (int c = 0; c < 3; ++c) {
        if (key == channels[c][0] || key == channels[c][1]) return &grade.rgb[c];
        // Indexing the literal picks the channel letter, so c = 1 compares the key with
        // "offset_g".
        if (key == std::string("offset_") + "rgb"[c]) return &grade.offset[c];
    }
    return nullptr;
}

int CurveIndex(const std::string& key) {
    const char* names[] = {"curve_master", "curve_r", "curve_g", "curve_b"};
    for (int i = 0; i < 4; ++i) {
        if (key == names[i]) return i;
    }
    return -1;
}

// Applies one "key=value" item; false when it was not applied.
bool ApplyItem(const std::string& key, const std::string& value, GradingParams& grade) {
    const float number = static_cast<float>(std::atof(value.c_str()));
    if (float* field = PlainField(grade, key)) {
        // A value such as "inf" is refused here and the field keeps what it had.
        if (!std::isfinite(number)) return false;
        *field = number;
        return true;
    }
    if (key == "stages_off") return ParseStagesOff(ToLowerAscii(value), grade.stages_off);
    if (const int curve = CurveIndex(key); curve >= 0) {
        const std::string points = WithoutWhiteSpace(value);
        GradeCurve parsed;
        // An empty value or "none" puts the curve back to its default. Points that do not read
        // return before the assignment below, leaving the old curve.
        if (points.empty() || ToLowerAscii(points) == "none") {
            parsed = GradeCurve{};
        } else if (!CurveFromText(points, parsed)) {
            return false;
        }
        grade.curves.channels[static_cast<std::size_t>(curve)] = parsed;
        return true;
    }
    bool matched = false;
    SetHueRangeValueByKey(grade.ranges, key, number, matched);
    return matched;
}

}  // namespace

// Takes a decimal mask or stage names joined with "+" or "|". The mask is written only on success.
// Names are compared as they stand, so ApplyItem lowers the case before calling.
bool ParseStagesOff(const std::string& value, int32_t& mask) {
    const std::string text = WithoutWhiteSpace(value, " \t");
    if (text.empty() || text == "none") {
        mask = 0;
        return true;
    }
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        // Nine digits reach at most 999999999, which fits an int32_t; longer numbers are refused
        // before atoi sees them.
        if (text.size() > 9) return false;
        // Bits beyond the known stages are dropped.
        mask = std::atoi(text.c_str()) & kGradeStageMask;
        return true;
    }
    int32_t bits = 0;
    std::size_t start = 0;
    // The end is included so that the last piece is read too; start then passes the size and the
    // loop stops. Empty pieces, as in "a++b", are skipped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("+|", start), text.size());
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            bool known = false;
            for (int bit = 0; bit < kGradeStageCount; ++bit) {
                if (piece == kGradeStageNames[static_cast<std::size_t>(bit)]) {
                    bits |= 1 << bit;
                    known = true;
                }
            }
            if (!known) return false;
        }
        start = end + 1;
    }
    mask = bits;
    return true;
}

std::vector<std::string> ParseGradeText(const std::string& text, GradingParams& grade) {
    std::vector<std::string> not_applied;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        // Moved on before the checks, because an item without an equals sign leaves through
        // continue.
        start = end + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            const std::string kept = WithoutWhiteSpace(item);
            if (!kept.empty()) not_applied.push_back(kept);
            continue;
        }
        const std::string key = ToLowerAscii(WithoutWhiteSpace(item.substr(0, equals)));
        // What is reported is the cleaned, lower-case key without its value.
        if (!ApplyItem(key, item.substr(equals + 1), grade)) not_applied.push_back(key);
    }
    return not_applied;
}
