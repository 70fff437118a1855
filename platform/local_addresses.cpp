/*
 * Finds this machine's IPv4 addresses in two independent ways: ListLocalIPv4Addresses walks the
 * network interfaces, PrimaryLocalAddress resolves the host name. Both filter through
 * IsReachableIPv4, which needs host byte order, hence the ntohl before it.
 */
#include "platform/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

bool IsReachableIPv4(uint32_t address) {
    const uint32_t first = address >> 24;
    const uint32_t second = (address >> 16) & 0xFF;
    return first != 127 && !(first == 169 && second == 254) && address != 0;
}

std::vector<std::string> ListLocalIPv4Addresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, and the list mixes address
        // families, so both tests must come before the cast to sockaddr_in.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!IsReachableIPv4(ntohl(address->sin_addr.s_addr))) continue;
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

std::string PrimaryLocalAddress() {
    char host[256] = {};
    // The byte held back keeps the zeroed buffer terminated even when the name is cut.
    if (gethostname(host, sizeof host - 1) != 0) return "127.0.0.1";
    addrinfo hints{};
    // Limiting the answer to IPv4 is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return "127.0.0.1";
    std::string primary = "127.0.0.1";
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (!IsReachableIPv4(ntohl(address->sin_addr.s_addr)) ||
            inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr)
            continue;
        primary = text;
        break;
    }
    freeaddrinfo(found);
    return primary;
}
