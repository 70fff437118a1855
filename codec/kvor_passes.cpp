/*
 * Turns free-form text into codec values along two paths. Pass names are lowered and run through
 * an ordered list of tests, where the first match decides the layer kind. Numeric camera metadata
 * goes from a list of aliases through one lookup and one number parser, and a result replaces a
 * camera field only when it passes that field's test. No state is kept between calls, and unusable
 * text ends as an empty list, kind 0 or an unchanged field.
 */
#include "codec/kvor_passes.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace kvor {

namespace {

// The cast matters because isalnum is undefined for negative char values. An underscore is not a
// word character, so "object_id" holds the word "id" while "width" does not.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The numbers of the first present key; empty when none is present or it does not parse.
std::vector<float> NumbersOf(const std::map<std::string, std::string>& metadata,
                             std::initializer_list<const char*> keys) {
    std::vector<float> numbers;
    const std::optional<std::string> value = FirstPresentAttribute(metadata, keys);
    // A present key whose text does not parse ends the search: later aliases are not tried, and
    // numbers read before the bad word are dropped.
    if (!value || !ParseFloatList(*value, numbers)) return {};
    return numbers;
}

}  // namespace

std::optional<std::string> FirstPresentAttribute(const std::map<std::string, std::string>& attributes,
                                                 std::initializer_list<const char*> aliases) {
    for (const char* alias : aliases) {
        const auto found = attributes.find(alias);
        if (found != attributes.end() && !found->second.empty()) return found->second;
    }
    return std::nullopt;
}

bool ContainsWord(std::string_view text, std::string_view word) {
    if (word.empty()) return false;
    // Resumes one character after a rejected hit, since a later one may stand alone: in "grid_id"
    // the "id" at 2 follows a letter, but the one at 5 follows an underscore and counts.
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts_clean = at == 0 || !IsWordCharacter(text[at - 1]);
        const size_t end = at + word.size();
        const bool ends_clean = end >= text.size() || !IsWordCharacter(text[end]);
        if (starts_clean && ends_clean) return true;
    }
    return false;
}

int16_t ClassifyPass(std::string_view name) {
    const std::string lower = LowerAscii(name);
    // The order settles names that match several tests: "cryptomatte" also contains "matte" but
    // gives 3, and "depth_normal" gives 2. The short words need boundaries, or the "z" in "fuzzy"
    // would mean depth.
    if (Contains(lower, "crypto") || ContainsWord(lower, "id")) return 3;
    if (Contains(lower, "depth") || ContainsWord(lower, "z")) return 2;
    if (Contains(lower, "normal")) return 1;
    if (Contains(lower, "motion") || Contains(lower, "velocity")) return 4;
    if (Contains(lower, "position")) return 7;
    if (Contains(lower, "mask") || Contains(lower, "matte")) return 6;
    if (Contains(lower, "albedo")) return 5;
    return 0;
}

std::vector<int32_t> VisibleLayerIndices(const std::vector<KvbxLayerRecord>& layers) {
    std::vector<int32_t> visible;
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string_view name = layers[i].NameView();
        // The length test keeps size() - 5 from wrapping on short names and asks for at least one
        // character before the suffix, so a layer named just ".bc6h" stays visible. The comparison
        // is case-sensitive.
        const bool companion = name.size() >= 6 && name.substr(name.size() - 5) == ".bc6h";
        if (!companion) visible.push_back(static_cast<int32_t>(i));
    }
    if (visible.empty())
        for (size_t i = 0; i < layers.size(); ++i) visible.push_back(static_cast<int32_t>(i));
    return visible;
}

