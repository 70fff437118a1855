#pragma once
// The source stamp of a media file as the film threads, the decode workers and
// the disk cache compare it: ClipFileStamp (size, modification time, device
// and inode), remembered per path for 10 s so that the file system is asked
// at most that often however many frames are decoded. A file rewritten within
// those 10 s keeps its old stamp until they pass.
#include <cstdint>
#include <string>

// 0 when the file cannot be read (also remembered for 10 s), else never 0.
// Any thread; the file system is asked outside the memo's lock, so two
// threads may read the same path at once and the later answer is kept.
uint64_t SourceStampOf(const std::string& path);

namespace detail {
// SourceStampOf with the steady clock's time given in nanoseconds.
uint64_t SourceStampOfAt(const std::string& path, int64_t now_ns);
// Forgets every remembered stamp.
void ForgetSourceStampsForTest();
}  // namespace detail
