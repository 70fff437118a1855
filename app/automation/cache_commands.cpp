#include "app/automation/cache_commands.h"

#include <exception>
#include <system_error>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "foundation/json_text.h"
#include "foundation/thread_names.h"
#include "media/cache/compression_cache.h"

CacheCommandRunner::CacheCommandRunner(StoreReader store) : store_(std::move(store)) {
    if (!store_) store_ = [] () -> CompressionCache& { return CompressionCacheStore(); };
}

CacheCommandRunner::~CacheCommandRunner() { Stop(); }

void CacheCommandRunner::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool CacheCommandRunner::Post(const std::string& command, std::string request_text, Sender send) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || jobs_.size() >= kCacheCommandsWaiting) return false;
    if (!thread_.joinable()) {
        try {
            thread_ = StartNamedThread("qj-cache-cmds", [this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    jobs_.push_back({command, std::move(request_text), std::move(send)});
    wake_.notify_one();
    return true;
}

void CacheCommandRunner::Run() {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;  // answers still queued go with the server
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string answer;
        try {
            CompressionCache& store = store_();
            answer = job.command == "cache-info" ? CacheInfoCommand(store, job.request_text)
                                                 : CachePurgeCommand(store, job.request_text);
        } catch (const std::exception& error) {
            answer = CommandRefusal(job.command, std::string("the compression cache failed: ") + error.what());
        }
        job.send(answer);
    }
}

void RegisterCacheCommands(CommandTable& table, CacheCommandRunner& runner) {
    for (const char* name : {"cache-info", "cache-purge"}) {
        RegisterCommand(table, name, [&runner](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
            const std::string text = JsonText(request.Json());
            const std::string command = request.Command();
            const CacheCommandRunner::Sender send = request.AnswerLater();
            if (runner.Post(command, text, send)) return std::string();
            send(CommandRefusal(command, "busy: " + std::to_string(kCacheCommandsWaiting) +
                                             " compression cache commands already wait"));
            return std::string();
        });
    }
}
