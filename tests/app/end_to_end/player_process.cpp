#include "tests/app/end_to_end/player_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/command_list.h"
#include "tests/app/automation/declared_answer.h"
#include "tests/app/end_to_end/answer_line_parse.h"
#include "tests/support/environment_test_hooks.h"
#include "tests/support/free_port.h"
#include "tests/support/loopback_client.h"
#include "tests/support/machine_load.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace testsupport {
namespace {

// Each command's name with the name its answers carry: its own, or for an
// alias the command it answers as (its entry's example answer says which).
const std::map<std::string, std::string>& AnswerNames() {
    static const auto* const names = [] {
        auto* made = new std::map<std::string, std::string>;
        for (const CommandEntry& entry : AutomationCommandEntries()) {
            bool abbreviated = false;
            const nlohmann::json example = ExampleJson(entry.doc.example_answer, abbreviated);
            const bool named = example.is_object() && example.contains("cmd") && example["cmd"].is_string();
            (*made)[entry.name] = named ? example["cmd"].get<std::string>() : entry.name;
        }
        return made;
    }();
    return *names;
}

std::string TextMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return {};
    return object[name].get<std::string>();
}

bool NamesACommand(const std::string& name) {
    const std::map<std::string, std::string>& names = AnswerNames();
    return names.count(name) != 0 ||
           std::any_of(names.begin(), names.end(), [&name](const auto& entry) { return entry.second == name; });
}

}  // namespace

bool AnswersTo(const nlohmann::json& line, const nlohmann::json& command) {
    if (line.is_object() && line.contains("event")) return false;
    const std::string sent = TextMember(command, "cmd");
    const std::string answered = TextMember(line, "cmd");
    const auto known = AnswerNames().find(sent);
    // A request naming no command is refused under the name cut short, or
    // under none: any answer that is not another command's is its own.
    if (known == AnswerNames().end()) return !NamesACommand(answered);
    return answered == sent || answered == known->second;
}

namespace {

bool Names(const std::vector<std::string>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(),
                       [&name](const std::string& text) { return text.rfind(name + "=", 0) == 0; });
}

// The parent's environment with the player's private folders put in.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.push_back(*entry);
    // The compression cache and anything else kept in the local cache stay in
    // the test's folder, as do the user's cache (the disk cache, Flash
    // renders, staged notes): a case never reads what another case left.
    entries = WithEntries(std::move(entries),
                          {"APPDATA=" + (home / "profile").string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                           "XDG_RUNTIME_DIR=" + (home / "run").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
                           "LOCALAPPDATA=" + (home / "local").string()});
    // Mesa's software renderer starts one drawing thread per core unless told;
    // a player under test draws on one (own_display.sh says why).
    if (!Names(entries, "LP_NUM_THREADS")) entries.push_back("LP_NUM_THREADS=1");
    // The driver's compiled shaders are the same for every player of the
    // build, so they share one disk cache: otherwise each player, its cache
    // folder new, compiles the software renderer's shaders again (about a
    // tenth of a suite's processor time). What the cache holds changes no pixel.
    if (!Names(entries, "MESA_SHADER_CACHE_DIR"))
        entries.push_back("MESA_SHADER_CACHE_DIR=" +
                          (std::filesystem::path(kTestSampleDir).parent_path() / "test-shader-cache").string());
    return entries;
}

// A player that crashed wrote its report into the case's folder, which goes
// with the case: the report's head (reason, registers, backtrace) goes to
// the test's output.
void PrintCrashReports(const std::string& log) {
    static const std::string kMark = "crash report written to ";
    for (std::size_t at = log.find(kMark); at != std::string::npos; at = log.find(kMark, at + 1)) {
        const std::size_t start = at + kMark.size();
        const std::string path = log.substr(start, log.find(" (", start) - start);
        const std::string text = ReadWholeFile(path);
        // The header, registers and backtrace, and where the program was mapped (to resolve the addresses).
        std::string shown = text.substr(0, std::min<std::size_t>(text.find("stack:"), 8000));
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.find("DovraneReview") != std::string::npos && line.find(" r-xp ") != std::string::npos)
                shown += line + "\n";
        std::fprintf(stderr, "---- crash report %s ----\n%s\n----\n", path.c_str(), shown.c_str());
    }
}

}  // namespace

