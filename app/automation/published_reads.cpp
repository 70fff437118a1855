#include "app/automation/published_reads.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "automation/automation_server.h"
#include "platform/main_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// While paused, a script that polls is answered between turns for this long
// after its last ask; playing, only the turn after an ask writes them.
constexpr std::chrono::seconds kPausedAskKeepsPublishing{2};

// Each command's text, kept between publications (a "status" is about a
// megabyte at a thousand rows): written into the same pages each time once
// withdrawn, unless the server's thread still sends the last one.
std::shared_ptr<std::string>& TextToWrite(const std::string& command) {
    static std::map<std::string, std::shared_ptr<std::string>, std::less<>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    std::shared_ptr<std::string>& text = kept[command];
    if (!text || text.use_count() > 1) text = std::make_shared<std::string>();
    // The server's thread let go of its copy: its last reads of the text
    // come before the writing here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return text;
}

}  // namespace

void PublishReadsBeforeSleep(PlayerLoop& loop) {
    IpcServer* server = loop.owner.services.ipc;
    if (server == nullptr) return;
    IpcReadAnswers& answers = server->ReadAnswers();
    const Clock::duration recent =
        loop.state.wait.playing ? Clock::duration::zero() : Clock::duration(kPausedAskKeepsPublishing);
    const Clock::time_point now = Clock::now();
    for (const auto& [name, entry] : loop.commands.entries) {
        if ((entry.reaches & kAloneOnlyReads) == 0 || !answers.Wanted(name, now, recent)) continue;
        answers.Withdraw(name);
        std::shared_ptr<std::string>& text = TextToWrite(name);
        if (WriteLoneRequestAnswer(entry, *text, loop.state, loop.owner.services, loop))
            answers.Publish(name, text, Clock::now());
    }
}

void WithdrawPublishedReads(PlayerLoop& loop) {
    if (IpcServer* server = loop.owner.services.ipc) server->ReadAnswers().WithdrawAll();
}
