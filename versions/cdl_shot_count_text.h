#pragma once
// The viewer notice after a CDL file was applied: on how many of the rows it
// was given to a correction with their shot id was found.
#include <cstdint>
#include <string>

// "CDL <name>: 3 shots", or "CDL <name>: 3 of 5 shots (2 without a correction
// of their shot id)" when some rows received none. `name` is the file's name
// as the CDL reader gives it.
std::string CdlShotCountText(int32_t matched, int32_t rows, const std::string& name);
