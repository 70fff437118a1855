/*
 * Takes the two compression cache commands from the dispatcher, copies their checked members and
 * queues them on a worker whose thread runs them against the store and sends the answer. The
 * handler itself returns an empty text, because the answer goes out through the request's later
 * sender, even when the queue refuses. The runner is looked up for each request through a
 * function, so one command table serves the loop's runner or one passed in.
 */
#include "app/automation/cache_commands.h"

#include <chrono>
#include <exception>
#include <limits>
#include <utility>

#include "app/commands/command_dispatch.h"

CacheCommandRunner::CacheCommandRunner(StoreReader store)
    : store_(std::move(store)),
      worker_({.thread_name = "qj-cache-cmds",
               .idle = WorkerPool::Idle::kWorkersStay,
               .max_waiting = kCacheCommandsWaiting}) {
    // Calling an empty std::function throws, so the default reader is in place before the
    // constructor ends and a post can arrive.
    if (!store_) store_ = []() -> CompressionCache& { return CompressionCacheStore(); };
}

CacheCommandRunner::~CacheCommandRunner() { Stop(); }

// Runs a second time from the destructor when the owner has already called it, so each step here
// must bear repeating.
void CacheCommandRunner::Stop() {
    worker_.Stop(std::chrono::milliseconds(0));  // answers still queued go with the server
    worker_.Join();
}

bool CacheCommandRunner::Post(const std::string& command, CacheCommandMembers request, Sender send) {
    // The job runs after Post has returned, so it owns its copies of the command, members and
    // sender. It holds a bare this, which stays valid because the destructor joins the thread
    // before the members go.
    return worker_.Queue(
        [this, command, request = std::move(request), send = std::move(send)] { Answer(command, request, send); });
}

void CacheCommandRunner::Answer(const std::string& command, const CacheCommandMembers& request, const Sender& send) {
    std::string answer;
    try {
        // The store is fetched on the worker's thread and inside the try, so a slow open delays
        // only this queue and a failing one still ends as an answer.
        CompressionCache& store = store_();
        // Any name but "cache-info" runs as a purge, so a third command needs its own branch
        // before it is posted here.
        answer = command == "cache-info" ? CacheInfoCommand(store, request) : CachePurgeCommand(store, request);
    } catch (const std::exception& error) {
        answer = CommandRefusal(command, std::string("the compression cache failed: ") + error.what());
    }
    // Sent outside the try, so an exception from the sender cannot lead to a second answer.
    send(answer);
}

namespace {

using RunnerOf = std::function<CacheCommandRunner&(const CommandContext&)>;

// The request's checked members; "before" is a date text or Unix seconds.
CacheCommandMembers CacheMembersOf(const CommandArgs& args) {
    CacheCommandMembers members;
    members.entry = args.Text("entry");
    members.path = args.Text("path");
    members.scope = args.Text("scope");
    members.before_date = args.Text("before");
    // "before" is read both as text and as a number; with the whole int64_t range as limits the
    // clamp changes no value.
    members.before_seconds =
        args.Clamped("before", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    return members;
}

// Queues the request on the runner; the runner's thread sends the answer.
CommandHandler PostTo(const RunnerOf& runner_of) {
    return [runner_of](IpcRequest& request, const CommandContext& context) {
        const std::string command = request.Command();
        const CacheCommandRunner::Sender send = request.AnswerLater();
        // Post gets its own copy of the sender, so this one still works for the refusal when the
        // queue is full. With 16 commands waiting, the next is answered "busy: 16 compression
        // cache commands already wait".
        if (runner_of(context).Post(command, CacheMembersOf(request.Args()), send)) return std::string();
        send(CommandRefusal(
            command, "busy: " + std::to_string(kCacheCommandsWaiting) + " compression cache commands already wait"));
        return std::string();
    };
}

std::vector<CommandEntry> CacheEntries(const RunnerOf& runner_of) {
    return {
        {"cache-info",
         PostTo(runner_of),
         {TextMember("entry").RefusedAs("'entry' must be a string").Doc("text; optional", "lists only that entry")},
         {"disk", "enabled", "entries", "entry_count", "last_maintenance", "max_bytes", "policy", "root",
          "total_bytes"},
         {"The compression cache on disk: where it is, its size, its rules and its entries. Answered from a thread "
          "of its own, so a long scan does not hold the player.",
          R"j({"cmd":"cache-info"})j",
          R"j({"cmd":"cache-info","disk":{"available":51521187840,"capacity":270553174016},"enabled":true,"entries":[],"entry_count":0,"last_maintenance":null,"max_bytes":54110634803,"policy":{...},"root":"/home/dana/.cache/DovraneReview/CompressionCache","status":"ok","total_bytes":0})j"},
         kAnswersLater},
        Changing(
            {"cache-purge",
             PostTo(runner_of),
             {TextMember("scope")
                  .RefusedAs("missing string 'scope' (all, sequence, stale, older-than)")
                  .Doc("\"all\", \"sequence\", \"stale\" or \"older-than\", required", "what to remove"),
              TextMember("entry").Doc("text; for \"sequence\", or \"path\"", "the entry"),
              TextMember("path").Doc("text; for \"sequence\", or \"entry\"", "the media whose entry goes"),
              OneOfMember("before", {TextMember("before"), IntegerMember("before")})
                  .RefusedAs("'before' must be YYYY-MM-DD[THH:MM[:SS]][Z] (UTC) or unix seconds")
                  .Doc("for \"older-than\": a UTC date text or Unix seconds (an integer)",
                       "entries last used before it go")},
             {"entry_count", "kept", "refused", "removed", "removed_bytes", "removed_entries", "removed_frames",
              "scope", "total_bytes"},
             {"Removes entries of the compression cache; entries in use are kept and counted in \"refused\".",
              R"j({"cmd":"cache-purge","scope":"stale"})j",
              R"j({"cmd":"cache-purge","entry_count":0,"kept":[],"refused":0,"removed":[],"removed_bytes":0,"removed_entries":0,"removed_frames":0,"scope":"stale","status":"ok","total_bytes":0})j"},
             kAnswersLater},
            "deletes files of the compression cache"),
    };
}

}  // namespace

std::vector<CommandEntry> CacheCommands() {
    return CacheEntries([](const CommandContext& context) -> CacheCommandRunner& { return context.cache_commands; });
}

// The entries keep a reference to the runner, so it must outlive them.
std::vector<CommandEntry> CacheCommandsForTest(CacheCommandRunner& runner) {
    return CacheEntries([&runner](const CommandContext&) -> CacheCommandRunner& { return runner; });
}
