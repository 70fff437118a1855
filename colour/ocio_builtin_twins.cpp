/*
 * Finds a configuration space's built-in twin by looking its name, then its aliases, up in one
 * fixed table. Each candidate is lowered and compared whole with the rows, and the first hit ends
 * the search. No configuration is opened and no colour maths is compared, so a space under an
 * unlisted name has no twin.
 */
#include "colour/ocio_builtin_twins.h"

#include <array>

#include "foundation/text.h"
#include "model/grading_params.h"

namespace {

// Only the candidate is lowered, not the row, so a capital letter in `lowered_name` would keep
// that row from ever matching.
struct OcioNameRow {
    const char* lowered_name;
    GradeInputSpace index;
};

// The names under which configurations commonly call the built-in input
// spaces, already lowered; punctuation and blanks count.
constexpr std::array<OcioNameRow, 37> kOcioNames{{
    {"acescg", kInputLinearAcescg},
    {"aces - acescg", kInputLinearAcescg},
    {"lin_ap1", kInputLinearAcescg},
    {"lin_ap1_scene", kInputLinearAcescg},
    {"srgb encoded rec.709 (srgb)", kInputSrgb},
    {"srgb_encoded_rec709_srgb", kInputSrgb},
    {"srgb_texture", kInputSrgb},
    {"srgb_rec709_scene", kInputSrgb},
    {"utility - srgb - texture", kInputSrgb},
    {"input - generic - srgb - texture", kInputSrgb},
    {"srgb - texture", kInputSrgb},
    {"srgb_tx", kInputSrgb},
    {"aces2065-1", kInputAces2065},
    {"aces2065_1", kInputAces2065},
    {"aces", kInputAces2065},
    {"aces - aces2065-1", kInputAces2065},
    {"lin_ap0", kInputAces2065},
    {"lin_ap0_scene", kInputAces2065},
    {"gamma 2.2 encoded adobergb", kInputAdobeRgb},
    {"g22_encoded_adobergb", kInputAdobeRgb},
    {"adobergb", kInputAdobeRgb},
    {"g22_adobergb_scene", kInputAdobeRgb},
    {"linear rec.709 (srgb)", kInputLinearSrgb},
    {"lin_rec709_srgb", kInputLinearSrgb},
    {"lin_rec709", kInputLinearSrgb},
    {"lin_rec709_scene", kInputLinearSrgb},
    {"lin_srgb", kInputLinearSrgb},
    {"utility - linear - srgb", kInputLinearSrgb},
    {"utility - linear - rec.709", kInputLinearSrgb},
    {"arri logc3 (ei800)", kInputArriLogC3},
    {"arri_logc3_ei800", kInputArriLogC3},
    {"logc3ei800_alexawide", kInputArriLogC3},
    {"input - arri - v3 logc (ei800) - wide gamut", kInputArriLogC3},
    {"ocio:arrilogc3_awg3_scene", kInputArriLogC3},
    {"arri logc4", kInputArriLogC4},
    {"arri_logc4", kInputArriLogC4},
    {"ocio:arrilogc4_awg4_scene", kInputArriLogC4},
}};

// The row of one name, first row first; -1 when no row holds it.
int32_t IndexOfOcioName(std::string_view name) {
    const std::string lowered = ToLowerAscii(name);
    // "ACES - ACEScg" becomes "aces - acescg" and matches; "ACES-ACEScg" does not, because the
    // blanks differ.
    for (const OcioNameRow& row : kOcioNames)
        if (lowered == row.lowered_name) return row.index;
    return -1;
}

}  // namespace

int32_t BuiltinTwinOfOcioSpace(std::string_view name, const std::vector<std::string>& aliases) {
    // The name outranks the aliases: a space named "lin_ap0" with the alias "acescg" gives the
    // ACES2065 index.
    if (const int32_t index = IndexOfOcioName(name); index >= 0) return index;
    for (const std::string& alias : aliases)
        if (const int32_t index = IndexOfOcioName(alias); index >= 0) return index;
    return -1;
}
