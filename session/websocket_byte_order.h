#pragma once
// websocketpp learns the machine's byte order lazily, on the first frame whose
// length needs 64 bits, into one static that every link's thread shares with
// no guard: two links sending their first large frame at once race on it (a
// host serving its own guests, a player beside its companion). Learning it
// here, on the thread that builds a link and before that link's thread
// starts, leaves every later thread only reading it.
#include <websocketpp/common/network.hpp>

inline void LearnWebSocketByteOrder() {
    static const bool learnt = websocketpp::lib::net::_htonll(1) != 0;
    (void)learnt;
}
