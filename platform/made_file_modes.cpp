/*
 * Keeps what the program makes private while exports follow the user's own umask.
 * KeepMadeFilesPrivate puts 077 in force and stores the replaced umask in g_user_umask, from which
 * the export modes are derived. Since the process umask strips group and other bits at creation,
 * exports get their mode afterwards through fchmod, which the umask does not touch.
 */
#include "platform/made_file_modes.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// No real umask has all bits set, so this value can mark one not kept yet.
constexpr unsigned kNotRead = ~0u;
std::atomic<unsigned> g_user_umask{kNotRead};

// The process's umask without changing it (umask() would, for a moment,
// under every other thread): Linux shows it in /proc/self/status.
unsigned ProcessUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// Must run before another call changes errno; the false it returns lets callers return it
// directly.
bool SaidWhy(std::string& error) {
    error = std::system_category().message(errno);
    return false;
}

bool OwnFolderOpenToOthers(const struct stat& facts) {
    return S_ISDIR(facts.st_mode) && facts.st_uid == ::geteuid() && (facts.st_mode & 077) != 0;
}

}  // namespace

void KeepMadeFilesPrivate() {
    const unsigned user = ::umask(077);
    unsigned expected = kNotRead;
    // A later call gets the program's 077 back from umask, which must not replace the kept value.
    // The exchange then fails and loads the kept one into expected: with 022 kept, 022 | 077 sets
    // 077 again.
    if (!g_user_umask.compare_exchange_strong(expected, user)) ::umask(static_cast<mode_t>(expected | 077));
}

unsigned UserUmask() {
    const unsigned kept = g_user_umask.load();
    return kept == kNotRead ? ProcessUmask() : kept;
}

// A umask of 022 gives files 0644 and folders 0755.
unsigned UserFileMode() { return 0666u & ~UserUmask(); }
unsigned UserFolderMode() { return 0777u & ~UserUmask(); }

bool GiveUserModeTo(int fd, std::string& error) {
    struct stat facts {};
    if (::fstat(fd, &facts) != 0) return SaidWhy(error);
    const unsigned mode = S_ISDIR(facts.st_mode) ? UserFolderMode() : UserFileMode();
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || SaidWhy(error);
}

bool GiveUserMode(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps a pipe at this path from holding up the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SaidWhy(error);
    const bool given = GiveUserModeTo(fd, error);
    ::close(fd);
    return given;
}

void KeepFolderToOwner(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat facts {};
    if (::fstat(fd, &facts) == 0 && OwnFolderOpenToOthers(facts)) ::fchmod(fd, 0700);
    ::close(fd);
}

bool MakeExportFolders(const std::string& folder, std::vector<std::string>& made, std::string& error) {
    std::vector<std::string> missing;
    // Climbs until something exists: with only "/a" present, "/a/b/c" lists "/a/b/c" and then
    // "/a/b", so the loop below runs backwards to make parents first.
    for (std::string at = folder; !at.empty() && at != "/" && at != "."; at = at.substr(0, at.find_last_of('/'))) {
        struct stat facts {};
        if (::stat(at.c_str(), &facts) == 0) break;
        missing.push_back(at);
        if (at.find('/') == std::string::npos) break;
    }
    for (auto next = missing.rbegin(); next != missing.rend(); ++next) {
        const bool new_one = ::mkdir(next->c_str(), 0700) == 0;
        if (!new_one && errno != EEXIST) return SaidWhy(error);
        if (!new_one) continue;  // another writer made it meanwhile
        // Listed before its mode is set, so a failure there still leaves the folder on record for
        // removal.
        made.push_back(*next);
        if (!GiveUserMode(*next, error)) return false;
    }
    return true;
}

void RemoveMadeFolders(const std::vector<std::string>& made) {
    // rmdir refuses a folder that is not empty, and that refusal is ignored.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) ::rmdir(folder->c_str());
}
