#pragma once
// The private folder a benchmark keeps its files in: under $TMPDIR when that
// is an absolute path, else /tmp, named by the benchmark and the user id, so
// that no other user can plant or read what it measures.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/private_folder.h"

namespace benchmedia {

// Sets `folder` to "<temporary folder>/<stem><uid>" and makes it private.
// False with `error` when it is not usable.
inline bool PrivateBenchFolder(const std::string& stem, std::string& folder, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/" + stem + std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) error = check.problem;
    return check.usable;
}

}  // namespace benchmedia
