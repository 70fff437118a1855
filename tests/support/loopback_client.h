#pragma once
// The client's side of the loopback channels, for tests and benchmarks that
// talk to the player, the automation server or a fake peer as a tool would.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"

// Connects to 127.0.0.1:port; false with a sentence.
bool ConnectToLoopback(uint16_t port, TcpSocket& client, std::string& error);

// Waits until one of the sockets is readable, the wake pipe was signalled or
// `timeoutMs` passed (-1 waits without end). `readable[i]` tells about
// sockets[i]; the result is true when the wake pipe fired.
bool WaitForReadableSockets(const std::vector<const TcpSocket*>& sockets, SocketWakePipe& wake, int timeoutMs,
                            std::vector<bool>& readable);
