// `dovrane-stream --transfer` as the player drives it: frames in on standard
// input, reports out on standard output, and the exit code of each ending.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stream-companion/byte_streams.h"
#include "stream-companion/transfer_mode.h"

#include "tests/support/build_paths.h"

extern char** environ;

namespace transfer_mode_test {

// Each cast keeps the low eight bits of the shifted value, so 131073 (0x00020001) becomes the
// bytes 00 02 00 01.
std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the kind byte as well as the payload: Frame(0x01, "{}") starts with 00 00 00
// 03 01, and an empty payload gives length 1.
std::string Frame(uint8_t kind, const std::string& payload) {
    return BigEndian(static_cast<uint32_t>(payload.size() + 1)) + static_cast<char>(kind) + payload;
}

struct CompanionRun {
    std::string output;
    // Stays -1 when the companion could not be started, and is set to -1 when a signal ended it,
    // so neither can pass for a real exit code.
    int code = -1;
};

// Runs the companion with `input` on its standard input, closed afterwards.
CompanionRun RunTransferCompanion(const std::string& input) {
    signal(SIGPIPE, SIG_IGN);  // the companion may stop reading before all input is written
    int in[2], out[2];
    // EXPECT rather than ASSERT, since gtest's fatal assertions work only in functions that return
    // void.
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added, so the pipe ends are closed only after being
    // duplicated. Left open, the child's own copy of in[1] would keep its standard input from ever
    // reaching its end.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv = {const_cast<char*>(testsupport::kStreamPath), const_cast<char*>("--transfer"), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends too: while it held out[1], the read loop below would
    // never see the end of the output.
    close(in[0]);
    close(out[1]);
    CompanionRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        close(in[1]);
        close(out[0]);
        return run;
    }
    // Input is fed from a second thread while this one reads. Some inputs exceed 128 KiB, more
    // than a pipe holds by default on Linux, so writing everything before reading could leave both
    // processes blocked on full pipes.
    std::thread feeder([&] {
        size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = write(in[1], input.data() + done, input.size() - done);
            if (n <= 0) break;  // the companion stopped reading after a bad frame
            done += static_cast<size_t>(n);
        }
        // Closing the write end is what tells the companion that its input is over; the runs that
        // expect code 0 depend on it.
        close(in[1]);
    });
    char chunk[65536];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) run.output.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    // Joined before returning because the feeder refers to `input` and `in`, which belong to this
    // call and its caller.
    feeder.join();
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kReady = Frame(0x86, R"({"version":1})");

// Builds the JSON by hand, as the output is compared as bytes: key order and spacing matter, and
// the texts must need no escaping. Without a peer the key is left out entirely.
std::string Error(const std::string& message, const std::string& peer = "") {
    return Frame(0x85, peer.empty() ? R"({"message":")" + message + R"("})"
                                    : R"({"message":")" + message + R"(","peer":")" + peer + R"("})");
}

// The route is fixed because the cases here only close peers that never had a link.
std::string State(const std::string& peer, const std::string& state) {
    return Frame(0x82, R"({"peer":")" + peer + R"(","state":")" + state + R"(","route":"unknown"})");
}

struct ModeCase {
    const char* name;
    std::string input;
    std::string output;  // after the ready frame
    int code;
};

