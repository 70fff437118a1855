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
    // Only what a script asked since the last writing is written again: a
    // "status" costs the turn more than its frame, and a turn no script
    // asked about (a key, a click, a worker's wake) leaves them withdrawn.
    // A later ask then goes to the loop and is answered in its turn.
    for (const auto& [name, entry] : loop.commands.entries) {
        if ((entry.reaches & kAloneOnlyReads) == 0 || !answers.Wanted(name)) continue;
        answers.Withdraw(name);
        std::shared_ptr<std::string>& text = TextToWrite(name);
        if (WriteLoneRequestAnswer(entry, *text, loop.state, loop.owner.services, loop))
            answers.Publish(name, text, Clock::now());
    }
    server->AnswerWaitingReads();
}

void WithdrawPublishedReads(PlayerLoop& loop) {
    if (IpcServer* server = loop.owner.services.ipc) server->ReadAnswers().WithdrawAll();
}
