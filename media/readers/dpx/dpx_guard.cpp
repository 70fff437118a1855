/*
 * Refuses a DPX header whose user-data size or image offset exceeds the file's size, naming the
 * first that does.
 */
#include "media/readers/dpx/dpx_guard.h"

#include <string>
#include <vector>

namespace image_guard {

std::string DpxRefusal(const FileBytes& file, const std::vector<uint8_t>& head) {
    // The magic reads "SDPX" in a big-endian file and "XPDS" in a little-endian one.
    const Numbers n{head, head[0] == 'S'};
    constexpr uint64_t kUndefined = 0xFFFFFFFF;  // the format's "not given"
    const uint64_t user = n.U32(32), image = n.U32(4);
    // The "not given" value is exempt, as it would otherwise count as a size of almost 4 GiB.
    if (user != kUndefined && user > file.Size()) return SizeRule("user-data size field", user, file.Size());
    if (image != kUndefined && image > file.Size()) return SizeRule("image data offset", image, file.Size());
    return {};
}

}  // namespace image_guard
