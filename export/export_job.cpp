/*
 * Translates between the numbers stored in an export job and the words people and job files use
 * for them. Keys and labels come from arrays indexed by the number, while the parsers search
 * tables of accepted spellings, so several words can lead to one number but each number is written
 * back as one word. It also reads the format from an output name and stamps the current date and
 * time for burn-ins.
 */
#include "export/export_job.h"

#include <array>
#include <ctime>
#include <string_view>
#include <utility>

#include "export/export_names.h"
#include "foundation/text.h"

namespace {

// The position is the format number, so the order must follow ExportFormat: index 6 is "mov", as
// kExportMov is 6. The label and colour mode arrays depend on their enums in the same way.
constexpr std::array<std::string_view, 8> kFormatKeys = {"exr", "dpx", "tiff", "jpg", "png", "kvbx", "mov", "mp4"};
constexpr std::array<std::string_view, 13> kCodecLabels = {
    "ProRes 422 Proxy", "ProRes 422 LT", "ProRes 422", "ProRes 422 HQ", "ProRes 4444", "DNxHR LB", "DNxHR SQ",
    "DNxHR HQ",         "DNxHR HQX",     "DNxHR 444",  "H.264",         "HEVC",        "MJPEG"};
constexpr std::array<std::string_view, 4> kColorModeKeys = {"source", "viewer", "clip", "custom"};

using NameTable = std::initializer_list<std::pair<std::string_view, int32_t>>;

// Only the text is lowered, so a table entry with a capital letter could never match.
bool LookUpName(const std::string& text, NameTable table, int32_t& value) {
    const std::string lowered = ToLowerAscii(text);
    for (const auto& [name, number] : table) {
        if (lowered == name) {
            value = number;
            return true;
        }
    }
    return false;
}

// Both ends are tested before indexing: format 9 or -1 gives "exr" instead of reading outside the
// array.
template <std::size_t N>
std::string KeyOf(const std::array<std::string_view, N>& keys, int32_t number) {
    return std::string(number >= 0 && number < static_cast<int32_t>(N) ? keys[number] : keys[0]);
}

}  // namespace

void BurnInValues::StampNow(BurnInValues& values) {
    // The clock is read once for both fields, so a call at midnight cannot pair the old date with
    // the new time.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills a local struct, unlike localtime, whose shared buffer another thread could overwrite.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    values.date = text;
    std::strftime(text, sizeof text, "%H:%M", &local);
    values.time = text;
}

bool ExportJob::FormatFromOutput() {
    // Folders are cut off first, so the dot in "v1.2/shot" is not taken for an extension.
    const std::size_t slash = output.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Refuses "shot" (no dot), ".exr" (nothing before the dot) and "shot." (nothing after it).
    // "shot.####.exr" passes, as the last dot counts.
    if (dot == std::string::npos || dot == 0 || name.size() - dot < 2) return false;
    return ParseFormatName(name.substr(dot + 1), format);
}

bool IsMovieExportFormat(int32_t format) { return format == kExportMov || format == kExportMp4; }

std::string ExportFormatKey(int32_t format) { return KeyOf(kFormatKeys, format); }
std::string ExportCodecKey(int32_t codec) { return KeyOf(kExportCodecKeys, codec); }
std::string ExportColorModeKey(int32_t color) { return KeyOf(kColorModeKeys, color); }
std::string ExportCodecLabel(int32_t codec) { return KeyOf(kCodecLabels, codec); }

std::string ExportAudioKey(int32_t audio) {
    if (audio == kAudioNone) return "none";
    return audio == kAudioAac ? "aac" : "pcm";
}

// The numbers here must stay equal to ExportFormat. Aliases do not survive a round trip: "kvor" is
// read as 5, which is written back as "kvbx".
bool ParseFormatName(const std::string& text, int32_t& value) {
    return LookUpName(text,
                      {{"exr", 0},
                       {"dpx", 1},
                       {"tif", 2},
                       {"tiff", 2},
                       {"jpg", 3},
                       {"jpeg", 3},
                       {"png", 4},
                       {"kvbx", 5},
                       {"kvor", 5},
                       {"mov", 6},
                       {"mp4", 7}},
                      value);
}

// A bare family name picks its HQ profile: "prores" gives 3 and "dnxhr" gives 7.
bool ParseCodecName(const std::string& text, int32_t& value) {
    return LookUpName(text,
                      {{"prores_proxy", 0},
                       {"prores_lt", 1},
                       {"prores_422", 2},
                       {"prores", 3},
                       {"prores_hq", 3},
                       {"prores_4444", 4},
                       {"dnxhr_lb", 5},
                       {"dnxhr_sq", 6},
                       {"dnxhr", 7},
                       {"dnxhr_hq", 7},
                       {"dnxhr_hqx", 8},
                       {"dnxhr_444", 9},
                       {"h264", 10},
                       {"h.264", 10},
                       {"h265", 11},
                       {"h.265", 11},
                       {"hevc", 11},
                       {"mjpeg", 12}},
                      value);
}

bool ParseColorModeName(const std::string& text, int32_t& value) {
    return LookUpName(
        text,
        {{"source", 0}, {"none", 0}, {"viewer", 1}, {"live", 1}, {"clip", 2}, {"saved", 2}, {"custom", 3}, {"cc", 3}},
        value);
}

bool ParseAudioName(const std::string& text, int32_t& value) {
    return LookUpName(
        text, {{"none", 0}, {"mute", 0}, {"off", 0}, {"pcm", 1}, {"pcm24", 1}, {"pcm_s24le", 1}, {"aac", 2}}, value);
}
