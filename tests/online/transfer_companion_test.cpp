// The transfer companion process against two real "dovrane-stream
// --transfer" companions: each says it is ready on its output, ends once its
// input closes, and a frame sent to a killed one fails without ending the
// program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "online/transfer/transfer_companion.h"
#include "tests/support/build_paths.h"

namespace transfer_companion_test {

using namespace std::chrono_literals;

struct Heard {
    std::mutex mu;
    std::string bytes;
    std::atomic<int> exits{0};
    std::string Bytes() {
        std::lock_guard lock(mu);
        return bytes;
    }
};

bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && !done()) std::this_thread::sleep_for(10ms);
    return done();
}

bool StartHearing(PlayerTransferCompanion& port, Heard& heard, std::string& error) {
    return port.Start(
        [&heard](const uint8_t* bytes, std::size_t count) {
            std::lock_guard lock(heard.mu);
            heard.bytes.append(reinterpret_cast<const char*>(bytes), count);
        },
        [&heard] { ++heard.exits; }, error);
}

TEST(TransferCompanion, TwoCompanionsAnswerReadyAndEndWithTheirInput) {
    const std::string ready = std::string("\x00\x00\x00\x0e\x86", 5) + R"({"version":1})";
    PlayerTransferCompanion first(testsupport::kStreamPath), second(testsupport::kStreamPath);
    ASSERT_TRUE(first.IsAvailable());
    Heard heard_first, heard_second;
    std::string error;
    ASSERT_TRUE(StartHearing(first, heard_first, error)) << error;
    ASSERT_TRUE(StartHearing(second, heard_second, error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return heard_first.Bytes() == ready && heard_second.Bytes() == ready; }))
        << heard_first.Bytes().size() << " " << heard_second.Bytes().size();
    EXPECT_EQ(TransferCompanionArguments(), std::vector<std::string>{"--transfer"});
    first.Stop();
    EXPECT_EQ(heard_first.exits.load(), 1) << "the exit comes once, before Stop returns";
    EXPECT_FALSE(first.Send({0, 0, 0, 1, 4})) << "nothing runs any more";

    // Killed from another thread: the output ends, the exit comes, and a
    // frame written to the dead companion is refused, never a SIGPIPE.
    std::thread([&] { second.Kill(); }).join();
    ASSERT_TRUE(WaitUntil([&] { return heard_second.exits.load() == 1; }));
    const std::vector<uint8_t> frame(200000, 0);
    EXPECT_FALSE(second.Send(frame));
    second.Stop();
    EXPECT_EQ(heard_second.exits.load(), 1);
}

TEST(TransferCompanion, AMissingProgramIsNotBundled) {
    PlayerTransferCompanion port("/nonexistent/dovrane-stream");
    EXPECT_FALSE(port.IsAvailable());
    Heard heard;
    std::string error;
    EXPECT_FALSE(StartHearing(port, heard, error));
    EXPECT_EQ(error, "the dovrane-stream companion is not bundled");
    port.Stop();
}

}  // namespace transfer_companion_test
