/*
 * Checks a Cineon header before the image library sees it and returns a sentence about the first
 * rule broken, or an empty string. The user-data length and image offset are held against the
 * file's size first; then the channel count is limited, which bounds the walk over the channels'
 * sample sizes.
 */
#include "media/readers/cineon/cineon_guard.h"

#include <cstddef>
#include <string>
#include <vector>

namespace image_guard {

namespace {

constexpr std::size_t kCineonChannelCount = 193;  // of the image information header
constexpr std::size_t kCineonChannels = 196;      // 28 bytes a channel, at most 8
constexpr std::size_t kCineonChannelBytes = 28;
constexpr uint64_t kCineonMostChannels = 8;

// The library knows how to unpack these sample sizes and asserts on any other.
bool IsCineonSampleBits(uint8_t bits) { return bits == 8 || bits == 10 || bits == 12 || bits == 16; }

}  // namespace

std::string CineonRefusal(const FileBytes& file, const std::vector<uint8_t>& head) {
    // The Cineon magic number starts with 0x80 when stored big-endian, so the first byte settles
    // the byte order of the reads below.
    const Numbers n{head, head[0] == 0x80};
    const uint64_t image = n.U32(4), user = n.U32(16);
    if (user > file.Size()) return SizeRule("user-data length field", user, file.Size());
    if (image > file.Size()) return SizeRule("image data offset", image, file.Size());
    // A header too short to hold the count is taken as zero channels, which skips the loop.
    const uint64_t channels = head.size() > kCineonChannelCount ? head[kCineonChannelCount] : 0;
    if (channels > kCineonMostChannels)
        return "it declares " + std::to_string(channels) + " channels where the format holds at most 8";
    for (uint64_t c = 0; c < channels; ++c) {
        // The sample size is the third byte of a channel's record: 196 + 2 = 198 for channel 0,
        // 226 for channel 1.
        const std::size_t at = kCineonChannels + static_cast<std::size_t>(c) * kCineonChannelBytes + 2;
        if (at >= head.size()) break;
        if (!IsCineonSampleBits(head[at]))
            return "its channel " + std::to_string(c) + " declares " + std::to_string(head[at]) +
                   " bits a sample where 8, 10, 12 or 16 are read";
    }
    return {};
}

}  // namespace image_guard