bool ParseFloatList(std::string_view text, std::vector<float>& out) {
    out.clear();
    // strtod and the loops below stop at a terminating zero, which a string_view need not have,
    // hence the copy.
    std::string copy(text);
    for (char& c : copy)
        if (c == ',' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']') c = ' ';
    const char* at = copy.c_str();
    while (true) {
        while (*at != '\0' && std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == '\0') break;
        const char* word_end = at;
        while (*word_end != '\0' && !std::isspace(static_cast<unsigned char>(*word_end))) ++word_end;
        const std::string word(at, word_end);
        char* parsed_end = nullptr;
        const double value = std::strtod(word.c_str(), &parsed_end);
        // A word with a tail fails: "35mm" stops at the first m. `out` then still holds the
        // numbers before it, so callers must go by the result.
        if (parsed_end != word.c_str() + word.size()) return false;
        out.push_back(static_cast<float>(value));
        at = word_end;
    }
    return !out.empty();
}

bool CameraFromMetadata(const std::map<std::string, std::string>& metadata, KvorCamera& camera) {
    bool found = false;
    const std::vector<float> matrix =
        NumbersOf(metadata, {"worldToCamera", "camera.worldToCamera", "cameraTransform", "camera.transform"});
    // Only a full set of 16 numbers marks the camera valid, which kvorPredictFrame requires of
    // both cameras before it reprojects. They are stored in text order, and reprojectRow reads the
    // translation from elements 12 to 14.
    if (matrix.size() == 16) {
        std::copy(matrix.begin(), matrix.end(), camera.matrix.begin());
        camera.valid = 1;
        found = true;
    }
    const std::vector<float> focal =
        NumbersOf(metadata, {"focal", "focalLength", "camera.focalLength", "cameraFocalLength", "FocalLength"});
    if (!focal.empty() && focal[0] > 0) {
        camera.focal_length = focal[0];
        found = true;
    }
    const std::vector<float> aperture =
        NumbersOf(metadata, {"aperture", "cameraAperture", "camera.aperture", "horizontalAperture", "filmBackWidth"});
    if (!aperture.empty() && aperture[0] > 0) {
        camera.horizontal_aperture = aperture[0];
        // A single number sets the height to 0, which reprojectRow replaces with the horizontal
        // aperture.
        camera.vertical_aperture = aperture.size() > 1 ? aperture[1] : 0.0f;
        found = true;
    }
    // A fallback for when no positive aperture is known, counting one the camera held before the
    // call. It leaves `found` alone, as do the fields below, so the result can be false although
    // the camera changed.
    if (camera.horizontal_aperture <= 0) {
        const std::vector<float> window = NumbersOf(metadata, {"screenWindowWidth"});
        if (!window.empty() && window[0] > 0) camera.horizontal_aperture = window[0];
    }
    const std::vector<float> offset = NumbersOf(metadata, {"filmOffset", "screenWindowCenter"});
    if (offset.size() >= 2) {
        camera.horizontal_offset = offset[0];
        camera.vertical_offset = offset[1];
    }
    const std::vector<float> f_stop = NumbersOf(metadata, {"FNumber", "fnumber", "camera.fstop", "aperture.fstop"});
    // Two numbers are read as a fraction: "28, 10" gives 2.8, while "2.8" is taken as it is.
    if (!f_stop.empty() && f_stop[0] > 0)
        camera.f_stop = f_stop.size() > 1 && f_stop[1] > 0 ? f_stop[0] / f_stop[1] : f_stop[0];
    const std::vector<float> focus = NumbersOf(metadata, {"focus_distance", "focusDistance", "camera.focusDistance"});
    if (!focus.empty()) camera.focusDistance = focus[0];
    const std::vector<float> near_clip = NumbersOf(metadata, {"cameraNear", "clipNear", "camera.near", "near"});
    const std::vector<float> far_clip = NumbersOf(metadata, {"cameraFar", "clipFar", "camera.far", "far"});
    // The clip distances change as a pair, so a new near is not combined with an older far.
    if (!near_clip.empty() && !far_clip.empty()) {
        camera.near_clip = near_clip[0];
        camera.far_clip = far_clip[0];
    }
    const std::vector<float> aspect = NumbersOf(metadata, {"PixelAspectRatio"});
    if (!aspect.empty() && aspect[0] > 0) camera.pixelAspect = aspect[0];
    if (const auto name = FirstPresentAttribute(metadata, {"cameraName", "camera.name", "camera"})) camera.name = *name;
    return found;
}

}  // namespace kvor
