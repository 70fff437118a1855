/*
 * Works out a clip's frame range from the file names in its folder, without opening a frame.
 * AriSequenceRange splits the given name into prefix and trailing digits, and SiblingFrame tests
 * each listed file against that pattern. For "A_0099.ari" beside "A_0101.ari" the prefix is "A_",
 * the width 4, first_frame 99 and the answer 101 - 99 + 1 = 3.
 */
#include "playlist/ari_sequence_range.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "media/kinds/media_kinds.h"

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t TrailingDigitCount(std::string_view text) {
    size_t count = 0;
    while (count < text.size() && IsDigit(text[text.size() - 1 - count])) ++count;
    return count;
}

// The frame number of a sibling's stem, when it is the prefix followed by
// exactly `digits` digits that fit 64 bits.
std::optional<uint64_t> SiblingFrame(std::string_view stem, std::string_view prefix, size_t digits) {
    // The length is compared first, so "A_100" is no sibling of "A_0099" and the substr calls stay
    // in range.
    if (stem.size() != prefix.size() + digits || stem.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view number = stem.substr(prefix.size());
    if (!std::all_of(number.begin(), number.end(), IsDigit)) return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number above 18446744073709551615 sets the error, and that file is left out.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

}  // namespace

uint64_t AriSequenceRange(const std::string& frame_path, uint64_t& first_frame) {
    const fs::path path(frame_path);
    const std::string stem = path.stem().string();
    const size_t digits = TrailingDigitCount(stem);
    if (digits == 0) return 0;
    const std::string prefix = stem.substr(0, stem.size() - digits);
    // A bare file name has an empty parent path, which cannot be listed, so the current folder
    // stands in.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    std::optional<uint64_t> smallest;
    uint64_t largest = 0;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // A separate error code: a failed kind check skips this one entry instead of ending the
        // loop.
        std::error_code kind_error;
        if (!entry->is_regular_file(kind_error)) continue;
        const fs::path& name = entry->path();
        if (!FileSystemExtensionHasRole(name.string(), kFramePerFileClip)) continue;
        const std::optional<uint64_t> frame = SiblingFrame(name.stem().string(), prefix, digits);
        if (!frame) continue;
        smallest = smallest ? std::min(*smallest, *frame) : *frame;
        largest = std::max(largest, *frame);
    }
    if (!smallest) return 0;
    first_frame = *smallest;
    return largest - *smallest + 1;
}
