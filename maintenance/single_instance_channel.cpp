/*
 * Both ends of the hand-over between two launches are here. On the sending side
 * ForwardToRunningPlayer builds request lines, Send exchanges each one and ParseAnswer turns the
 * reply into a Result. On the receiving side the listener calls Serve, which reads a line, has
 * Handle judge it and passes accepted verdicts to Deliver; that answers first, then queues the
 * batch and wakes the main loop. The main loop collects batches with TakeReceived and ends with
 * BeginClosing. The queue and the closing flag are shared between these calls and are touched only
 * under the mutex.
 */
#include "maintenance/single_instance_channel.h"

#include "foundation/app_link_scheme.h"
#include "foundation/json_text.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <mutex>

namespace SingleInstance {
namespace {

using nlohmann::json;

constexpr char kRefusedAnswer[] = "{\"ok\":false,\"error\":\"refused\"}\n";
constexpr char kTooLongAnswer[] = "{\"ok\":false,\"error\":\"message too long\"}\n";

// Compact, sorted keys (nlohmann keeps objects ordered), invalid UTF-8
// replaced by U+FFFD rather than throwing.
std::string JsonLine(const json& value) { return JsonText(value) + "\n"; }

Verdict Refusal(std::string error) {
    Verdict verdict;
    verdict.error = std::move(error);
    return verdict;
}

// The empty test must come before front(), which is undefined on an empty string. Length is
// counted in bytes, not characters.
bool IsUsableEntry(const json& entry) {
    if (!entry.is_string()) return false;
    const std::string& text = entry.get_ref<const std::string&>();
    return !text.empty() && text.size() <= kMaxPathBytes && text.find('\0') == std::string::npos && text.front() == '/';
}

// An empty array is accepted with nothing in it, which is what a launch without paths or links
// sends. The count limit is tested before any entry is looked at, so path_check runs at most 256
// times per request. Order and duplicates are kept. For example ["/a.mov", "b.mov", 7] with a
// check that passes "/a.mov" gives one file and ignored = 2.
Verdict HandleOpenFiles(const json& request, const std::function<bool(const std::string&)>& path_check) {
    const auto files = request.find("files");
    if (files == request.end() || !files->is_array()) return Refusal("no files array");
    if (files->size() > kMaxFilesPerRequest) return Refusal("too many files");
    Verdict verdict;
    verdict.accepted = true;
    for (const json& entry : *files) {
        if (IsUsableEntry(entry) && path_check(entry.get<std::string>())) {
            verdict.files.push_back(entry.get<std::string>());
        } else {
            ++verdict.ignored;
        }
    }
    return verdict;
}

}  // namespace

bool PassesLinkCheck(const std::string& link) {
    return IsAppLink(link) && link.size() <= kMaxLinkBytes && link.find('\0') == std::string::npos;
}

// Uses the error_code overload, so a missing file, a dangling link or an unreadable parent folder
// gives false instead of an exception.
bool IsOpenablePath(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status));
}

// The size limit is applied before parsing, so an oversized line costs no JSON work. path_check
// must hold a callable, because it is called for each usable entry.
Verdict Handle(const std::string& line, const std::function<bool(const std::string&)>& path_check) {
    if (line.size() > kChannelRequestMaxBytes) return Refusal("message too long");
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the next test refuses it too.
    const json request = json::parse(line, nullptr, false);
    if (!request.is_object()) return Refusal("not a JSON object");
    const auto command = request.find("cmd");
    if (command != request.end() && command->is_string() && *command == "open-link") {
        const auto link = request.find("link");
        if (link == request.end() || !link->is_string()) return Refusal("no link");
        if (!PassesLinkCheck(link->get<std::string>())) return Refusal("not a link");
        Verdict verdict;
        verdict.accepted = true;
        // The link travels in the same list as paths but does not pass path_check, so whoever
        // takes the batch has to tell a link from a path by its text.
        verdict.files.push_back(link->get<std::string>());
        return verdict;
    }
    if (command == request.end() || !command->is_string() || *command != "open-files") return Refusal("unknown cmd");
    return HandleOpenFiles(request, path_check);
}

std::string MakeAnswer(const Verdict& verdict) {
    if (!verdict.accepted) return JsonLine({{"ok", false}, {"error", verdict.error}});
    return JsonLine({{"ok", true}, {"added", verdict.files.size()}, {"ignored", verdict.ignored}});
}

