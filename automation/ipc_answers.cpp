/*
 * Turns a request line into a JSON object and its command, or into a finished error answer, with
 * IpcErrorAnswer building the refusals. ParseIpcRequest gives it an empty command, so those
 * refusals carry no "cmd"; the other two answers hand over the command whole and it is cut there.
 * No state is kept between calls.
 */
#include "automation/ipc_answers.h"

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "foundation/json_text.h"

namespace {

constexpr std::size_t kCommandLimit = 64;
constexpr std::size_t kFailureTextLimit = 240;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string CutForAnswer(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Three bytes go to the dots. The byte at the cut is the first one dropped, so while it
    // continues a character the cut steps back to the lead byte. With limit 64 and a two-byte
    // character at bytes 60 and 61, the cut moves from 61 to 60 and the result has 63 bytes.
    std::size_t cut = limit >= 3 ? limit - 3 : 0;
    while (cut > 0 && IsContinuationByte(text[cut])) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string IpcErrorAnswer(std::string_view command, std::string_view reason) {
    // A request refused before its "cmd" was read has no command to name.
    if (command.empty()) {
        nlohmann::json answer = CommandRefusalObject("", reason);
        answer.erase("cmd");
        return JsonText(answer);
    }
    return CommandRefusal(CutForAnswer(command, kCommandLimit), reason);
}

std::string IpcUnknownCommandAnswer(std::string_view command) {
    return IpcErrorAnswer(command, "unknown command: " + CutForAnswer(command, kCommandLimit));
}

std::string CommandFailureReply(std::string_view command, std::string_view text) {
    return IpcErrorAnswer(command,
                          CutForAnswer(command, kCommandLimit) + " failed: " + CutForAnswer(text, kFailureTextLimit));
}

bool ParseIpcRequest(std::string_view line, nlohmann::json& request, std::string& command, std::string& refusal) {
    // Cleared first, so a refused line leaves a null request and an empty command instead of what
    // an earlier call stored.
    request = nullptr;
    command.clear();
    refusal.clear();
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(line, nullptr, true, false);
    } catch (const nlohmann::json::parse_error& error) {
        refusal = IpcErrorAnswer("", "invalid JSON at byte " + std::to_string(error.byte) +
                                         ": a request is one JSON object per line, with a \"cmd\" string");
        return false;
    } catch (const nlohmann::json::exception&) {
        // The parser throws for a number too large for a double even when
        // told not to throw.
        refusal = IpcErrorAnswer("", "a number in the request is too large: numbers must fit a double");
        return false;
    }
    if (!parsed.is_object()) {
        refusal = IpcErrorAnswer("", "a request must be a JSON object with a \"cmd\" string");
        return false;
    }
    auto found = parsed.find("cmd");
    if (found == parsed.end()) {
        refusal = IpcErrorAnswer("", "missing \"cmd\": a request must be a JSON object with a \"cmd\" string");
        return false;
    }
    if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
        refusal = IpcErrorAnswer("", "\"cmd\" must be a non-empty string");
        return false;
    }
    // Copied before the move below, because found points into parsed.
    command = found->get<std::string>();
    request = std::move(parsed);
    return true;
}
