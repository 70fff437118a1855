#include "app/commands/command_dispatch.h"

#include <cstdio>
#include <iterator>
#include <exception>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/commands/published_reads.h"
#include "foundation/console_channel.h"
#include "foundation/command_answer.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "automation/ipc_answers.h"
#include "foundation/debug_log.h"
#include "maintenance/pipeline_requests.h"
#include "tracker/ipc_argument_sizes.h"
#include "foundation/json_text.h"

namespace {

constexpr std::size_t kAnswerCommandLimit = 64;

// Answers of socket lines go back to the client whose line is handled.
class ServerAnswerSink final : public AnswerSink {
public:
    explicit ServerAnswerSink(IpcServer& server) : server_(server) {}
    void Send(const std::string& line) override { server_.SendEvent(line); }
    void SendTaken(std::string&& line) override { server_.SendEvent(std::move(line)); }
    uint64_t SentCount() const override { return IpcServer::SentLineCountOfThisThread(); }
    std::function<void(const std::string&)> LaterSender() override {
        IpcServer* server = &server_;
        const uint64_t connection = server_.CurrentConnectionNumber();
        return [server, connection](const std::string& line) { server->SendToConnection(connection, line); };
    }

private:
    IpcServer& server_;
};

// Answers of console lines go to the console's ring. Lines a handler sends
// through the server meanwhile count as answered too.
class ConsoleAnswerSink final : public AnswerSink {
public:
    explicit ConsoleAnswerSink(IpcConsoleChannel& console) : console_(console) {}
    void Send(const std::string& line) override {
        ++sent_;
        console_.PostReply(line);
    }
    uint64_t SentCount() const override { return sent_ + IpcServer::SentLineCountOfThisThread(); }
    std::function<void(const std::string&)> LaterSender() override {
        IpcConsoleChannel* console = &console_;
        return [console](const std::string& line) { console->PostReply(line); };
    }

private:
    IpcConsoleChannel& console_;
    uint64_t sent_ = 0;
};

// The one answer of a request run for its text alone, kept in the caller's string.
class WrittenAnswerSink final : public AnswerSink {
public:
    explicit WrittenAnswerSink(std::string& answer) : answer_(answer) {}
    void Send(const std::string& line) override {
        if (sent_++ == 0) answer_.assign(line);
    }
    uint64_t SentCount() const override { return sent_; }
    std::function<void(const std::string&)> LaterSender() override {
        return [](const std::string&) {};
    }

private:
    std::string& answer_;
    uint64_t sent_ = 0;
};

void WriteToStandardError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

bool HasTrackingObject(const nlohmann::json& request) {
    const auto found = request.find("x_tracking");
    return found != request.end() && found->is_object();
}

void SendRefusal(const CommandEntry& entry, IpcRequest& request, const CommandContext& context,
                 const std::string& reason, AnswerLayout layout, const std::string& member) {
    if (entry.on_refusal) entry.on_refusal(request.Json(), reason);
    nlohmann::json extra =
        entry.refusal_members ? entry.refusal_members(request.Json(), member, context) : nlohmann::json::object();
    request.Send(CommandRefusal(entry.name, reason, extra, layout));
}

// Screens the request, checks the entry's members, then runs its handler; a missing required
// member is left to the request's fallback answer unless the entry says its own.
void RunEntry(const CommandEntry& entry, IpcRequest& request, const CommandContext& context) {
    if (entry.screen)
        if (std::string refusal = entry.screen(request.Json()); !refusal.empty()) {
            SendRefusal(entry, request, context, refusal, entry.refusal_layout, {});
            return;
        }
    std::string refusal;
    AnswerLayout layout = entry.refusal_layout;
    std::string member;
    switch (CheckCommandMembers(entry, request.Json(), request.CheckedArgs(), refusal, &layout, &member)) {
        case MemberCheck::Missing:
            if (entry.missing_answer.empty()) return;
            SendRefusal(entry, request, context, entry.missing_answer,
                        entry.missing_layout.value_or(entry.refusal_layout), {});
            return;
        case MemberCheck::Refused: SendRefusal(entry, request, context, refusal, layout, member); return;
        case MemberCheck::Fine: break;
    }
    std::string answer = entry.handler(request, context);
    if (!answer.empty()) request.Send(std::move(answer));
}

// Runs the entry of the request's command, or answers it as unknown.
void RunCommand(const CommandTable& table, IpcRequest& request, const CommandContext& context) {
    const auto found = table.entries.find(request.Command());
    if (found == table.entries.end() || !found->second.handler) {
        request.Send(IpcUnknownCommandAnswer(request.Command()));
        return;
    }
    RunEntry(found->second, request, context);
}

void HandleAcceptedRequest(const CommandTable& table, IpcRequest& request, uint64_t connection,
                           const CommandContext& context, DispatchState& dispatch) {
    const std::string& command = request.Command();
    const bool tracking = IsTrackingClientCommand(command, HasTrackingObject(request.Json()));
    AssignIfSet(dispatch.tracking_client, tracking ? connection : uint64_t{0});
    // "play" is the one command answered before the pre-check: it must never wait on it.
    if (command != "play") {
        const std::string refusal = CheckIpcArgumentSizes(command, request.Json());
        if (!refusal.empty()) {
            request.Send(CommandRefusal(command, refusal));
            return;
        }
    }
    RunCommand(table, request, context);
}

// The pipeline client's number is kept after it leaves: a tool that comes
// back may still answer what was asked of it, and the readers compare the
// number with the connected client. Said once in the log when it goes.
void NoteTrackingClientLeft(DispatchState& dispatch, const IpcServer* ipc) {
    if (dispatch.tracking_client == 0 || dispatch.tracking_client_left_noted == dispatch.tracking_client) return;
    if (ipc != nullptr && ipc->IsClientConnected(dispatch.tracking_client)) return;
    WriteInfoLog("[IPC] the pipeline client (connection " + std::to_string(dispatch.tracking_client) + ") left");
    dispatch.tracking_client_left_noted = dispatch.tracking_client;
}

std::string WrongMemberText(std::string_view library_text) {
    const std::size_t tag_end = library_text.find("] ");
    if (library_text.rfind("[json.exception", 0) == 0 && tag_end != std::string_view::npos)
        library_text.remove_prefix(tag_end + 2);
    return "a member is of the wrong kind: " + std::string(library_text) + " (see docs/automation.md)";
}

// "status" and the lone reads change nothing on screen, and scripts ask them
// in loops while they wait: their turn draws nothing unless something else
// changed. Drawn, a read that met the loop awake would keep it drawing, and
// the next read would meet it awake again.
bool OnlyReads(const CommandTable& table, const IpcRequest& request) {
    if (request.Command() == "status") return true;
    if (!request.Accepted() || request.Json().size() != 1) return false;
    const auto found = table.entries.find(request.Command());
    return found != table.entries.end() && (found->second.reaches & kAloneOnlyReads) != 0;
}

}  // namespace

