/*
 * Exercises the loopback TCP helpers and the wake pipe over real sockets within one process. Most
 * tests start from a LoopbackPair, whose constructor listens on a port the system picks, connects
 * to it and accepts, so that client and served become the two ends of one connection. What one end
 * writes or does is awaited with WaitForReadableSockets and then read at the other, while socket
 * options are read back through the descriptors.
 */
#include "platform/tcp_socket.h"
#include "tests/support/late_rescue.h"
#include "tests/support/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The value stays 0 when getsockopt fails, so 0 means either off or not readable.
int SocketOption(const TcpSocket& socket, int option) {
    int value = 0;
    socklen_t length = sizeof value;
    getsockopt(socket.Descriptor(), SOL_SOCKET, option, &value, &length);
    return value;
}

// A listener with one connected pair, both ends open.
struct LoopbackPair {
    TcpSocket listener, client, served;
    uint16_t port = 0;

    // The checks are EXPECT because an ASSERT returns from its function, which a constructor does
    // not allow.
    LoopbackPair() {
        std::string error;
        EXPECT_TRUE(ListenOnLoopback(0, listener, port, error)) << error;
        EXPECT_TRUE(ConnectToLoopback(port, client, error)) << error;
        SocketWakePipe wake;
        std::vector<bool> readable;
        // The kernel completes the connection before anyone accepts it, which lets one thread play
        // both sides. The wait's result is not needed, as the accept below shows whether a client
        // was there.
        WaitForReadableSockets({&listener}, wake, 2000, readable);
        EXPECT_TRUE(AcceptLoopbackClient(listener, served));
    }
};

TEST(TcpSocket, ListenerBindsLoopbackOnlyWithAddressReuseButNotPortSharing) {
    TcpSocket listener;
    uint16_t port = 0;
    std::string error;
    ASSERT_TRUE(ListenOnLoopback(0, listener, port, error)) << error;
    EXPECT_NE(port, 0);
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener.Descriptor(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The address is stored in network byte order and INADDR_LOOPBACK in host order, hence the
    // conversion.
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_NE(SocketOption(listener, SO_REUSEADDR), 0);
    EXPECT_EQ(SocketOption(listener, SO_REUSEPORT), 0);

    TcpSocket second;
    uint16_t secondPort = 0;
    // Address reuse alone does not let two sockets listen on one port at the same time, so the
    // second attempt fails while the first listener is open.
    EXPECT_FALSE(ListenOnLoopback(port, second, secondPort, error));
    EXPECT_NE(error.find(std::to_string(port)), std::string::npos) << error;
    EXPECT_FALSE(second.IsOpen());
}

// An answer's last short piece must not wait for the reader's delayed ack
// behind the long piece before it.
TEST(TcpSocket, AcceptedClientSendsWithoutCoalescingDelay) {
    LoopbackPair pair;
    int value = 0;
    socklen_t length = sizeof value;
    ASSERT_EQ(getsockopt(pair.served.Descriptor(), IPPROTO_TCP, TCP_NODELAY, &value, &length), 0);
    EXPECT_NE(value, 0);
}

TEST(TcpSocket, DataFlowsAndAClosedPeerReadsAsClosed) {
    LoopbackPair pair;
    ASSERT_TRUE(WriteToSocketWithin(pair.client, "hello\n", 1000));
    SocketWakePipe wake;
    std::vector<bool> readable;
    // False means that no wake signal ended the wait; readable has one entry for the one socket
    // passed in.
    EXPECT_FALSE(WaitForReadableSockets({&pair.served}, wake, 2000, readable));
    ASSERT_TRUE(readable[0]);
    char buffer[16];
    std::size_t count = 0;
    ASSERT_EQ(ReadSomeFromSocket(pair.served, buffer, sizeof buffer, count), SocketReadStatus::Data);
    EXPECT_EQ(std::string(buffer, count), "hello\n");

    pair.client.Close();
    WaitForReadableSockets({&pair.served}, wake, 2000, readable);
    EXPECT_EQ(ReadSomeFromSocket(pair.served, buffer, sizeof buffer, count), SocketReadStatus::Closed);
    // Writing to the gone peer fails without killing the process by SIGPIPE.
    std::this_thread::sleep_for(10ms);
    // The first write may still succeed, since the kernel can buffer it before the peer's reset
    // arrives. Only both writes succeeding counts as a failure.
    EXPECT_FALSE(WriteToSocketWithin(pair.served, std::string(1 << 20, 'x'), 200) &&
                 WriteToSocketWithin(pair.served, "more", 200));
}

TEST(TcpSocket, WriteToAPeerThatDoesNotReadGivesUpAtItsTimeout) {
    LoopbackPair pair;
    const std::string big(64 << 20, 'x');  // far more than the socket buffers hold
    // Without the timeout the write would end only when the peer goes.
    testsupport::LateRescue rescue([&pair] { pair.client.Close(); });
    EXPECT_FALSE(WriteToSocketWithin(pair.served, big, 100));
    EXPECT_TRUE(rescue.CallOff()) << "the write waited for the peer";
}

TEST(TcpSocket, WakePipeEndsAWaitAndDrainsClean) {
    LoopbackPair pair;
    SocketWakePipe wake;
    ASSERT_TRUE(wake.IsOpen());
    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        wake.Signal();
        wake.Signal();
    });
    std::vector<bool> readable;
    EXPECT_TRUE(WaitForReadableSockets({&pair.served}, wake, 5000, readable));
    // Both signals must be in the pipe before the drain. One arriving after it would end the last
    // wait, which has a timeout of 0 and expects nothing.
    waker.join();
    EXPECT_FALSE(readable[0]);
    wake.Drain();
    EXPECT_FALSE(WaitForReadableSockets({&pair.served}, wake, 0, readable));
}

}  // namespace
