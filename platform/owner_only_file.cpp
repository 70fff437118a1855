#include "platform/owner_only_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>

namespace {

// writev until both pieces are out; a short write goes on where it stopped.
bool WriteBoth(int fd, std::string_view head, std::string_view body, int& error_number) {
    while (!head.empty() || !body.empty()) {
        iovec pieces[2] = {{const_cast<char*>(head.data()), head.size()},
                           {const_cast<char*>(body.data()), body.size()}};
        const ssize_t written = ::writev(fd, pieces, 2);
        if (written < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            return false;
        }
        std::size_t done = static_cast<std::size_t>(written);
        const std::size_t from_head = done < head.size() ? done : head.size();
        head.remove_prefix(from_head);
        body.remove_prefix(done - from_head);
    }
    return true;
}

}  // namespace

bool WriteNewOwnerOnlyFile(const std::string& path, std::string_view head, std::string_view body,
                           std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::system_category().message(errno);
        return false;  // not ours: nothing to remove
    }
    int error_number = 0;
    const bool written = WriteBoth(fd, head, body, error_number);
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (!written || error_number != 0) {
        ::unlink(path.c_str());
        error = std::system_category().message(error_number);
        return false;
    }
    return true;
}
