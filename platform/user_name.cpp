/*
 * Looks up the user's name and home folder, with the environment consulted for the name only.
 */
#include "platform/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// One field of the real user's password database entry; empty when there is
// no entry or the field is empty.
std::string PasswordDatabaseField(char* passwd::*field) {
    // sysconf gives -1 when it has no suggestion; the buffer then starts at 1024 bytes.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        // A buffer too small for the entry is doubled and the lookup repeated; once it has reached
        // 1 MiB, ERANGE ends in an empty result.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->*field == nullptr) return {};
        // The field points into buffer, so it is copied into the returned string before the buffer
        // goes.
        return found->*field;
    }
}

}  // namespace

std::string PasswordDatabaseHome() {
    const std::string home = PasswordDatabaseField(&passwd::pw_dir);
    return home.starts_with("/") ? home : std::string();
}

std::string OsUserName() {
    const char* user = std::getenv("USER");
    if (user != nullptr && *user != '\0') return user;
    return PasswordDatabaseField(&passwd::pw_name);
}