IpcRequest::IpcRequest(AnswerSink& sink, std::string_view line) : sink_(sink) {
    accepted_ = ParseIpcRequest(line, request_, command_, refusal_);
    // A member given null counts as absent (a script that writes every key it may
    // send means it so), also for the handlers that read the request whole.
    if (accepted_ && request_.is_object())
        for (auto it = request_.begin(); it != request_.end();) it = it->is_null() ? request_.erase(it) : std::next(it);
    answer_mark_ = sink_.SentCount();
}

IpcRequest::~IpcRequest() {
    if (Answered()) return;
    try {
        if (accepted_) {
            const std::string cut = CutForAnswer(command_, kAnswerCommandLimit);
            sink_.Send(IpcErrorAnswer(
                command_, cut + ": a required field is missing, nothing was done (see docs/automation.md)"));
        } else {
            sink_.Send(refusal_);
        }
    } catch (...) {
        // The request ends whatever its sending does; the client may be gone.
    }
}

void IpcRequest::Send(const std::string& line) { sink_.Send(line); }

void IpcRequest::Send(std::string&& line) { sink_.SendTaken(std::move(line)); }

bool IpcRequest::Answered() const { return answer_promised_ || sink_.SentCount() != answer_mark_; }

std::function<void(const std::string&)> IpcRequest::AnswerLater() {
    answer_promised_ = true;
    return sink_.LaterSender();
}

