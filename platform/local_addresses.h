#pragma once
// The IPv4 addresses of this computer's network adapters that are up and
// that another machine could reach: loopback (127/8, which Debian also gives
// the host name as 127.0.1.1) and link-local (169.254/16) addresses are left
// out; empty when the adapters cannot be read.
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> ListLocalIPv4Addresses();

// The one address that stands for this machine: the first reachable address
// its host name resolves to, "127.0.0.1" when there is none.
std::string PrimaryLocalAddress();

// The rule above for one address in host byte order.
bool IsReachableIPv4(uint32_t host_order_address);
