#pragma once
// Reading one plain file of a folder by its name, safely against a folder
// whose entries may be swapped: the file is opened from the folder's own
// descriptor without following a link and without blocking (a FIFO put in
// its place never stalls the reader), and its type and size are checked on
// the opened descriptor before a byte is read.
#include <cstdint>
#include <string>
#include <vector>

enum class FileInFolderState { kRead, kNoFolder, kNotRegular, kLink, kTooLarge, kUnreadable };

struct FileInFolderRead {
    FileInFolderState state = FileInFolderState::kUnreadable;
    std::string bytes;  // kRead: the whole file
    uint64_t size = 0;  // the file's size once known
};

// `name` must be a single path component (the caller checks it).
FileInFolderRead ReadFileInFolder(const std::string& folder, const std::string& name, uint64_t limit);
