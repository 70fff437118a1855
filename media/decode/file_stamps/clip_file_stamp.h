#pragma once
// The 64-bit change stamp of a media file that decoded frames carry, so that
// the disk cache never serves the pixels of an older version of the file.
// It is folded from the one file stamp every reader uses (ReadFileStamp:
// size, modification time, device and inode), so a file rewritten or
// replaced under the same name gets a new value.
#include <cstdint>
#include <string>

// 0 when the file's status cannot be read (missing, not a regular file);
// otherwise a value that is never 0. Read afresh on every call: a stat is
// cheap next to a decode, and a remembered stamp could hide a rewrite.
uint64_t ClipFileStamp(const std::string& path);
