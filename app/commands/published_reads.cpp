#include "app/commands/published_reads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "platform/main_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// While paused, a script that polls is answered between turns for this long
// after its last ask; playing, only the turn after an ask writes them.
constexpr std::chrono::seconds kPausedAskKeepsPublishing{2};

// Each command's texts, kept between publications (a "status" is about a
// megabyte at a thousand rows): the next answer is written into the pages of
// one that neither the store nor the server's thread holds any more, while
// the last one stays published.
constexpr std::size_t kTextsKeptPerCommand = 2;

std::shared_ptr<std::string> TextToWrite(const std::string& command) {
    static std::map<std::string, std::vector<std::shared_ptr<std::string>>, std::less<>> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    std::vector<std::shared_ptr<std::string>>& texts = kept[command];
    const auto free = std::find_if(texts.begin(), texts.end(), [](const auto& text) { return text.use_count() == 1; });
    if (free == texts.end()) {
        // Those still held are let go to their holders.
        if (texts.size() >= kTextsKeptPerCommand) texts.erase(texts.begin());
        return texts.emplace_back(std::make_shared<std::string>());
    }
    // The holders let go of it: their last reads of the text come before the
    // writing here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return *free;
}

// Writes and publishes the wanted answers that `due` picks.
template <typename Due>
void PublishReads(const CommandTable& table, const CommandContext& context, Due due) {
    IpcServer* server = context.services.ipc;
    if (server == nullptr) return;
    IpcReadAnswers& answers = server->ReadAnswers();
    const Clock::duration recent =
        context.state.wait.playing ? Clock::duration::zero() : Clock::duration(kPausedAskKeepsPublishing);
    const Clock::time_point now = Clock::now();
    for (const auto& [name, entry] : table.entries) {
        if ((entry.reaches & kAloneOnlyReads) == 0 || !answers.Wanted(name, now, recent) || !due(answers, name))
            continue;
        const std::shared_ptr<std::string> text = TextToWrite(name);
        if (WriteLoneRequestAnswer(entry, *text, context)) answers.Publish(name, text, Clock::now());
    }
}

}  // namespace

void PublishReadsBeforeSleep(const CommandTable& table, const CommandContext& context) {
    PublishReads(table, context, [](const IpcReadAnswers&, const std::string&) { return true; });
}

void PublishWithdrawnReadsBeforeDraw(const CommandTable& table, const CommandContext& context) {
    PublishReads(table, context,
                 [](const IpcReadAnswers& answers, const std::string& name) { return !answers.Published(name); });
}

bool AnswerLoneReadByPublishing(const CommandTable& table, std::string_view line, AnswerSink& sink,
                                const CommandContext& context) {
    const std::string command = LoneCommandOf(line);
    const auto found = table.entries.find(command);
    if (command.empty() || found == table.entries.end() || (found->second.reaches & kAloneOnlyReads) == 0) return false;
    // Its answer is published before it is sent: the script may ask again
    // the moment it reads it, before this turn publishes anything else.
    PublishReads(table, context,
                 [&command](const IpcReadAnswers&, const std::string& name) { return name == command; });
    IpcServer& server = *context.services.ipc;
    const bool given = server.ReadAnswers().Give(line, Clock::now(), [&sink](const std::string& answer) {
        sink.Send(answer);
        return true;
    });
    // Then the others its take withdrew, so a script alternating two reads
    // is given both; written after the answer, they lack nothing it told.
    // Lines behind it would withdraw them again: those wait for the last
    // line taken, and those a change withdrew for the frame, so a batch of
    // reads writes each big answer once.
    if (given && server.QueuedLineCount() == 0)
        PublishReads(table, context, [&command](const IpcReadAnswers& answers, const std::string& name) {
            return name != command && answers.WithdrawnLast(name);
        });
    return given;
}
