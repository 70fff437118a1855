// Who owns the other end of a loopback connection, as the kernel's socket
// table says: the table's rows read by address and port, and the lookup on
// real connections of this account and of another one.
#include "platform/socket_peer_owner.h"

#include <arpa/inet.h>

#include <poll.h>

#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/tcp_socket.h"
#include "tests/platform/other_account.h"
#include "tests/support/loopback_client.h"
#include "tests/support/skip_kind.h"

namespace {

constexpr const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1 0\n"
    "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 2 1 0\n"
    "   2: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 3 1 0\n"
    "   3: 0100007F:C351 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  x1000       0 4 1 0\n"
    "   4: garbage\n";

TcpEnd Loopback(uint16_t port) { return {htonl(INADDR_LOOPBACK), port}; }

bool AcceptWithin(const TcpSocket& listener, TcpSocket& accepted) {
    pollfd ready{listener.Descriptor(), POLLIN, 0};
    return ::poll(&ready, 1, 10000) == 1 && AcceptLoopbackClient(listener, accepted);
}

TEST(SocketPeerOwner, TheRowOfThePeersEndGivesItsOwner) {
    struct Case {
        TcpEnd local, remote;
        std::optional<uint32_t> owner;
    };
    const Case cases[] = {
        {Loopback(50000), Loopback(8080), 1001u},  // the peer's own row, not ours beside it
        {Loopback(8080), Loopback(50000), 1000u},
        {Loopback(50002), Loopback(8080), std::nullopt},  // no such connection
        {Loopback(50001), Loopback(8080), std::nullopt},  // an owner that is not a number
        {{htonl(0x7F000002), 50000}, Loopback(8080), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SocketOwnerInTable(kTable, c.local, c.remote), c.owner) << c.local.port;
    EXPECT_EQ(SocketOwnerInTable("", Loopback(1), Loopback(2)), std::nullopt);
}

TEST(SocketPeerOwner, AConnectionOfThisAccountIsItsOwnAndAnotherAccountsIsNot) {
    TcpSocket listener;
    uint16_t port = 0;
    std::string error;
    ASSERT_TRUE(ListenOnLoopback(0, listener, port, error)) << error;
    TcpSocket client;
    ASSERT_TRUE(ConnectToLoopback(port, client, error)) << error;
    TcpSocket accepted;
    ASSERT_TRUE(AcceptWithin(listener, accepted));
    EXPECT_EQ(LoopbackPeerOwner(accepted.Descriptor()), std::optional<uint32_t>(ThisAccount()));
    std::string why;
    EXPECT_TRUE(PeerIsThisAccount(accepted.Descriptor(), why));
    client.Close();
    accepted.Close();

    const std::optional<uid_t> other = testsupport::OtherAccount();
    if (!other) SKIP_MISSING() << "becoming a second account needs root";
    // The other account's connection, read while its child still holds it.
    TcpSocket held;
    std::thread visitor([&] { testsupport::VisitAsOtherAccount(port, "hello", 3000); });
    const bool took = AcceptWithin(listener, held);
    const std::optional<uint32_t> owner = took ? LoopbackPeerOwner(held.Descriptor()) : std::nullopt;
    const bool passed = took && PeerIsThisAccount(held.Descriptor(), why);
    held.Close();
    visitor.join();
    ASSERT_TRUE(took);
    EXPECT_FALSE(passed);
    EXPECT_EQ(owner, std::optional<uint32_t>(*other));
    EXPECT_EQ(why, "its socket belongs to account " + std::to_string(*other));
}

}  // namespace
