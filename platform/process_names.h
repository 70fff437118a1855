#pragma once
// The names of the programs running on this machine, as the kernel gives them
// (/proc/<pid>/comm: the executable's name, cut to 15 characters). Processes
// that end while they are read, or cannot be read, are left out.
#include <string>
#include <vector>

std::vector<std::string> RunningProcessNames();
