#pragma once
// Finding an outside program to start.
#include <string>
#include <string_view>

// The executable `name` in the first absolute folder of PATH that holds one;
// empty when none does. Empty and relative PATH entries are skipped: they
// would run whatever lies in the folder the player happens to be in.
std::string FindProgramOnPath(std::string_view name);
