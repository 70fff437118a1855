#include "colour/input_space_guess.h"

#include <array>
#include <string_view>

#include "colour/chromaticities_space.h"
#include "foundation/name_checks.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "model/grading_params.h"
#include "settings/preference_store.h"

namespace {

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Attributes that mark an ID pass (Cryptomatte and EXR ID manifests).
bool NamesIdPass(std::string_view lowered_name) {
    return Contains(lowered_name, "exridnames") || Contains(lowered_name, "cryptomatte") ||
           Contains(lowered_name, "exridhash");
}

// How telling a colour-space attribute is, 1 the most; kNoColourSpaceNameRank
// for a name that is not one.
int32_t RankOfName(std::string_view lowered_name) {
    if (lowered_name == "colorspace") return 1;
    if (lowered_name == "ociocolorspace") return 2;
    if (lowered_name == "color space") return 3;
    if (lowered_name == "oiio:colorspace") return 5;
    if (Contains(lowered_name, "colorspace")) return 4;
    if (lowered_name == "space") return 6;
    return kNoColourSpaceNameRank;
}

struct ValueWord {
    std::string_view word;
    GradeInputSpace index;
};

// Tried in order; the first word found anywhere in the lowered value decides.
// Gamma 2.2 and 2.4 names and every Rec. 709 name read as sRGB.
constexpr std::array<ValueWord, 23> kValueWords{{
    {"logc4", kInputArriLogC4},
    {"logc3", kInputArriLogC3},
    {"logc", kInputArriLogC3},
    {"acescg", kInputLinearAcescg},
    {"aces2065", kInputAces2065},
    {"ap0", kInputAces2065},
    {"adobe", kInputAdobeRgb},
    {"prophoto", kInputProPhotoRgb},
    {"linear", kInputLinearSrgb},
    {"lin_srgb", kInputLinearSrgb},
    {"srgb", kInputSrgb},
    {"rec709", kInputSrgb},
    {"rec. 709", kInputSrgb},
    {"bt.709", kInputSrgb},
    {"bt709", kInputSrgb},
    {"gamma22", kInputSrgb},
    {"gamma 2.2", kInputSrgb},
    {"gamma24", kInputSrgb},
    {"gamma 2.4", kInputSrgb},
    {"g22", kInputSrgb},
    {"g24", kInputSrgb},
    {"scene_linear", kInputLinearSrgb},
    {"scene-linear", kInputLinearSrgb},
}};

int32_t InputSpaceOfValue(std::string_view value) {
    const std::string lowered = ToLowerAscii(value);
    for (const ValueWord& entry : kValueWords)
        if (Contains(lowered, entry.word)) return entry.index;
    if (lowered.starts_with("lin_")) return kInputLinearSrgb;
    return kNoInputSpaceGuess;
}

}  // namespace

int32_t InputSpaceFromMetadata(const ClipMetadata& metadata) {
    int32_t best_rank = kNoColourSpaceNameRank;
    std::string_view best_value;
    for (const auto& [name, value] : metadata) {
        const std::string lowered = ToLowerAscii(name);
        if (NamesIdPass(lowered)) return kIdPassInputSpace;
        // Only a strictly better rank replaces: among equals the first in map order wins.
        if (const int32_t rank = RankOfName(lowered); rank < best_rank) {
            best_rank = rank;
            best_value = value;
        }
    }
    // BuiltinSpaceFromChromaticities declines by itself when a name of rank 1
    // to 4 was found.
    if (const int32_t from_primaries = BuiltinSpaceFromChromaticities(metadata, best_rank); from_primaries >= 0)
        return from_primaries;
    return InputSpaceOfValue(best_value);
}

std::string StoredInputSpaceName(const ClipMetadata& metadata) {
    const auto found = metadata.find(kStoredInputSpaceKey);
    if (found == metadata.end() || !IsValidNameText(found->second)) return {};
    return found->second;
}

int32_t InitialInputSpaceFor(const ClipMetadata& metadata, const std::string& path) {
    const int32_t guessed = InputSpaceFromMetadata(metadata);
    if (guessed != kNoInputSpaceGuess) return guessed;
    const PreferenceValues& preferences = Preferences();
    return PickByLinearExtension(path, preferences.default_space_scene_linear, preferences.default_space_display);
}
