/*
 * Compares and joins note data purely by value, with no shared state. Texts merge unless one side
 * is blank or the kept text already holds the new one; strokes must look identical before version
 * and author are weighed.
 */
#include "playlist/kept_notes_matching.h"

#include <cstddef>

#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"

namespace {

// Order counts and there is no tolerance: the same line drawn in the opposite direction does not
// match.
bool SamePoints(const Stroke& a, const Stroke& b) {
    if (a.points.size() != b.points.size()) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const StrokePoint& p = a.points[i];
        const StrokePoint& q = b.points[i];
        if (p.x != q.x || p.y != q.y || p.pressure != q.pressure) return false;
    }
    return true;
}

bool SameLook(const Stroke& a, const Stroke& b) {
    return a.color == b.color && a.size == b.size && a.feather == b.feather && a.type == b.type &&
           a.shape_type == b.shape_type && a.text == b.text && a.font_idx == b.font_idx && a.is_bold == b.is_bold &&
           a.is_italic == b.is_italic && a.alignment == b.alignment && a.track == b.track;
}

bool IsShotNameTrailer(char c) { return c == '_' || c == '.' || c == '-' || c == ' ' || c == '\t'; }

}  // namespace

std::string MergeNoteText(std::string_view kept, std::string_view added) {
    if (!HasNonSpace(added)) return std::string(kept);
    if (!HasNonSpace(kept)) return std::string(added);
    // Makes a repeated merge harmless. The test runs one way: kept "roto" with added "fix roto"
    // gives both texts.
    if (kept.find(added) != std::string_view::npos) return std::string(kept);
    std::string merged(kept);
    merged += "\n\n";
    merged += added;
    return merged;
}

bool StrokesMatch(const Stroke& a, const Stroke& b) {
    if (!SamePoints(a, b) || !SameLook(a, b)) return false;
    // Since an empty version matches any, matching is not transitive: "v1" and "v2" both match a
    // stroke without a version, but not each other.
    if (!a.version.empty() && !b.version.empty() && a.version != b.version) return false;
    if (!a.author.name.empty() && !b.author.name.empty()) {
        return a.author.name == b.author.name && a.author.rgb == b.author.rgb;
    }
    return true;
}

std::string ShotNameOf(std::string_view display_name, std::string_view shot_override) {
    if (!shot_override.empty()) return std::string(shot_override);
    std::size_t version_pos = 0;
    std::size_t version_length = 0;
    if (FindVersionToken(display_name, version_pos, version_length)) {
        std::size_t end = version_pos;
        while (end > 0 && IsShotNameTrailer(display_name[end - 1])) --end;
        // "sh010_comp_v003" gives "sh010_comp"; "v003" leaves nothing before the token and falls
        // through to the whole name.
        if (end > 0) return std::string(display_name.substr(0, end));
    }
    return std::string(display_name);
}
