#include "media/decode/file_stamps/clip_file_stamp.h"

#include <optional>

#include "foundation/fnv1a.h"
#include "media/readers/file_stamp.h"

namespace {

// The start value of every clip stamp. Stamps are kept in spill files, so it
// must never change.
constexpr uint64_t kClipStampBasis = 1469598103934665603ull;

}  // namespace

uint64_t ClipFileStamp(const std::string& path) {
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    if (!stamp) return 0;
    uint64_t hash = kClipStampBasis;
    hash = Fnv1aAppendUint64(hash, stamp->size);
    hash = Fnv1aAppendUint64(hash, static_cast<uint64_t>(stamp->modified_ns));
    hash = Fnv1aAppendUint64(hash, stamp->device);
    hash = Fnv1aAppendUint64(hash, stamp->inode);
    return hash == 0 ? 1 : hash;
}
