#pragma once
// A real small file system for the tests of a full disk: a tmpfs of a given
// size mounted in the test process's own mount namespace, so nothing outside
// the process sees it and it goes away with the process. Needs root or user
// namespaces (tests/support/own_namespace.h); `Available()` says whether it
// could be made, with the reason in `Problem()`. Children started afterwards (a player) see it too.
//
// Without CAP_SYS_ADMIN the mount namespace comes inside a user namespace,
// which a process can enter only while it has one thread. So a suite that
// makes small file systems names itself once, at namespace scope:
//   const bool kExportFullDiskMounts = testsupport::MakesSmallFilesystems("ExportOnAFullDisk");
// and the test main enters the namespace before any case runs when one of
// that suite's cases is chosen (`EnterMountNamespaceForChosenSuites`).
#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallFilesystem {
public:
    // In a folder of its own under the temporary folder.
    explicit SmallFilesystem(uint64_t bytes);
    // At `folder`, made when missing, for a program that expects its files
    // there (a player's profile or cache folder).
    SmallFilesystem(uint64_t bytes, const std::filesystem::path& folder);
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
    void Mount(uint64_t bytes);

    std::filesystem::path path_;
    std::string problem_;
    bool mounted_ = false;
};

// Names a suite (without a parameter prefix) whose cases make small file
// systems; true, for a namespace-scope initialiser.
bool MakesSmallFilesystems(const char* suite);
// Called by the test main once the command line is read, before any case:
// enters the mount namespace when a case of a named suite is to run. Where
// that needs a user namespace and the process already has threads, the
// program starts again inside one with `argv`, the command line as given.
void EnterMountNamespaceForChosenSuites(char** argv);

}  // namespace testsupport
