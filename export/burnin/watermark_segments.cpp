/*
 * Splits a watermark text in one pass from left to right into plain pieces and known tokens, then
 * builds the short row texts from the result. All plain text goes through AppendLiteralSegment,
 * which keeps two plain segments from standing side by side.
 */
#include "export/burnin/watermark_segments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/watermark_tokens.h"
#include "foundation/text.h"

namespace {

constexpr int32_t kTiledPosition = 9;

bool IsExportToken(const std::string& name) {
    const std::vector<std::string>& names = ExportWatermarkTokenNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const std::vector<std::string>& ExportWatermarkTokenNames() {
    // A function-local static is initialised on the first call, so the returned reference stays
    // valid afterwards.
    static const std::vector<std::string> names = WatermarkTokenNamesFor(kWatermarkExport);
    return names;
}

void AppendLiteralSegment(std::vector<WatermarkSegment>& segments, std::string_view text) {
    if (text.empty()) return;
    if (segments.empty() || segments.back().is_token) segments.push_back({std::string(text), false});
    else
        segments.back().text.append(text);
}

std::vector<WatermarkSegment> SplitWatermarkSegments(std::string_view text) {
    std::vector<WatermarkSegment> segments;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        // The first closing brace after the opening one ends the name. In "{a {b}" the name is "a
        // {b", so an inner brace never starts a token of its own.
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
        if (close == std::string_view::npos) {
            AppendLiteralSegment(segments, text.substr(i));
            break;
        }
        AppendLiteralSegment(segments, text.substr(i, open - i));
        const std::string name = ToLowerAscii(text.substr(open + 1, close - open - 1));
        // The token keeps its lowered name, while an unknown name is put back with its braces and
        // original case.
        if (IsExportToken(name)) segments.push_back({name, true});
        else
            AppendLiteralSegment(segments, text.substr(open, close - open + 1));
        i = close + 1;
    }
    return segments;
}

std::string WatermarkRowText(const ExportWatermark& mark) {
    if (!mark.enabled) return "Off";
    std::string joined;
    for (const WatermarkSegment& segment : SplitWatermarkSegments(mark.text)) joined += segment.text;
    // Token names count as text, so only an empty or blank result reads "No text".
    if (joined.find_first_not_of(" \t") == std::string::npos) return "No text";
    return mark.position == kTiledPosition ? joined + " (tiled)" : joined;
}

// The finite test must come first, because clamping a NaN would return the NaN.
float ClampExportWatermarkSize(float size) { return std::isfinite(size) ? std::clamp(size, 1.0f, 20.0f) : 3.0f; }

std::string WatermarkSizeText(float size) {
    const float value = ClampExportWatermarkSize(size);
    char text[32];
    // 2.96 prints as "3" rather than "3.0", and 2.5 prints as "2.5".
    if (std::fabs(value - std::round(value)) < 0.05f) std::snprintf(text, sizeof text, "%.0f", std::round(value));
    else
        std::snprintf(text, sizeof text, "%.1f", value);
    return std::string(text) + " % of height";
}
