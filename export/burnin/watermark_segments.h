#pragma once
// A watermark text in short form for the export views: split into plain text
// and the tokens an export watermark knows, and summed up on one line.
#include <string>
#include <string_view>
#include <vector>

#include "export/export_job.h"

struct WatermarkSegment {
    std::string text;  // plain text, or a token's lower-case name without braces
    bool is_token = false;
    bool operator==(const WatermarkSegment&) const = default;
};

// The tokens of an export watermark, in table order; built once.
const std::vector<std::string>& ExportWatermarkTokenNames();

// Adds plain text, merged into a plain segment at the end of the list.
void AppendLiteralSegment(std::vector<WatermarkSegment>& segments, std::string_view text);

// Known export tokens become token segments; everything else (unknown names,
// unmatched braces) stays plain text as written. No nesting.
std::vector<WatermarkSegment> SplitWatermarkSegments(std::string_view text);

// "Off", "No text", the text with tokens as bare names, " (tiled)" when tiled.
std::string WatermarkRowText(const ExportWatermark& mark);

// An export watermark's size within 1..20 % of the height; 3 when not finite.
float ClampExportWatermarkSize(float size);

// The size clamped to 1..20 (3 when not finite) + " % of height", one
// decimal unless it is within 0.05 of a whole number.
std::string WatermarkSizeText(float size);
