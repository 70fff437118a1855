#pragma once
// A web page in a browser on this machine can send requests to any loopback
// port. Real automation lines are JSON objects, so a connection whose lines
// read like HTTP before it sent its first valid request is refused whole.
#include <string_view>

// "GET / HTTP/1.1" and the other request-line forms: at least two blanks, the
// first not at the start, and a last word of "HTTP/", a digit, then digits and
// dots only (letters in any case).
bool IsHttpRequestLine(std::string_view line);

// "Host:", "Origin:", "Sec-Fetch-Mode:" and the other headers that browsers
// send, letters in any case.
bool IsHttpHeaderLine(std::string_view line);

// The screen of one connection: examines its lines until the first valid
// request; once it refused, it stays refused.
class IpcLineScreen {
public:
    static constexpr int kPass = 0;
    static constexpr int kRequestLine = 1;
    static constexpr int kHeaderLine = 2;

    // The verdict for the next complete line of the connection.
    int Check(std::string_view line);

    bool CommandSeen() const { return commandSeen_; }

private:
    bool commandSeen_ = false;
    int verdict_ = kPass;
};
