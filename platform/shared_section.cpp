/*
 * Wraps POSIX shared memory and named semaphores so that one process makes an object under a name
 * and another opens it by that name. A section is mapped once at its full reserved length while
 * the object behind it holds just the committed bytes; committing more lengthens the object
 * through the kept descriptor, so the base address stays put. Failures come back as false with a
 * text, and both close functions reset their struct, so closing it again does nothing.
 */
#include "platform/shared_section.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The rule both the section and the event must pass before we trust them.
bool OwnerOnly(const struct stat& st, const std::string& name, std::string& error) {
    if (!S_ISREG(st.st_mode)) {
        error = name + " is not a regular shared object";
        return false;
    }
    if (st.st_uid != geteuid()) {
        error = name + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return false;
    }
    // The mask covers the group and other bits: mode 0600 leaves 0 and passes, while 0640 leaves
    // 040 and is refused.
    if ((st.st_mode & 077) != 0) {
        error = name + " is open to group or others";
        return false;
    }
    return true;
}

// The mapping may be longer than the object. Touching a page wholly past the object's end raises
// SIGBUS; the same address becomes usable once ftruncate has lengthened the object, without
// mapping again.
bool MapSection(SharedSection& out, uint64_t reserved, std::string& error) {
    void* base = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_SHARED, out.fd, 0);
    if (base == MAP_FAILED) {
        error = SystemError("mmap " + out.name);
        return false;
    }
    out.base = static_cast<unsigned char*>(base);
    out.reserved = reserved;
    return true;
}

// glibc keeps a named semaphore as the file sem.<name> in /dev/shm.
std::string SemaphorePath(const std::string& name) { return "/dev/shm/sem." + name.substr(1); }

}  // namespace

bool CreateSharedSection(const std::string& name, uint64_t reserved, uint64_t committed, SharedSection& out,
                         std::string& error) {
    out = SharedSection{};
    out.name = name;
    out.fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out.fd < 0) {
        error = SystemError("shm_open " + name);
        return false;
    }
    // A new object has length zero, so it gets its committed size here before anyone can use the
    // mapping.
    if (ftruncate(out.fd, static_cast<off_t>(committed)) != 0 || !MapSection(out, reserved, error)) {
        if (error.empty()) error = SystemError("ftruncate " + name);
        CloseSharedSection(out, true);
        return false;
    }
    return true;
}

bool OpenSharedSection(const std::string& name, uint64_t reserved, SharedSection& out, std::string& error) {
    out = SharedSection{};
    out.name = name;
    out.fd = shm_open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (out.fd < 0) {
        error = SystemError("shm_open " + name);
        return false;
    }
    struct stat st {};
    if (fstat(out.fd, &st) != 0) error = SystemError("fstat " + name);
    if (!error.empty() || !OwnerOnly(st, name, error) || !MapSection(out, reserved, error)) {
        // The name is left in place, because this side did not create it.
        CloseSharedSection(out, false);
        return false;
    }
    return true;
}

bool CommitSharedSection(SharedSection& section, uint64_t bytes, std::string& error) {
    if (bytes > section.reserved) {
        error = "commit of " + std::to_string(bytes) + " bytes beyond the reserved " + std::to_string(section.reserved);
        return false;
    }
    // The size is asked of the object itself, so growth made by another process counts too. With
    // 8192 bytes committed, a request for 4096 returns here; passing it to ftruncate would cut the
    // object down.
    if (bytes <= CommittedBytes(section)) return true;
    if (ftruncate(section.fd, static_cast<off_t>(bytes)) != 0) {
        error = SystemError("ftruncate " + section.name);
        return false;
    }
    return true;
}

uint64_t CommittedBytes(const SharedSection& section) {
    struct stat st {};
    if (section.fd < 0 || fstat(section.fd, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

void CloseSharedSection(SharedSection& section, bool unlink) {
    if (section.base) munmap(section.base, section.reserved);
    if (section.fd >= 0) close(section.fd);
    if (unlink && !section.name.empty()) shm_unlink(section.name.c_str());
    section = SharedSection{};
}

bool CreateSharedEvent(const std::string& name, SharedEvent& out, std::string& error) {
    out = SharedEvent{};
    // The count starts at 0, so a wait blocks until the first signal.
    sem_t* sem = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (sem == SEM_FAILED) {
        error = SystemError("sem_open " + name);
        return false;
    }
    out.handle = sem;
    out.name = name;
    return true;
}

bool OpenSharedEvent(const std::string& name, SharedEvent& out, std::string& error) {
    out = SharedEvent{};
    // Check the object itself, then make sure sem_open reached that same one.
    const std::string path = SemaphorePath(name);
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError("open " + path);
        return false;
    }
    struct stat before {};
    bool ok = fstat(fd, &before) == 0 && OwnerOnly(before, name, error);
    close(fd);
    if (!ok) {
        if (error.empty()) error = SystemError("fstat " + path);
        return false;
    }
    sem_t* sem = sem_open(name.c_str(), 0);
    if (sem == SEM_FAILED) {
        error = SystemError("sem_open " + name);
        return false;
    }
    struct stat after {};
    // Inode numbers are unique only within one file system, so the device is compared as well.
    // lstat looks at the name itself and does not follow a symbolic link put there.
    if (lstat(path.c_str(), &after) != 0 || after.st_ino != before.st_ino || after.st_dev != before.st_dev) {
        sem_close(sem);
        error = name + " was replaced while it was opened";
        return false;
    }
    out.handle = sem;
    out.name = name;
    return true;
}

// Signals are counted, not merged: one sent before anybody waits is kept, and each successful wait
// uses up one.
void SignalSharedEvent(const SharedEvent& event) {
    if (event.handle) sem_post(static_cast<sem_t*>(event.handle));
}

bool WaitSharedEvent(const SharedEvent& event, int timeout_ms) {
    if (!event.handle) return false;
    struct timespec until {};
    // sem_timedwait takes an absolute time on the realtime clock, so the timeout is added to the
    // present time of that same clock.
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeout_ms / 1000;
    until.tv_nsec += static_cast<long>(timeout_ms % 1000) * 1000000L;
    // sem_timedwait rejects a nanosecond field of a full second or more. With 1500 ms added at
    // 10.7 s, the fields become 11 s and 1200000000 ns, which carry over to 12 s and 200000000 ns.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (sem_timedwait(static_cast<sem_t*>(event.handle), &until) != 0) {
        // An interrupted wait goes on towards the same absolute time, so signal handlers do not
        // lengthen the timeout.
        if (errno != EINTR) return false;
    }
    return true;
}

void CloseSharedEvent(SharedEvent& event, bool unlink) {
    if (event.handle) sem_close(static_cast<sem_t*>(event.handle));
    if (unlink && !event.name.empty()) sem_unlink(event.name.c_str());
    event = SharedEvent{};
}
