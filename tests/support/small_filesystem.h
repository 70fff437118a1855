#pragma once
// A real small file system for the tests of a full disk: a tmpfs of a given
// size mounted in the test process's own mount namespace, so nothing outside
// the process sees it and it goes away with the process. Needs root or user
// namespaces (tests/support/own_namespace.h); `Available()` says whether it
// could be made, with the reason in `Problem()`. Children started afterwards (a player) see it too.
#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallFilesystem {
public:
    explicit SmallFilesystem(uint64_t bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Available() const { return mounted_; }
    const std::string& Problem() const { return problem_; }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a filler file until the file system refuses more: every later
    // write of data fails with "No space left on device" while new names can
    // still be made, as on a full disk.
    void FillUp();
    // Removes the filler again.
    void MakeRoom();

private:
    std::filesystem::path path_;
    std::string problem_;
    bool mounted_ = false;
};

}  // namespace testsupport
