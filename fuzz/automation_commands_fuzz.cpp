// libFuzzer target for the arguments of each automation command, read by the
// command's own handler in the player: the input's first line names the
// command, the rest is the request's members (a JSON object). The real
// command table runs over a player loop without a window, as the command
// tests build it. Nothing may crash or hang, and every request gets exactly
// one answer, a JSON object naming the command with "ok" or "error" (a member
// of the wrong kind that a handler reads unchecked ends in the dispatcher's
// refusal).
//
// Commands whose entries say they reach past the player (files at a given
// path, the network, other programs, the window, the sound device, the close)
// are left out; their members
// are read by the shared readers that automation_line_fuzz covers, by
// parsers with targets of their own, or, for "note-attach" and "send-log",
// by their readers alone here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/automation/command_wiring.h"
#include "app/automation/review/note_picture_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "app/loop/wiring/command_context_wiring.h"
#include "app/windows/send_log_window.h"

namespace {

// What their entries say of the commands this run leaves out.
constexpr CommandReach kLeftOut = kReachesFiles | kReachesNetwork | kReachesWindow;

void Check(bool condition) {
    if (!condition) std::abort();
}

class CountingSink final : public AnswerSink {
public:
    void Send(const std::string& line) override {
        ++count;
        last = line;
    }
    uint64_t SentCount() const override { return count; }
    std::function<void(const std::string&)> LaterSender() override {
        later = true;
        return [](const std::string&) {};
    }
    uint64_t count = 0;
    bool later = false;
    std::string last;
};

// The interface's context stands as in the player (answers read its clock
// and frame count); no window is made.
struct Player {
    Player() {
        ImGui::CreateContext();
        RegisterAutomationCommands(loop.commands);
    }
    MainLoopState state;
    PlayerServices services;
    PlayerLoop loop{state, nullptr};
    DispatchState dispatch;
};

// The readers of left-out commands that have readers of their own; they
// refuse in words or take the member as absent, and never throw. "send-log"
// is read as its entry checks it, then as its handler takes it.
bool ReadLeftOutCommand(const std::string& command, const nlohmann::json& request) {
    if (command == "note-attach") {
        static const CommandEntry entry = NotePictureCommands().front();
        CommandArgs args;
        std::string refusal;
        if (CheckCommandMembers(entry, request, args, refusal) != MemberCheck::Fine) return true;
        int32_t row = -1;
        std::vector<std::string> paths;
        if (ParseRowPathsArgs(args, 4, row, paths).empty()) Check(row >= 0 && row < 4 && !paths.empty());
        return true;
    }
    if (command == "send-log") {
        CommandArgs checked;
        std::string refusal;
        if (CheckCommandMembers(SendLogCommands().front(), request, checked, refusal) == MemberCheck::Fine) {
            const SendLogArgs args = SendLogArgsOf(checked);
            Check(args.include_crash >= -1 && args.include_crash <= 1);
        }
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Settings a command saves land in a profile of the run's own.
    // It goes at the exit: every replay would otherwise leave one in /tmp.
    static char folder[] = "/tmp/dovrane-fuzz-commands.XXXXXX";
    if (mkdtemp(folder) != nullptr) {
        setenv("HOME", folder, 1);
        setenv("XDG_CONFIG_HOME", folder, 1);
        setenv("XDG_DATA_HOME", folder, 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Player player;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return 0;
    const std::string command(bytes.substr(0, end));
    nlohmann::json request = nlohmann::json::parse(bytes.substr(end + 1), nullptr, false);
    if (!request.is_object() || ReadLeftOutCommand(command, request)) return 0;
    const auto entry = player.loop.commands.entries.find(command);
    if (entry == player.loop.commands.entries.end() || (entry->second.reaches & kLeftOut) != 0) return 0;
    request["cmd"] = command;
    CountingSink sink;
    HandleAutomationLine(player.loop.commands, request.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace),
                         sink, 0, CommandContextOf(player.loop, player.services), player.dispatch);
    player.state.quit = false;
    Check(sink.count == 1 || (sink.count == 0 && sink.later));
    if (sink.count == 1) {
        const nlohmann::json answer = nlohmann::json::parse(sink.last, nullptr, false);
        Check(answer.is_object() && answer.value("cmd", "") == command);
        Check(answer.value("status", "") == "ok" || answer.value("status", "") == "error");
    }
    return 0;
}
