// Which of this machine's addresses a guest on another machine can reach.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "platform/local_addresses.h"

namespace {

uint32_t HostOrder(const char* text) {
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return ntohl(address.s_addr);
}

TEST(LocalAddresses, LoopbackAndLinkLocalAddressesAreNeverOffered) {
    for (const char* unreachable : {"127.0.0.1", "127.0.1.1", "127.255.0.9", "169.254.10.20", "0.0.0.0"})
        EXPECT_FALSE(IsReachableIPv4(HostOrder(unreachable))) << unreachable;
    for (const char* reachable : {"192.168.1.20", "10.0.0.5", "169.253.1.1", "172.16.4.4", "128.0.0.1"})
        EXPECT_TRUE(IsReachableIPv4(HostOrder(reachable))) << reachable;
    // Debian resolves the host name to 127.0.1.1: never the machine's address.
    const std::string primary = PrimaryLocalAddress();
    EXPECT_TRUE(primary == "127.0.0.1" || IsReachableIPv4(HostOrder(primary.c_str()))) << primary;
    EXPECT_NE(primary, "127.0.1.1");
    for (const std::string& offered : ListLocalIPv4Addresses()) {
        EXPECT_NE(offered.rfind("127.", 0), 0u) << offered;
        EXPECT_NE(offered.rfind("169.254.", 0), 0u) << offered;
    }
}

}  // namespace
