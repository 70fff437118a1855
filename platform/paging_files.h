#pragma once
// The swap areas the system has, as /proc/swaps lists them. The memory budget
// asks whether swap could add commit by growing; on Linux an area keeps the
// size it was made with, so each one is a fixed entry of that size.
#include <cstdint>
#include <string>
#include <vector>

struct PagingFileEntry {
    std::string drive;            // the swap area: a device or a file path
    bool system_managed = false;  // the system sizes it on demand (no Linux area does)
};

// One entry per line of /proc/swaps that names an area ("Filename Type Size
// Used Priority", sizes in KiB); the header and malformed lines are skipped.
// A name's "\040" escapes become blanks. Never fails.
std::vector<PagingFileEntry> ParsePagingFileEntries(const std::vector<std::string>& texts);

// The live list; empty when /proc/swaps cannot be read (or there is no swap).
std::vector<PagingFileEntry> ReadPagingFiles();