void IpcRequest::Fail(std::string_view text) {
    if (Answered()) return;
    sink_.Send(accepted_ ? CommandFailureReply(command_, text) : refusal_);
}

void RegisterCommand(CommandTable& table, CommandEntry entry) {
    std::string name = entry.name;
    table.entries.insert_or_assign(std::move(name), std::move(entry));
}

void RegisterCommands(CommandTable& table, std::vector<CommandEntry> entries) {
    for (CommandEntry& entry : entries) RegisterCommand(table, std::move(entry));
}

void RegisterCommand(CommandTable& table, std::string name, CommandHandler handler) {
    CommandEntry entry;
    entry.name = std::move(name);
    entry.handler = std::move(handler);
    RegisterCommand(table, std::move(entry));
}

void HandleAutomationLine(const CommandTable& table, std::string_view line, AnswerSink& sink, uint64_t connection,
                          const CommandContext& context, DispatchState& dispatch) {
    IpcRequest request(sink, line);
    if (!OnlyReads(table, request)) NoteScreenChangingCommand(context.state.wait);
    if (!request.Accepted()) {
        WriteToStandardError("IPC request refused: " + request.RefusalAnswer() + "\n");
        return;
    }
    try {
        HandleAcceptedRequest(table, request, connection, context, dispatch);
    } catch (const nlohmann::json::exception& error) {
        // A member of the wrong kind, read before it was checked: the
        // library's sentence without its tag.
        WriteToStandardError("IPC command " + request.Command() + " failed: " + error.what() + "\n");
        request.Fail(WrongMemberText(error.what()));
    } catch (const std::exception& error) {
        WriteToStandardError("IPC command " + request.Command() + " failed: " + error.what() + "\n");
        request.Fail(error.what());
    } catch (...) {
        WriteToStandardError("IPC command " + request.Command() + " failed.\n");
        request.Fail("unknown exception");
    }
}

bool WriteLoneRequestAnswer(const CommandEntry& entry, std::string& answer, const CommandContext& context) {
    WrittenAnswerSink sink(answer);
    try {
        IpcRequest request(sink, JsonText(nlohmann::json{{"cmd", entry.name}}));
        if (!request.Accepted() || !entry.handler) return false;
        RunEntry(entry, request, context);
        if (!request.Answered()) return false;
    } catch (...) {
        return false;  // the loop answers it in its turn, and says what went wrong
    }
    return sink.SentCount() == 1;
}

void DispatchAutomationCommands(const CommandTable& table, IpcConsoleChannel* console, const CommandContext& context,
                                DispatchState& dispatch) {
    PlayerServices& services = context.services;
    NoteTrackingClientLeft(dispatch, services.ipc);
    std::string line;
    MappedText socket_line;  // a long line stays on its own pages until handled
    for (;;) {
        if (console != nullptr && console->TakeRequest(line)) {
            // What the console's line changes is news the published reads lack.
            if (services.ipc != nullptr) services.ipc->ReadAnswers().WithdrawAll();
            ConsoleAnswerSink sink(*console);
            // A console line has no socket client of its own, so it marks no pipeline client.
            HandleAutomationLine(table, line, sink, 0, context, dispatch);
            continue;
        }
        if (services.ipc == nullptr || !TakeIpcRequestLine(*services.ipc, socket_line)) return;
        ServerAnswerSink sink(*services.ipc);
        if (AnswerLoneReadByPublishing(table, std::string_view(socket_line.data(), socket_line.size()), sink, context))
            continue;
        HandleAutomationLine(table, std::string_view(socket_line.data(), socket_line.size()), sink,
                             services.ipc->CurrentConnectionNumber(), context, dispatch);
    }
}
