/*
 * Compares drawings member by member with exact float equality, so a NaN coordinate makes a stroke
 * unequal even to itself.
 */
#include "model/stroke.h"

bool operator==(const StrokePoint& a, const StrokePoint& b) {
    return a.x == b.x && a.y == b.y && a.pressure == b.pressure;
}

bool operator==(const Stroke& a, const Stroke& b) {
    if (a.points != b.points || a.color != b.color || a.size != b.size || a.feather != b.feather) return false;
    if (a.type != b.type || a.shape_type != b.shape_type || a.text != b.text || a.font_idx != b.font_idx ||
        a.is_bold != b.is_bold || a.is_italic != b.is_italic || a.alignment != b.alignment || a.track != b.track ||
        a.version != b.version)
        return false;
    // A hold of 1 matches 5 and also 9, yet 5 and 9 differ, so this equality is not transitive.
    if (a.hold != b.hold && a.hold != 1 && b.hold != 1) return false;
    if (!a.author.name.empty() && !b.author.name.empty())
        return a.author.name == b.author.name && a.author.rgb == b.author.rgb;
    return true;
}
