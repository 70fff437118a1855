#pragma once
// The automation dispatcher: each tick it takes the lines that scripts sent
// (console lines first, then the socket's), turns each into an IpcRequest,
// runs the handler registered under the command's name and makes sure every
// request gets exactly one answer line.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>  // IpcRequest holds the parsed request by value

#include "app/commands/command_entry.h"

class IpcServer;
class IpcConsoleChannel;

// Where the answers of one request go, and how many lines went there so far
// (the request compares the count to learn whether it was answered).
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void Send(const std::string& line) = 0;
    // The same line taken over, for a sink that can keep it without a copy.
    virtual void SendTaken(std::string&& line) { Send(line); }
    virtual uint64_t SentCount() const = 0;
    // A sender of one later answer to the same requester, callable from any
    // thread while the server and the console live.
    virtual std::function<void(const std::string&)> LaterSender() = 0;
};

// The request being handled: built from one line, ended (and, when nothing
// was sent, answered with the fallback or refusal answer) by its destructor.
class IpcRequest {
public:
    IpcRequest(AnswerSink& sink, std::string_view line);
    ~IpcRequest();
    IpcRequest(const IpcRequest&) = delete;
    IpcRequest& operator=(const IpcRequest&) = delete;

    bool Accepted() const { return accepted_; }
    const std::string& Command() const { return command_; }
    const nlohmann::json& Json() const { return request_; }
    const std::string& RefusalAnswer() const { return refusal_; }
    // The command's declared members, checked by the dispatcher before the handler runs.
    const CommandArgs& Args() const { return args_; }
    CommandArgs& CheckedArgs() { return args_; }

    // Sends one line to the requester now (a handler that must answer before
    // doing something else, such as "quit").
    void Send(const std::string& line);
    void Send(std::string&& line);
    // True once any line was sent since the request was built.
    bool Answered() const;
    // The failure answer, once, when nothing was sent yet.
    void Fail(std::string_view text);
    // For a handler that answers off the main loop: the sender of its one
    // answer line; the request then counts as answered.
    std::function<void(const std::string&)> AnswerLater();

private:
    AnswerSink& sink_;
    nlohmann::json request_;
    std::string command_;
    std::string refusal_;
    CommandArgs args_;
    bool accepted_ = false;
    bool answer_promised_ = false;
    uint64_t answer_mark_ = 0;
};

// Command names to their entries; matching is exact and case-sensitive.
struct CommandTable {
    std::map<std::string, CommandEntry, std::less<>> entries;
};

// Adds (or replaces) the entry of its name.
void RegisterCommand(CommandTable& table, CommandEntry entry);
// Adds (or replaces) each entry, in order.
void RegisterCommands(CommandTable& table, std::vector<CommandEntry> entries);
// Adds (or replaces) a command whose handler reads its own members.
void RegisterCommand(CommandTable& table, std::string name, CommandHandler handler);

// Keeps the slot's value unless a real one (not the type's empty value) comes.
template <class T>
void AssignIfSet(T& slot, const T& value) {
    if (value != T{}) slot = value;
}

// The dispatcher's own state between ticks.
struct DispatchState {
    // The connection number of the client that last sent "build-matrix" or a
    // "playlist-add" with an "x_tracking" object; 0 = none. Kept after that
    // client leaves: a new client gets a new number, so it matches the
    // connected client again only once that client sends a tracking command.
    uint64_t tracking_client = 0;
    uint64_t tracking_client_left_noted = 0;  // the number whose leaving was logged
};

// Handles one line end to end: parse, pipeline note, "play", argument
// pre-check, the handler (or the unknown-command answer), failure answers.
// `connection` is the socket client's current connection number.
void HandleAutomationLine(const CommandTable& table, std::string_view line, AnswerSink& sink, uint64_t connection,
                          const CommandContext& context, DispatchState& dispatch);

// The answer a request of the entry's command alone would get, run as the
// dispatcher runs it but written into `answer` (its capacity kept) rather
// than sent; false when the handler threw or answered nothing.
bool WriteLoneRequestAnswer(const CommandEntry& entry, std::string& answer, const CommandContext& context);

// Tick: after the received session messages and handed-over files, before the
// frame-change events and the pending drop. First lets go of a pipeline client
// that left, then takes the waiting lines (the console's first, then
// the services' ipc's) until the server ends the tick's round; answers of console
// lines go to the console's answer ring, the others back to the socket.
void DispatchAutomationCommands(const CommandTable& table, IpcConsoleChannel* console, const CommandContext& context,
                                DispatchState& dispatch);
