#pragma once
// Reading a request line and writing the error answers that every command
// shares. Answers are single lines of compact JSON; the server adds the newline.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The text unchanged when it has at most `limit` bytes; otherwise its first
// limit - 3 bytes, cut back so no UTF-8 character is split, then "...".
std::string CutForAnswer(std::string_view text, std::size_t limit);

// {"cmd":<command cut to 64 bytes>,"reason":...,"status":"error"}; "cmd" is left
// out for an empty command; bytes that are not UTF-8 become U+FFFD.
std::string IpcErrorAnswer(std::string_view command, std::string_view reason);

// The error answer "unknown command: " + the cut command.
std::string IpcUnknownCommandAnswer(std::string_view command);

// The error answer "<cut command> failed: <text cut to 240 bytes>".
std::string CommandFailureReply(std::string_view command, std::string_view text);

// True when the line is one strict JSON object with a non-empty "cmd" string;
// fills the request and the command. Otherwise false and `refusal` holds the
// complete error answer that tells the sender what a request must look like.
bool ParseIpcRequest(std::string_view line, nlohmann::json& request, std::string& command, std::string& refusal);