std::vector<std::string> WithEntries(std::vector<std::string> inherited, const std::vector<std::string>& given) {
    for (const std::string& entry : given) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(inherited, [&name](const std::string& text) { return text.rfind(name, 0) == 0; });
    }
    inherited.insert(inherited.end(), given.begin(), given.end());
    return inherited;
}

std::vector<char*> PointersOf(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

PlayerProcess::PlayerProcess(const std::filesystem::path& home, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& program)
    : home_(home) {
    std::filesystem::create_directories(home / "profile");
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);

    std::vector<std::string> env_texts = WithEntries(ChildEnvironment(home), environment);
    // A case that names the player's cache folder has the driver's cache there too.
    if (Names(environment, "XDG_CACHE_HOME") && !Names(environment, "MESA_SHADER_CACHE_DIR"))
        std::erase_if(env_texts, [](const std::string& text) { return text.rfind("MESA_SHADER_CACHE_DIR=", 0) == 0; });
    // The shipped player reads no test hook: a player asked for one is its test build.
    const bool hooked = std::any_of(env_texts.begin(), env_texts.end(), NamesTestHook);
    std::vector<std::string> argv_texts{program == kPlayerPath && hooked ? kPlayerWithTestHooksPath : program};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = PointersOf(argv_texts);
    std::vector<char*> envp = PointersOf(env_texts);

    const std::string log_path = (home / "player.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

PlayerProcess::~PlayerProcess() {
    socket_.Close();
    if (pid_ > 0 && !WaitForExit(std::chrono::milliseconds(100))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    PrintCrashReports(Log());
}

bool PlayerProcess::Connect(uint16_t port, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(patience);
    std::string error;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ConnectToLoopback(port, socket_, error)) return true;
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool PlayerProcess::ReadLine(std::chrono::steady_clock::time_point deadline, ReceivedLine& line) {
    while (true) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            const std::string text = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            line.value = ParseAnswerLine(text);
            line.text = text;
            line.when = std::chrono::steady_clock::now();
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !socket_.IsOpen()) return false;
        pollfd waiting{socket_.Descriptor(), POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        std::size_t count = 0;
        if (ReadSomeFromSocket(socket_, chunk, sizeof chunk, count) != SocketReadStatus::Data) {
            socket_.Close();
            return false;
        }
        buffer_.append(chunk, count);
    }
}

std::optional<ReceivedLine> PlayerProcess::AskLine(const nlohmann::json& command, std::chrono::milliseconds patience) {
    if (command != nlohmann::json{{"cmd", "status"}}) return AskLineAsWritten(command, patience);
    return AskLineAsWritten({{"cmd", "status"}, {"asked_of", "loop"}}, patience);
}

std::optional<nlohmann::json> PlayerProcess::AskAsWritten(const nlohmann::json& command,
                                                          std::chrono::milliseconds patience) {
    std::optional<ReceivedLine> line = AskLineAsWritten(command, patience);
    if (!line) return std::nullopt;
    return std::move(line->value);
}

std::optional<ReceivedLine> PlayerProcess::AskLineAsWritten(const nlohmann::json& command,
                                                            std::chrono::milliseconds patience) {
    // A write on a closed channel would wait out the whole write limit.
    if (!Connected()) return std::nullopt;
    if (!WriteToSocketWithin(socket_, command.dump() + "\n", static_cast<int>(LoadScaled(kWriteLimit).count())))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(patience);
    ReceivedLine line;
    while (ReadLine(deadline, line)) {
        if (KeptAsEvent(line)) continue;
        if (AnswersTo(line.value, command)) return line;
        // The late answer to an earlier ask whose patience ran out: not this one's.
    }
    return std::nullopt;
}

bool PlayerProcess::KeptAsEvent(const ReceivedLine& line) {
    if (!line.value.is_object() || !line.value.contains("event")) return false;
    events_.push_back(line);
    return true;
}

std::optional<nlohmann::json> PlayerProcess::Ask(const nlohmann::json& command, std::chrono::milliseconds patience) {
    std::optional<ReceivedLine> line = AskLine(command, patience);
    if (!line) return std::nullopt;
    return std::move(line->value);
}

std::vector<std::optional<nlohmann::json>> PlayerProcess::AskInOneGo(const std::vector<nlohmann::json>& commands,
                                                                     std::chrono::milliseconds patience) {
    std::string lines;
    for (const nlohmann::json& command : commands) lines += command.dump() + "\n";
    std::vector<std::optional<nlohmann::json>> answers(commands.size());
    if (!Connected()) return answers;
    if (!WriteToSocketWithin(socket_, lines, static_cast<int>(LoadScaled(kWriteLimit).count()))) return answers;
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(patience);
    ReceivedLine line;
    for (std::size_t taken = 0; taken < answers.size() && ReadLine(deadline, line);) {
        if (!KeptAsEvent(line) && AnswersTo(line.value, commands[taken])) answers[taken++] = std::move(line.value);
    }
    return answers;
}

std::vector<ReceivedLine> PlayerProcess::TakeEvents(std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    ReceivedLine line;
    while (ReadLine(deadline, line))
        if (line.value.is_object() && line.value.contains("event")) events_.push_back(line);
    std::vector<ReceivedLine> taken;
    taken.swap(events_);
    return taken;
}

bool PlayerProcess::Signal(int signal_number) { return pid_ > 0 && ::kill(pid_, signal_number) == 0; }

std::optional<int> PlayerProcess::WaitForExit(std::chrono::milliseconds patience) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(patience);
    do {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string PlayerProcess::Log() const { return ReadWholeFile(home_ / "player.log"); }

bool PlayerProcess::LogShows(const std::string& text, std::chrono::seconds patience) const {
    return WaitFor([&] { return Log().find(text) != std::string::npos; }, patience);
}

nlohmann::json AskOk(PlayerProcess& player, const nlohmann::json& command) {
    const auto answer = player.Ask(command, std::chrono::seconds(20));
    EXPECT_TRUE(answer.has_value()) << command.dump() << "\n" << player.Log();
    if (!answer) return nlohmann::json::object();
    EXPECT_EQ(answer->value("status", ""), "ok") << command.dump() << " -> " << answer->dump();
    return *answer;
}

void AskAllOk(PlayerProcess& player, const std::vector<nlohmann::json>& commands) {
    const auto answers = player.AskInOneGo(commands, std::chrono::seconds(20));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_TRUE(answers[i].has_value()) << commands[i].dump() << "\n" << player.Log();
        if (answers[i])
            EXPECT_EQ(answers[i]->value("status", ""), "ok") << commands[i].dump() << " -> " << answers[i]->dump();
    }
}

bool WaitFor(const std::function<bool()>& holds, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(patience);
    // Most waits end within a frame or two: the first looks come soon. Each
    // look that asks the player for its status makes it draw two frames, and
    // a frame with a picture costs a software renderer some 0.2 s of
    // processor time, so a long wait looks about three times a second rather
    // than keep the player drawing without pause.
    std::chrono::milliseconds pause(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (holds()) return true;
        std::this_thread::sleep_for(std::min(
            pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())));
        pause = std::min(pause * 2, std::chrono::milliseconds(320));
    }
    return holds();
}

bool ClickAt(int x, int y) {
    return RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}) == 0;
}

