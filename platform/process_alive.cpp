/*
 * Probes a process id with signal 0, which checks without delivering anything.
 */
#include "platform/process_alive.h"

#include <cerrno>
#include <csignal>

bool IsProcessRunning(uint32_t pid) {
    // As a pid_t, 0 or a negative number would address process groups instead.
    if (pid == 0 || pid > 0x7fffffffu) return false;
    // EPERM means that the process exists but may not be signalled.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
