#pragma once
// The file operations of the compression cache store. The store holds copies
// of client frames, so everything here is careful: files are replaced whole
// (an exclusive temporary file, fsync, rename, fsync of the folder), reads
// never follow a link nor block on a FIFO and are capped, and a path is only
// deleted when it lies strictly inside the store's root and reaches there
// without a link (the deletions themselves walk by directory descriptors).
#include <cstdint>
#include <functional>
#include <string>

// Biggest file the store reads (manifests and the index).
inline constexpr uint64_t kStoreFileReadLimit = 64ull * 1024ull * 1024ull;

// The type word of the file system holding a path (statfs f_type); the test
// seam of the shared-location check. Empty: the real statfs.
using FileSystemTypeReader = std::function<bool(const std::string& path, int64_t& type)>;

// The path as the store's messages show it (UTF-8, "\" turned into "/").
std::string Utf8PathForMessage(const std::string& path);

// target + "." + pid + "-" + counter + ".tmp"; unique across threads and players.
std::string StoreTempPath(const std::string& target);

// Replaces `target` whole with `content`; false with the reason in `error`.
// The temporary file is created with O_EXCL|O_NOFOLLOW and mode 0600.
bool WriteStoreFile(const std::string& target, const std::string& content, std::string& error);

// Reads a regular file of at most kStoreFileReadLimit bytes without following
// a link or blocking; false when missing, not regular, too big or unreadable.
bool ReadStoreFile(const std::string& path, std::string& content);

// One rename, replacing the target; false with "cannot move ..." in `error`.
bool MoveStoreFile(const std::string& source, const std::string& target, std::string& error);

// True when `path` may be deleted: absolute, strictly inside `root` (elements
// compared exactly), without "..", and reaching there through no link.
bool CheckPathInsideRoot(const std::string& root, const std::string& path, std::string* reason);

// The path itself is a symbolic link (never followed).
bool IsLinkOrReparsePoint(const std::string& path);

// A network location: a leading "//" or "\\", or a path on NFS, SMB/CIFS or a
// FUSE file system (where the copies would leave this machine).
bool IsSharedLocation(const std::string& path, const FileSystemTypeReader& file_system_type = {});

// Ticks of 100 ns to whole seconds, truncated toward zero.
int64_t SecondsFromTicks(int64_t ticks);

// The entry's own last write time (a link's own, never its target's) is at
// least `seconds` before now; false when it cannot be read.
bool IsOlderThan(const std::string& path, int64_t seconds);
