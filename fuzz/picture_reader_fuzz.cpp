// libFuzzer target for the picture reader: any bytes as a picture file under
// each extension the player reads, at every output depth, with and without
// alpha, proxy reduction, a layer choice and parallel steps. Nothing may
// crash, read or write out of bounds or hang, and every answer must describe
// the pixels it hands back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "foundation/concurrency.h"
#include "media/readers/picture_reader.h"
#include "media/readers/picture_reader_dimensions.h"

namespace {

const char* const kExtensions[] = {"exr", "dpx", "tif", "png", "jpg", "kvbx"};
constexpr size_t kExtensionCount = sizeof(kExtensions) / sizeof(kExtensions[0]);

std::string g_folder;

void RemoveFolder() {
    for (const char* extension : kExtensions) ::unlink((g_folder + "/input." + extension).c_str());
    ::rmdir(g_folder.c_str());
}

// One private folder for the inputs (TMPDIR on a RAM disk makes runs faster).
const std::string& Folder() {
    if (g_folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/picture-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        g_folder = pattern;
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t step = ::write(fd, data + written, size - written);
        if (step <= 0) break;
        written += static_cast<size_t>(step);
    }
    ::close(fd);
    return written == size;
}

void RunParallel(uint64_t count, const std::function<void(uint64_t)>& body) { RunParallelFor(count, body); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Two control bytes choose how the rest is read.
    const uint8_t first = data[0];
    const uint8_t second = data[1];
    const std::string path = Folder() + "/input." + kExtensions[first % kExtensionCount];
    if (!WriteInput(path, data + 2, size - 2)) return 0;

    const int32_t depths[] = {8, 16, 32};
    const int32_t bit_depth = depths[(first / kExtensionCount) % 3];
    const float scales[] = {1.0f, 0.5f, 0.25f, 0.0f};
    const float scale = scales[second & 3];
    const bool with_alpha = (second & 4) != 0;
    const bool parallel = (second & 8) != 0;
    const int32_t layer = static_cast<int32_t>((second >> 4) & 7) - 1;

    std::vector<uint8_t> pixels;
    const DecodeResult result =
        DecodeImage(path, pixels, layer, scale, bit_depth, with_alpha, false, parallel ? RunParallel : nullptr);
    if (result.ok) {
        const int64_t sample_bytes = bit_depth == 32 ? 4 : bit_depth == 16 ? 2 : 1;
        const int64_t expected = int64_t{result.width} * result.height * 4 * sample_bytes;
        if (result.width < 1 || result.height < 1 || result.byte_size != expected ||
            static_cast<int64_t>(pixels.size()) < result.byte_size) {
            std::abort();
        }
    }
    int32_t width = 0, height = 0;
    (void)PictureDimensions(path, width, height);
    return 0;
}