TEST(TransferModeProcess, StreamEndingsGiveTheirErrorFrameAndCode) {
    const std::string config = Frame(0x01, "{}");
    // The lengths sit on both sides of the limit: 131069 blanks, two braces and the kind byte make
    // exactly 131072, which is accepted, while 131073 is refused. In the last case the close for
    // "a" would have produced a state frame, so its absence shows that reading stopped at the bad
    // frame.
    const ModeCase cases[] = {
        {"no input: ready, then a clean end", "", "", 0},
        {"end right after a whole frame", config, "", 0},
        {"end inside a length field", config + std::string("\0\0", 2), Error("standard input ended inside a frame"), 1},
        {"end inside a body", config + BigEndian(50) + "\x01{", Error("standard input ended inside a frame"), 1},
        {"length 0", BigEndian(0), Error("frame of length 0"), 1},
        {"length 131073", BigEndian(131073) + std::string(131073, 'x'), Error("frame longer than 131072 bytes"), 1},
        {"longest frame is read", Frame(0x01, std::string(131069, ' ') + "{}"), "", 0},
        {"a companion kind from the player", Frame(0x86, "{}"), Error("unknown frame kind"), 1},
        {"kind 0", Frame(0x00, ""), Error("unknown frame kind"), 1},
        {"frames after a bad one are not served", Frame(0x07, "") + Frame(0x04, R"({"peer":"a"})"),
         Error("unknown frame kind"), 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompanionRun run = RunTransferCompanion(c.input);
        EXPECT_EQ(run.output, kReady + c.output);
        EXPECT_EQ(run.code, c.code);
    }
}

TEST(TransferModeProcess, HandlersAnswerBadPayloadsAndUnknownPeersWithoutStopping) {
    // The send payloads start with a one-byte id length, then the id, then the message. Their
    // literals are split after \x01 because a hex escape takes in every hex digit that follows,
    // and "a" is one.
    const ModeCase cases[] = {
        {"empty config", Frame(0x01, "{}"), "", 0},
        {"config with blanks before the brace", Frame(0x01, " \r\n\t{\"force_relay\":true}"), "", 0},
        {"config that is null", Frame(0x01, "null"), Error("config: invalid payload"), 0},
        {"config with one empty url among good ones",
         Frame(0x01, R"({"ice_servers":[{"urls":["stun:a"]},{"urls":["stun:b",""]}]})"),
         Error("config: empty ice server url"), 0},
        {"config server without urls", Frame(0x01, R"({"ice_servers":[{}]})"), Error("config: ice server without urls"),
         0},
        {"open as an array", Frame(0x02, "[]"), Error("open: invalid payload"), 0},
        {"signal of an unknown kind", Frame(0x03, R"({"peer":"a","kind":"hi","data":"x"})"),
         Error("signal: unknown kind"), 0},
        {"signal offer without data", Frame(0x03, R"({"peer":"a","kind":"offer"})"), Error("signal: data missing"), 0},
        {"bye for an unknown peer", Frame(0x03, R"({"peer":"a","kind":"bye"})"), "", 0},
        {"answer for an unknown peer", Frame(0x03, R"({"peer":"a","kind":"answer","data":"v=0"})"),
         Error("signal: no link for this peer", "a"), 0},
        {"close for an unknown peer", Frame(0x04, R"({"peer":"a"})"), State("a", "closed"), 0},
        {"close without a peer", Frame(0x04, "{}"), Error("close: invalid payload"), 0},
        {"send before any channel",
         Frame(0x05,
               "\x01"
               "a"
               "bytes"),
         Error("send: no open channel for this peer", "a"), 0},
        {"send with an id length of 0", Frame(0x05, std::string("\0", 1) + "x"), Error("send: invalid payload"), 0},
        {"send of 65537 bytes",
         Frame(0x05,
               "\x01"
               "a" +
                   std::string(65537, 'm')),
         Error("send: invalid payload"), 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A close after each case shows the mode still serves frames in order.
        const CompanionRun run = RunTransferCompanion(c.input + Frame(0x04, R"({"peer":"z"})"));
        EXPECT_EQ(run.output, kReady + c.output + State("z", "closed"));
        EXPECT_EQ(run.code, c.code);
    }
}

}  // namespace transfer_mode_test

namespace transfer_mode_test {

// Fails on the first read. The expected error frame carries only the mode's own message, not the
// text set here.
class FailingSource : public ByteSource {
public:
    long Read(void*, size_t, std::string& error) override {
        error = "Input/output error";
        return -1;
    }
};

// Bytes() returns a copy made under the same lock as Write, so it cannot catch a half-finished
// append. `fail` is set before the sink is handed over.
class MemorySink : public ByteSink {
public:
    bool Write(const void* data, size_t size, std::string& error) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (fail) {
            error = "Broken pipe";
            return false;
        }
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string Bytes() {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
    std::mutex mutex;
    std::string bytes;
    bool fail = false;
};

TEST(TransferModeEndings, ReadFailureClosedOutputAndStopRequest) {
    // Shared by all three blocks and never reset, so the block that sets it has to come last.
    std::atomic<bool> stop{false};
    {
        auto sink = std::make_shared<MemorySink>();
        EXPECT_EQ(RunTransfer(std::make_shared<FailingSource>(), sink, stop), 1);
        EXPECT_EQ(sink->Bytes(), kReady + Error("cannot read standard input"));
    }
    {
        auto sink = std::make_shared<MemorySink>();
        sink->fail = true;  // the ready frame cannot be written
        EXPECT_EQ(RunTransfer(std::make_shared<FailingSource>(), sink, stop), 1);
    }
    {
        // Standard input stays open and silent; a stop request still ends the
        // mode with 0 without waiting for the reading task.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        auto sink = std::make_shared<MemorySink>();
        // The delay lets the mode write its ready frame and settle into waiting before the flag
        // changes.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop = true;
        });
        EXPECT_EQ(RunTransfer(std::make_shared<FdSource>(fds[0]), sink, stop), 0);
        stopper.join();
        EXPECT_EQ(sink->Bytes(), kReady);
        close(fds[1]);  // lets the abandoned reading task finish
    }
}

}  // namespace transfer_mode_test