std::string MakeClosingAnswer() { return "{\"ok\":false,\"error\":\"closing\"}\n"; }

std::string MakeOpenFilesRequest(const std::vector<std::string>& paths) {
    return JsonLine({{"cmd", "open-files"}, {"files", paths}});
}

std::string MakeOpenLinkRequest(const std::string& link) { return JsonLine({{"cmd", "open-link"}, {"link", link}}); }

// A reply counts as an answer only if it is an object with a boolean "ok"; otherwise the status is
// NoAnswer, not Refused.
Result ParseAnswer(const std::string& line) {
    Result result;
    const json answer = json::parse(line, nullptr, false);
    const auto ok = answer.is_object() ? answer.find("ok") : answer.end();
    if (!answer.is_object() || ok == answer.end() || !ok->is_boolean()) {
        result.status = Status::NoAnswer;
        result.error = "unreadable answer";
        return result;
    }
    if (ok->get<bool>()) {
        result.status = Status::Accepted;
        // Missing, negative, fractional or non-numeric counts read as 0, so a reply with odd
        // counts is still Accepted. {"ok":true,"added":3,"ignored":-1} gives added 3 and ignored
        // 0.
        const auto count = [&answer](const char* key) -> int64_t {
            const auto found = answer.find(key);
            return found != answer.end() && found->is_number_unsigned() ? found->get<int64_t>() : 0;
        };
        result.added = count("added");
        result.ignored = count("ignored");
        return result;
    }
    const auto error = answer.find("error");
    result.error = error != answer.end() && error->is_string() ? error->get<std::string>() : "refused";
    // The word must stay equal to the one in MakeClosingAnswer. If the two differ, a closing
    // player is reported as an ordinary refusal.
    result.status = result.error == "closing" ? Status::Closing : Status::Refused;
    return result;
}

Result Send(const SingleInstancePlace& place, const std::string& line, std::chrono::milliseconds timeout) {
    // The status starts as NoChannel, so the two cases below that set only an error text rely on
    // that default.
    Result result;
    if (place.socket_path.empty()) {
        result.error = "no channel name";
        return result;
    }
    const ChannelExchange exchange = ExchangeChannelLine(place, line, timeout);
    using Outcome = ChannelExchange::Outcome;
    switch (exchange.outcome) {
        case Outcome::Answered: return ParseAnswer(exchange.answer);
        case Outcome::NoChannel: result.error = "nothing answered on the channel"; break;
        case Outcome::UserRefused:
            result.status = Status::Refused;
            result.error = "the channel refused this user";
            break;
        case Outcome::OtherUser:
            result.status = Status::Refused;
            result.error = "the channel belongs to another user";
            break;
        case Outcome::NotSent:
            result.status = Status::NoAnswer;
            result.error = "the message could not be sent in time";
            break;
        case Outcome::NoAnswer:
            result.status = Status::NoAnswer;
            result.error = "no answer in time";
            break;
    }
    return result;
}

// The timeout is handed afresh to each exchange, so a launch with several links can wait several
// times that long.
Result ForwardToRunningPlayer(const SingleInstancePlace& place, const std::vector<std::string>& paths,
                              const std::vector<std::string>& links, std::chrono::milliseconds timeout) {
    Result result;
    if (!paths.empty() || links.empty()) {
        result = Send(place, MakeOpenFilesRequest(paths), timeout);
    } else {
        // With links alone no file request is sent, and the status must start as Accepted or the
        // loop below would stop before the first link.
        result.status = Status::Accepted;
    }
    for (const std::string& link : links) {
        if (result.status != Status::Accepted) break;
        // Send returns a new Result, so the earlier sums are saved and added back. Two files added
        // and one ignored, then two accepted links, give added 4 and ignored 1. If the second link
        // is answered "closing", added stays 3 and the status becomes Closing.
        const int64_t added = result.added, ignored = result.ignored;
        result = Send(place, MakeOpenLinkRequest(link), timeout);
        result.added += added;
        result.ignored += ignored;
    }
    return result;
}

// ---- Server ----------------------------------------------------------------

struct Server::Impl {
    Config config;
    ChannelListener listener;
    // Guards closing and pending. It is not recursive and is released before replies are written
    // or callbacks run.
    std::mutex mutex;
    // Set by BeginClosing and never reset, not even by a later Start.
    bool closing = false;
    std::deque<Batch> pending;

