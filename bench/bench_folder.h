#pragma once
// The private folder a benchmark keeps its files in: under $TMPDIR when that
// is an absolute path, else /tmp, named by the benchmark and the user id, so
// that no other user can plant or read what it measures.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/private_folder.h"

namespace benchmedia {

// $TMPDIR when it is an absolute path, else /tmp.
inline std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

// "<temporary folder>/<stem><uid>", the folder's path alone.
inline std::string BenchFolderPath(const std::string& stem) {
    return TemporaryRoot() + "/" + stem + std::to_string(::geteuid());
}

// Sets `folder` to BenchFolderPath(stem) and makes it private. False with
// `error` when it is not usable.
inline bool PrivateBenchFolder(const std::string& stem, std::string& folder, std::string& error) {
    folder = BenchFolderPath(stem);
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) error = check.problem;
    return check.usable;
}

}  // namespace benchmedia
