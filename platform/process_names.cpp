/*
 * Walks the numbered folders of /proc to list program names, or names with resident memory, and
 * separately judges from the environment whether the desktop is remote. Processes may end during a
 * walk; their files then fail to open, the name or size comes out empty or 0, and the entry is
 * dropped without an error.
 */
#include "platform/process_names.h"

#include <dirent.h>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>

namespace {

// Process folders have names made of digits alone, which sets them apart from entries such as
// "self" and "meminfo".
bool IsProcessFolder(const char* name) {
    if (*name == '\0') return false;
    for (const char* c = name; *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return true;
}

std::string CommOf(const std::string& folder) {
    std::ifstream comm(folder + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The "VmRSS:" line of /proc/<pid>/status, in bytes; 0 when there is none.
uint64_t ResidentBytesOf(const std::string& folder) {
    std::ifstream status(folder + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        try {
            // The kernel gives the size in kB: for "VmRSS: 1234 kB" stoull skips the leading
            // blanks, stops after 1234, and the result is 1263616 bytes.
            return std::stoull(line.substr(6)) * 1024;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

constexpr size_t kMostListedProcesses = 4096;

}  // namespace

std::vector<std::string> RunningProcessNames() {
    std::vector<std::string> names;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return names;
    while (const dirent* entry = ::readdir(proc)) {
        if (!IsProcessFolder(entry->d_name)) continue;
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && !name.empty()) names.push_back(name);
    }
    ::closedir(proc);
    return names;
}

std::vector<ProcessMemoryEntry> ListProcessMemory() {
    std::vector<ProcessMemoryEntry> entries;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return entries;
    size_t seen = 0;
    while (const dirent* entry = ::readdir(proc)) {
        // Only process folders are counted, since the name test comes first. Those dropped later
        // for lacking a name or a resident set use up the limit too.
        if (!IsProcessFolder(entry->d_name) || ++seen > kMostListedProcesses) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        ProcessMemoryEntry process;
        process.processId = static_cast<uint32_t>(std::strtoul(entry->d_name, nullptr, 10));
        process.name = CommOf(folder);
        process.workingSetBytes = ResidentBytesOf(folder);
        if (process.processId != 0 && !process.name.empty() && process.workingSetBytes > 0)
            entries.push_back(std::move(process));
    }
    ::closedir(proc);
    return entries;
}

bool InRemoteDesktopSession() {
    const char* xrdp = std::getenv("XRDP_SESSION");
    if (xrdp != nullptr && *xrdp != '\0') return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return false;
    const std::string name(display);
    // ":0" gives an empty host and is local, as is "unix:0"; "otherhost:10.0" gives "otherhost"
    // and counts as remote. Without a colon the whole text becomes the host, which the last
    // condition rejects.
    const std::string host = name.substr(0, name.find(':'));
    return !host.empty() && host != "unix" && name.find(':') != std::string::npos;
}
