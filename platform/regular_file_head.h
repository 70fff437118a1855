#pragma once
// Media paths come from playlists, drops and documents, so they may name
// anything. Only regular files are ever opened for reading: opening a FIFO
// blocks until a writer appears, and opening or reading a device can have
// effects of its own (a tape rewinds, a terminal is taken).
#include <cstddef>
#include <string>

enum class HeadReadResult {
    Read,     // `count` bytes (possibly 0) were read from a regular file
    Special,  // refused without being opened: not a regular file or folder
    Failed,   // missing, a folder, no permission or a read error
};

// Reads at most `capacity` bytes from the start of a regular file into
// `buffer`; `count` is set to the number read (0 on any other result). The
// type is checked before the open and again on the open descriptor, so a path
// swapped for a FIFO in between cannot block the caller.
HeadReadResult ReadRegularFileHead(const std::string& path, unsigned char* buffer, std::size_t capacity,
                                   std::size_t& count);
