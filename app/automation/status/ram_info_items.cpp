/*
 * Writes the items array by appending to one string, without building a JSON tree.
 * RamInfoItemsText pairs each item with the totals at the same index, and ItemText writes the
 * members through small helpers for names, whole numbers and JSON values.
 */
#include "app/automation/status/ram_info_items.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

// Names are plain ASCII: no escaping needed.
void Name(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

// Every member but the first.
void Next(std::string& out, const char* name) {
    out += ',';
    Name(out, name);
}

template <typename Whole>
void WholeText(std::string& out, Whole value) {
    // The longest 64-bit value takes 20 characters, sign included, so the conversion cannot run
    // out of room. It writes no terminator, hence the append up to `end`.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Texts and fractions go through the JSON writer, for its escapes and its
// shortest form of a double ("96.0").
void JsonValue(std::string& out, const nlohmann::json& value) { out += JsonText(value); }

void FrameNumbers(std::string& out, const std::vector<int32_t>& frames) {
    out += '[';
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) out += ',';
        WholeText(out, frames[i]);
    }
    out += ']';
}

// Members are written in sorted order by hand, so a new one must go in at its alphabetical place.
// Name opens the first member and Next, with its comma, the others.
void ItemText(std::string& out, const RamInfoItem& item, uint64_t index, const RamInfoRowTotals& totals,
              bool with_frames) {
    out += '{';
    Name(out, "cached_bytes");
    JsonValue(out, totals.cached_bytes);
    // Leaves out only the list; the count below is written either way.
    if (with_frames) {
        Next(out, "cached_frame_numbers");
        FrameNumbers(out, item.cached.frames);
    }
    Next(out, "cached_frames");
    WholeText(out, item.cached.frames.size());
    Next(out, "duration");
    WholeText(out, item.duration);
    Next(out, "fill_state");
    JsonValue(out, item.fill_state);
    Next(out, "index");
    WholeText(out, index);
    Next(out, "other_layer_bytes");
    JsonValue(out, totals.other_layer_bytes);
    Next(out, "other_layer_frames");
    WholeText(out, totals.other_layer_frames);
    Next(out, "path");
    JsonValue(out, item.path);
    Next(out, "placeholder_frames");
    WholeText(out, item.cached.placeholders);
    out += '}';
}

}  // namespace

std::string RamInfoItemsText(const std::vector<RamInfoItem>& items, const std::vector<RamInfoRowTotals>& totals,
                             bool with_frames) {
    // Stands in for rows beyond the end of `totals`, which then report zeros.
    static const RamInfoRowTotals kNone;
    std::string out = "[";
    // Only a starting size: long paths or frame lists make the string grow past it.
    out.reserve(items.size() * 256);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        ItemText(out, items[i], i, i < totals.size() ? totals[i] : kNone, with_frames);
    }
    out += ']';
    return out;
}
