#pragma once
// Reading a file that the program itself wrote earlier (cache files), through
// one open descriptor so that the bytes all come from the same file even when
// another thread replaces it by name meanwhile. Only regular files are
// opened: a FIFO or a device put in its place is refused without blocking.
#include <cstddef>
#include <cstdint>
#include <string>

class RegularFileReader {
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // Opens the path for reading; false when it is missing, unreadable or not
    // a regular file. Closes what was open before.
    bool Open(const std::string& path);
    void Close();

    // The size of the open file when it was opened (0 when closed).
    uint64_t Size() const { return size_; }

    // Reads exactly `count` bytes from `offset`; false on an error or when the
    // file ends first.
    bool ReadExactAt(uint64_t offset, void* buffer, std::size_t count) const;

    // Sets the file's modification time to now; false when refused.
    bool TouchModifiedTime() const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};
