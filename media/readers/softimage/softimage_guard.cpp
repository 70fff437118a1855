/*
 * Checks that a SoftImage file holds enough bytes for every row its header declares, without
 * keeping a decoded sample. SoftimageRefusal first reads the chain of channel packets behind the
 * header, then has SoftimageRowFits walk each packet of each row. One offset runs through all of
 * it, so rows and packets must be visited in stored order.
 */
#include "media/readers/softimage/softimage_guard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace image_guard {

namespace {

// One channel packet: the channels it holds (a bit each) and how they are stored.
struct SoftimagePacket {
    uint64_t channels = 0;  // samples a pixel of the packet holds
    uint64_t bytes = 1;     // of each sample
    uint8_t type = 0;       // 0 plain, 1 pure runs, 2 mixed runs
};

// Walks one row of one packet from `at`; false when the file ends first.
bool SoftimageRowFits(FileBytes& file, uint64_t& at, uint64_t width, const SoftimagePacket& packet) {
    // Three channels of 8 bits make 3 bytes a pixel, of 16 bits 6.
    const uint64_t pixel = packet.channels * packet.bytes;
    // Compares with the bytes left instead of adding first; the min makes that 0 once `at` is past
    // the end, where the unsigned subtraction would wrap.
    const auto take = [&](uint64_t count) {
        if (count > file.Size() - std::min(at, file.Size())) return false;
        at += count;
        return true;
    };
    if (packet.type == 0) return take(width * pixel);
    for (uint64_t filled = 0; filled < width;) {
        const std::vector<uint8_t> code = file.Read(at, 1);
        if (code.empty()) return false;
        ++at;
        uint64_t count = 0;
        if (packet.type == 1) {
            // Code 0 stands for one pixel and 255 for 256; a single stored pixel follows either
            // way.
            count = uint64_t{code[0]} + 1;
            if (!take(pixel)) return false;
        } else if (code[0] < 128) {
            // Here the pixels are stored one by one: code 4 is followed by 5 of them.
            count = uint64_t{code[0]} + 1;
            if (!take(count * pixel)) return false;
        } else {
            // A repeated pixel: 129 gives 2 and 255 gives 128. Code 128 itself announces a 16-bit
            // count before the pixel.
            count = code[0] - 127u;
            if (code[0] == 128) {
                const std::vector<uint8_t> wide = file.Read(at, 2);
                if (wide.empty()) return false;
                at += 2;
                count = Numbers{wide}.U16(0);
            }
            if (!take(pixel)) return false;
        }
        filled += count;
    }
    return true;
}

}  // namespace

std::string SoftimageRefusal(FileBytes& file, const std::vector<uint8_t>& head) {
    const Numbers n{head};
    const uint64_t width = n.U16(92), height = n.U16(94);
    std::vector<SoftimagePacket> packets;
    uint64_t at = kSoftimageHeaderBytes;
    for (bool chained = true; chained;) {
        const std::vector<uint8_t> packet = file.Read(at, 4);
        if (packet.empty()) return "its channel packets run past the end of the file";
        at += 4;
        // A first byte other than 0 says that another packet follows.
        chained = packet[0] != 0;
        const uint64_t bits = packet[1];
        if ((bits != 8 && bits != 16) || packet[2] > 2 || (packet[3] & 0xF0) == 0 || packets.size() >= 4) {
            return "its channel packet " + std::to_string(packets.size()) + " is not one the format defines";
        }
        // Each of the upper four bits is one channel: 0xE0 gives 3, 0x10 gives 1.
        const uint64_t channels = static_cast<uint64_t>(__builtin_popcount(packet[3] & 0xF0u));
        packets.push_back({channels, bits / 8, packet[2]});
    }
    for (uint64_t row = 0; row < height; ++row) {
        for (const SoftimagePacket& packet : packets) {
            if (!SoftimageRowFits(file, at, width, packet)) {
                return "its row " + std::to_string(row) + " of " + std::to_string(height) +
                       " runs past the end of the file";
            }
        }
    }
    return {};
}

}  // namespace image_guard
