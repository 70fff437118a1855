#include "codec/kvor_passes.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace kvor {

namespace {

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
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool startsClean = at == 0 || !IsWordCharacter(text[at - 1]);
        const size_t end = at + word.size();
        const bool endsClean = end >= text.size() || !IsWordCharacter(text[end]);
        if (startsClean && endsClean) return true;
    }
    return false;
}

int16_t ClassifyPass(std::string_view name) {
    const std::string lower = LowerAscii(name);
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
        const std::string_view name = layers[i].nameView();
        const bool companion = name.size() >= 6 && name.substr(name.size() - 5) == ".bc6h";
        if (!companion) visible.push_back(static_cast<int32_t>(i));
    }
    if (visible.empty())
        for (size_t i = 0; i < layers.size(); ++i) visible.push_back(static_cast<int32_t>(i));
    return visible;
}

bool ParseFloatList(std::string_view text, std::vector<float>& out) {
    out.clear();
    std::string copy(text);
    for (char& c : copy)
        if (c == ',' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']') c = ' ';
    const char* at = copy.c_str();
    while (true) {
        while (*at != '\0' && std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (*at == '\0') break;
        const char* wordEnd = at;
        while (*wordEnd != '\0' && !std::isspace(static_cast<unsigned char>(*wordEnd))) ++wordEnd;
        const std::string word(at, wordEnd);
        char* parsedEnd = nullptr;
        const double value = std::strtod(word.c_str(), &parsedEnd);
        if (parsedEnd != word.c_str() + word.size()) return false;
        out.push_back(static_cast<float>(value));
        at = wordEnd;
    }
    return !out.empty();
}

bool CameraFromMetadata(const std::map<std::string, std::string>& metadata, KvorCamera& camera) {
    bool found = false;
    const std::vector<float> matrix =
        NumbersOf(metadata, {"worldToCamera", "camera.worldToCamera", "cameraTransform", "camera.transform"});
    if (matrix.size() == 16) {
        std::copy(matrix.begin(), matrix.end(), camera.matrix.begin());
        camera.valid = 1;
        found = true;
    }
    const std::vector<float> focal =
        NumbersOf(metadata, {"focal", "focalLength", "camera.focalLength", "cameraFocalLength", "FocalLength"});
    if (!focal.empty() && focal[0] > 0) {
        camera.focalLength = focal[0];
        found = true;
    }
    const std::vector<float> aperture =
        NumbersOf(metadata, {"aperture", "cameraAperture", "camera.aperture", "horizontalAperture", "filmBackWidth"});
    if (!aperture.empty() && aperture[0] > 0) {
        camera.horizontalAperture = aperture[0];
        camera.verticalAperture = aperture.size() > 1 ? aperture[1] : 0.0f;
        found = true;
    }
    if (camera.horizontalAperture <= 0) {
        const std::vector<float> window = NumbersOf(metadata, {"screenWindowWidth"});
        if (!window.empty() && window[0] > 0) camera.horizontalAperture = window[0];
    }
    const std::vector<float> offset = NumbersOf(metadata, {"filmOffset", "screenWindowCenter"});
    if (offset.size() >= 2) {
        camera.horizontalOffset = offset[0];
        camera.verticalOffset = offset[1];
    }
    const std::vector<float> fStop = NumbersOf(metadata, {"FNumber", "fnumber", "camera.fstop", "aperture.fstop"});
    if (!fStop.empty() && fStop[0] > 0)
        camera.fStop = fStop.size() > 1 && fStop[1] > 0 ? fStop[0] / fStop[1] : fStop[0];
    const std::vector<float> focus = NumbersOf(metadata, {"focus_distance", "focusDistance", "camera.focusDistance"});
    if (!focus.empty()) camera.focusDistance = focus[0];
    const std::vector<float> nearClip = NumbersOf(metadata, {"cameraNear", "clipNear", "camera.near", "near"});
    const std::vector<float> farClip = NumbersOf(metadata, {"cameraFar", "clipFar", "camera.far", "far"});
    if (!nearClip.empty() && !farClip.empty()) {
        camera.nearClip = nearClip[0];
        camera.farClip = farClip[0];
    }
    const std::vector<float> aspect = NumbersOf(metadata, {"PixelAspectRatio"});
    if (!aspect.empty() && aspect[0] > 0) camera.pixelAspect = aspect[0];
    if (const auto name = FirstPresentAttribute(metadata, {"cameraName", "camera.name", "camera"})) camera.name = *name;
    return found;
}

}  // namespace kvor