    void Log(const std::string& text) const {
        if (config.log) config.log("[Instance] " + text);
    }

    // The caller must hold the mutex. Moving out leaves emptied batches behind in the deque, hence
    // the clear.
    std::vector<Batch> TakeAllLocked() {
        std::vector<Batch> all(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
        pending.clear();
        return all;
    }

    // Handles one connection from start to end. The deadline and stop_fd are the same for reading
    // and replying, so a slow request leaves less time for its answer.
    void Serve(const ChannelConnection& connection) {
        const auto reply = [&connection](const std::string& text) {
            return WriteChannelText(connection.fd, text, connection.deadline, connection.stop_fd);
        };
        // The user is checked before a byte of the request is read, and this client gets a fixed
        // text that says nothing of the reason.
        if (!connection.same_user) {
            Log("refused client (other user)");
            reply(kRefusedAnswer);
            return;
        }
        std::string line;
        const ChannelRead read =
            ReadChannelLine(connection.fd, kChannelRequestMaxBytes, connection.deadline, connection.stop_fd, line);
        if (read == ChannelRead::TooLong) {
            Log("refused a message over " + std::to_string(kChannelRequestMaxBytes) + " bytes");
            reply(kTooLongAnswer);
            return;
        }
        // Here no whole line was read, so the connection is dropped without an answer.
        if (read != ChannelRead::Line) return;
        Verdict verdict = Handle(line, config.path_check);
        if (!verdict.accepted) {
            Log("refused a message: " + verdict.error);
            reply(MakeAnswer(verdict));
            return;
        }
        Deliver(std::move(verdict), reply);
    }

    void Deliver(Verdict verdict, const std::function<bool(const std::string&)>& reply) {
        bool is_closing = false;
        {
            // The lock covers only the read of the flag. Holding it during the reply would make
            // the main loop wait for a slow client.
            std::lock_guard<std::mutex> lock(mutex);
            is_closing = closing;
        }
        if (is_closing) {
            Log("closing: " + std::to_string(verdict.files.size()) + " file(s) refused, the sender opens them itself");
            reply(MakeClosingAnswer());
            return;
        }
        // A sender that is gone without its answer opens its files itself.
        if (!reply(MakeAnswer(verdict))) return;
        // The count is taken before the list is moved into the queue below. A batch may be empty;
        // it is queued and wakes the main loop all the same.
        std::string line = "received " + std::to_string(verdict.files.size()) + " file(s)";
        if (verdict.ignored != 0) line += " (" + std::to_string(verdict.ignored) + " ignored)";
        Log(line);
        {
            std::lock_guard<std::mutex> lock(mutex);
            pending.push_back(std::move(verdict.files));
        }
        // Called after the lock is released, so the callback may itself call TakeReceived without
        // a deadlock.
        if (config.wake) config.wake();
    }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}
Server::~Server() { Stop(); }

bool Server::Start(Config config) {
    // The old listener is stopped before the config is replaced, because Serve reads the config
    // without a lock.
    Stop();
    impl_->config = std::move(config);
    std::string error;
    // The handler keeps a bare pointer to the Impl. It stays valid if the Server moves on to other
    // work, since the Impl lives on the heap until the Server is destroyed, and the destructor
    // calls Stop first.
    const bool started = impl_->listener.Start(
        impl_->config.place, impl_->config.timeout,
        [impl = impl_.get()](const ChannelConnection& connection) { impl->Serve(connection); }, error);
    if (!started)
        impl_->Log("the channel could not be created (" + error + "): files opened elsewhere start their own player");
    return started;
}

void Server::Stop() { impl_->listener.Stop(); }

bool Server::IsRunning() const { return impl_->listener.IsRunning(); }

// Setting the flag and emptying the queue under one lock leaves no gap in which TakeReceived could
// still take a batch.
std::vector<Batch> Server::BeginClosing() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->closing = true;
    return impl_->TakeAllLocked();
}

// Does not look at closing, so it also returns a batch whose accepting answer was already being
// written when BeginClosing ran.
std::vector<Batch> Server::TakePending() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->TakeAllLocked();
}

// Leaves the argument untouched when it returns false.
bool Server::TakeReceived(Batch& batch) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->closing || impl_->pending.empty()) return false;
    batch = std::move(impl_->pending.front());
    impl_->pending.pop_front();
    return true;
}

}  // namespace SingleInstance
