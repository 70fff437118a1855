// A lowered thread that opens a clip must not hand its lowering to the
// threads the decoder starts (the codec's, the converter's, the picture
// batch's): a new thread takes its starter's nice value and class, and the
// shown clip's first pictures then waited on a busy machine.
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "platform/thread_priority_switch.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/skip_kind.h"

using moviefixtures::Clip;

namespace {

constexpr int kCapSysNiceBit = 23;

std::set<pid_t> TaskIds() {
    std::set<pid_t> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(static_cast<pid_t>(std::atoi(task.path().filename().c_str())));
    }
    return ids;
}

struct TaskPriority {
    int nice;
    int policy;
};

std::string ThreadNameOf(pid_t tid) {
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TaskPriority PriorityOf(pid_t tid) {
    return {getpriority(PRIO_PROCESS, static_cast<id_t>(tid)), sched_getscheduler(tid)};
}

// A locked-down account: this thread alone loses the right to lower its nice
// value again, so the platform lowers it by the batch class.
bool DropNiceRightOfThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~(1u << kCapSysNiceBit);
    return syscall(SYS_capset, &header, data) == 0;
}

enum class LoweringWay { kNice, kBatch };

struct PriorityCase {
    const char* name;
    Clip clip;
    LoweringWay lowering;
};

void PrintTo(const PriorityCase& test, std::ostream* out) { *out << test.name; }

class DecoderThreadPriority : public testing::TestWithParam<PriorityCase> {};

// The decoder is opened and read on a lowered thread as the film threads do
// (several codec threads, threaded conversion); every thread that appeared
// meanwhile runs at the main thread's priority, and the opener stays lowered.
TEST_P(DecoderThreadPriority, ThreadsTheDecoderStartsBeginAtNormalPriority) {
    const PriorityCase& test = GetParam();
    const std::string& path = moviefixtures::PathOf(test.clip);
    const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    rlimit nice_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &nice_limit), 0);
    if (test.lowering == LoweringWay::kBatch) {
        rlimit none = nice_limit;
        none.rlim_cur = 0;  // with the right dropped, no way back to the nice value
        ASSERT_EQ(setrlimit(RLIMIT_NICE, &none), 0);
    }
    bool skipped = false;
    size_t started = 0;
    std::vector<std::string> below;  // started threads not at normal priority
    std::thread opener([&] {
        if (test.lowering == LoweringWay::kBatch && !DropNiceRightOfThisThread()) {
            skipped = true;
            return;
        }
        ASSERT_TRUE(SetCurrentThreadLowered(true));
        const auto self = static_cast<pid_t>(syscall(SYS_gettid));
        const TaskPriority lowered = PriorityOf(self);
        if ((test.lowering == LoweringWay::kBatch) != (lowered.policy == SCHED_BATCH)) {
            skipped = true;  // this account lowers the other way only
            return;
        }
        const std::set<pid_t> before = TaskIds();
        FFmpegDecoder decoder;
        decoder.manyThreads = true;
        ASSERT_TRUE(decoder.Open(path, 4, 1.0f, false));
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0, number = -1;
        for (int32_t read = 0; read < 6; ++read) ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
        // Read while the decoder still holds its threads. A pool helper sets
        // its own priority as it starts, so a busy machine may show one a
        // moment before it has: look again until all are there or time is up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (true) {
            started = 0;
            below.clear();
            for (const pid_t tid : TaskIds()) {
                if (before.count(tid) != 0) continue;
                ++started;
                const TaskPriority priority = PriorityOf(tid);
                if (priority.nice != normal || priority.policy != SCHED_OTHER) {
                    below.push_back(ThreadNameOf(tid) + " (" + std::to_string(tid) + ") at nice " +
                                    std::to_string(priority.nice) + ", class " + std::to_string(priority.policy));
                }
            }
            if (below.empty() || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const TaskPriority opener_after = PriorityOf(self);
        EXPECT_EQ(opener_after.nice, lowered.nice) << "the opener itself stays lowered";
        EXPECT_EQ(opener_after.policy, lowered.policy) << "the opener itself stays lowered";
    });
    opener.join();
    setrlimit(RLIMIT_NICE, &nice_limit);
    if (skipped) SKIP_BY_DESIGN() << "this account cannot lower a thread " << test.name;
    ASSERT_GT(started, 0u) << "the decoder started no thread";
    EXPECT_TRUE(below.empty()) << below.size() << " of " << started << " threads below normal, the first "
                               << below.front();
}

INSTANTIATE_TEST_SUITE_P(Lowerings, DecoderThreadPriority,
                         testing::Values(PriorityCase{"by nice", Clip::H264ClosedGop, LoweringWay::kNice},
                                         PriorityCase{"by class", Clip::H264ClosedGop, LoweringWay::kBatch},
                                         PriorityCase{"by nice", Clip::ProRes422, LoweringWay::kNice},
                                         PriorityCase{"by class", Clip::ProRes422, LoweringWay::kBatch}),
                         [](const testing::TestParamInfo<PriorityCase>& info) {
                             return std::string(info.param.clip == Clip::ProRes422 ? "ProRes" : "H264") +
                                    (info.param.lowering == LoweringWay::kNice ? "ByNice" : "ByBatchClass");
                         });

}  // namespace
