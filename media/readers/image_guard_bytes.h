#pragma once
// The file and header readers that the per-format guards share (each kind's
// guard sits in its folder; image_file_guards.h says why a file is checked
// before the image library reads it).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace image_guard {

// A file's bytes, read where a check asks for them.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : file_(path, std::ios::binary) {
        if (!file_) return;
        file_.seekg(0, std::ios::end);
        const std::streamoff end = file_.tellg();
        if (end > 0) size_ = static_cast<uint64_t>(end);
    }

    uint64_t Size() const { return size_; }

    // `count` bytes at `offset`; empty when they are not all in the file.
    std::vector<uint8_t> Read(uint64_t offset, uint64_t count) {
        std::vector<uint8_t> bytes;
        if (!file_ || offset > size_ || count > size_ - offset) return bytes;
        bytes.resize(count);
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        if (!file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) bytes.clear();
        return bytes;
    }

private:
    std::ifstream file_;
    uint64_t size_ = 0;
};

// Reads unsigned numbers of either byte order out of a header.
struct Numbers {
    const std::vector<uint8_t>& bytes;
    bool big_endian = true;

    uint64_t Get(std::size_t offset, int width) const {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const uint8_t byte = bytes[offset + static_cast<std::size_t>(big_endian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
    uint64_t U16(std::size_t offset) const { return Get(offset, 2); }
    uint64_t U32(std::size_t offset) const { return Get(offset, 4); }
    uint64_t U64(std::size_t offset) const { return Get(offset, 8); }
};

inline std::string SizeRule(const char* field, uint64_t declared, uint64_t fileBytes) {
    return "its " + std::string(field) + " declares " + std::to_string(declared) + " bytes in a file of " +
           std::to_string(fileBytes);
}

}  // namespace image_guard