bool TypeKeys(const std::string& keys) { return RunProgram({"xdotool", "key", keys}) == 0; }

bool PressChord(PlayerProcess& player, const std::string& chord) {
    const auto last_plus = chord.rfind('+');
    if (last_plus == std::string::npos || last_plus + 1 >= chord.size()) return TypeKeys(chord);
    const std::string modifiers = chord.substr(0, last_plus), key = chord.substr(last_plus + 1);
    if (RunProgram({"xdotool", "keydown", modifiers}) != 0) return false;
    WaitForDrawnFrames(player, 2);
    const bool pressed = TypeKeys(key);
    WaitForDrawnFrames(player, 2);
    return RunProgram({"xdotool", "keyup", modifiers}) == 0 && pressed;
}

bool TapKey(PlayerProcess& player, const std::string& key) { return TypeKeys(key) && WaitForDrawnFrames(player, 2); }

void FillTheScreen(PlayerProcess& player) {
    const std::optional<nlohmann::json> windows = player.Ask({{"cmd", "windows"}}, std::chrono::seconds(20));
    ASSERT_TRUE(windows.has_value()) << player.Log();
    const nlohmann::json monitor = (*windows)["monitor"];
    const nlohmann::json size = nlohmann::json::array({monitor.value("w", 0), monitor.value("h", 0)});
    AskOk(player, {{"cmd", "set-window-size"}, {"width", size[0]}, {"height", size[1]}});
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::optional<nlohmann::json> status = player.Ask({{"cmd", "status"}}, std::chrono::seconds(20));
            return status && (*status)["window"]["size"] == size;
        },
        std::chrono::seconds(20)))
        << player.Log();
}

