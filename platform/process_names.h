#pragma once
// The names of the programs running on this machine, as the kernel gives them
// (/proc/<pid>/comm: the executable's name, cut to 15 characters). Processes
// that end while they are read, or cannot be read, are left out. Also what
// each of them holds in memory.
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> RunningProcessNames();

// The desktop is a remote one: an xrdp session (XRDP_SESSION set), or a
// display on another machine (DISPLAY names a host before its ':').
bool InRemoteDesktopSession();

// A running program and the memory it holds (its resident set).
struct ProcessMemoryEntry {
    uint32_t processId = 0;
    std::string name;
    uint64_t workingSetBytes = 0;
};

// Every readable process with a name and a resident set (kernel threads have
// none), at most 4096 of them.
std::vector<ProcessMemoryEntry> ListProcessMemory();
