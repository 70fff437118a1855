#pragma once
// The IPv4 addresses of this computer's network adapters that are up, the
// loopback adapter left out; empty when the adapters cannot be read.
#include <string>
#include <vector>

std::vector<std::string> LocalIPv4Addresses();