namespace {

// Asked of the loop (AskLine), so the frames counted from it are whole
// frames made after whatever was sent before it.
std::optional<int64_t> FramesDrawn(PlayerProcess& player) {
    const auto answer = player.Ask({{"cmd", "status"}}, std::chrono::seconds(20));
    if (!answer || !answer->contains("redraw")) return std::nullopt;
    return (*answer)["redraw"].value("frames", int64_t{0});
}

}  // namespace

bool WaitForDrawnFrames(PlayerProcess& player, int count) {
    const auto frames = [&] { return FramesDrawn(player); };
    const std::optional<int64_t> start = frames();
    if (!start) return false;
    // Each "status" wakes the loop for a frame, so an idle player makes the
    // frames asked for: asking again soon after each answer gets them
    // without idle gaps.
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(std::chrono::seconds(30));
    do {
        const std::optional<int64_t> now = frames();
        if (now && *now >= *start + count) return true;
        // A player that quit (or closed the channel) makes no more frames.
        if (!player.Connected()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool HoldsWithinFrames(PlayerProcess& player, int count, const std::function<bool()>& holds) {
    const std::optional<int64_t> start = FramesDrawn(player);
    if (!start) return false;
    // Each look asks the player for its status, which makes it draw: the
    // frames come without a pause between the looks. The limit only guards
    // against a player that stops drawing.
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < deadline) {
        if (holds()) return true;
        const std::optional<int64_t> now = FramesDrawn(player);
        if (!now || *now >= *start + count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return holds();
}

bool ScrollNotchAndSettle(PlayerProcess& player, int x, int y, bool down, const std::function<nlohmann::json()>& read) {
    const nlohmann::json before = read();
    if (RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", down ? "5" : "4"}) != 0)
        return false;
    HoldsWithinFrames(player, kFramesToShowAnInput, [&] { return read() != before; });
    nlohmann::json seen = read();
    const auto deadline = std::chrono::steady_clock::now() + LoadScaled(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < deadline) {
        if (!WaitForDrawnFrames(player, 2)) return false;
        nlohmann::json now = read();
        if (now == seen) return true;
        seen = std::move(now);
    }
    return false;
}

std::optional<FrameTally> FramesOverStatusPolls(PlayerProcess& player, int polls, std::chrono::milliseconds gap) {
    const auto tally = [&]() -> std::optional<FrameTally> {
        const auto answer = player.Ask({{"cmd", "status"}}, std::chrono::seconds(20));
        if (!answer || !answer->contains("redraw")) return std::nullopt;
        const nlohmann::json& redraw = (*answer)["redraw"];
        const int64_t made = redraw.value("frames", int64_t{0});
        return FrameTally{made, made - redraw.value("unchanged", int64_t{0})};
    };
    const std::optional<FrameTally> start = tally();
    std::optional<FrameTally> end = start;
    for (int poll = 0; poll < polls && end; ++poll) {
        std::this_thread::sleep_for(gap);
        end = tally();
    }
    if (!end) return std::nullopt;
    return FrameTally{end->made - start->made, end->drawn - start->drawn};
}

std::unique_ptr<PlayerProcess> StartPlayerWithSettings(const std::filesystem::path& home,
                                                       const nlohmann::json& settings,
                                                       const std::vector<std::string>& environment) {
    const std::filesystem::path profile = home / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    WriteWholeFile(profile / "session_config.json", settings.dump());
    const uint16_t port = PickFreeLoopbackPort();
    auto player = std::make_unique<PlayerProcess>(home, std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                                  environment);
    EXPECT_TRUE(player->Connect(port, std::chrono::seconds(60))) << player->Log();
    return player;
}

}  // namespace testsupport
