#include "foundation/console_command_line.h"

#include <algorithm>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/console_store.h"
#include "foundation/redaction.h"
#include "foundation/text.h"
#include "foundation/json_text.h"
#include "platform/main_thread.h"

using nlohmann::json;

namespace {

constexpr std::size_t kMaxCommandWordBytes = 64;
constexpr std::size_t kMaxStoredHistoryBytes = 2048;
constexpr std::size_t kMaxReplyLines = 2000;

constexpr std::string_view kArgumentsMessage = "the arguments are one JSON object, e.g. seek {\"frame\": 120}";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsCommandWordByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

bool IsCommandWord(std::string_view word) {
    return !word.empty() && word.size() <= kMaxCommandWordBytes &&
           std::all_of(word.begin(), word.end(), IsCommandWordByte);
}

// Written compactly; the reader refuses ill-formed UTF-8, but a reply built
// elsewhere might hold some, and writing must never throw.
std::string WriteJson(const json& value, int indent) { return JsonText(value, indent); }

// Finds where a strict read fails when the failure is not a syntax error
// (a number too large for a double): the reader then reports no byte.
struct ErrorPositionFinder final : json::json_sax_t {
    std::size_t position = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const json::exception&) override {
        position = at;
        return false;
    }
};

std::string InvalidJsonMessage(std::size_t byte) {
    return "invalid JSON at byte " + std::to_string(byte) + " of the arguments";
}

// The strict reader of the arguments and of a whole request object.
bool ReadJsonObject(std::string_view text, json& object, std::string& error) {
    try {
        object = json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const json::parse_error& failure) {
        error = InvalidJsonMessage(failure.byte);
        return false;
    } catch (const json::exception&) {
        ErrorPositionFinder finder;
        json::sax_parse(text.begin(), text.end(), &finder, json::input_format_t::json, true, false);
        error = InvalidJsonMessage(std::max<std::size_t>(finder.position, 1));
        return false;
    }
    if (!object.is_object()) {
        error = kArgumentsMessage;
        return false;
    }
    return true;
}

ConsoleParseOutcome RefuseCommandLine(std::string& error, std::string message) {
    error = std::move(message);
    return ConsoleParseOutcome::Refused;
}

std::string_view LongestCommonBeginning(const std::vector<std::string>& names) {
    std::string_view common = names.front();
    for (const std::string& name : names) {
        const auto mismatch = std::mismatch(common.begin(), common.end(), name.begin(), name.end());
        common = common.substr(0, static_cast<std::size_t>(mismatch.first - common.begin()));
    }
    return common;
}

}  // namespace

// ---- Parsing --------------------------------------------------------------------

ConsoleParseOutcome ParseConsoleCommand(std::string_view line, ParsedConsoleCommand& parsed, std::string& error) {
    parsed = ParsedConsoleCommand{};
    error.clear();
    if (line.size() > kConsoleLineLimit) {
        return RefuseCommandLine(error, "the line is longer than " + std::to_string(kConsoleLineLimit) + " bytes");
    }
    std::string text = TrimConsoleText(line);
    if (text.empty()) return ConsoleParseOutcome::Empty;

    if (text.front() == '!') {
        parsed.skip_confirmation = true;
        text = TrimConsoleText(std::string_view(text).substr(1));
        if (text.empty()) {
            return RefuseCommandLine(error,
                                     "\"!\" alone sends nothing: !<command> sends the command without asking first");
        }
    }

    json request;
    if (text.front() == '{') {
        if (!ReadJsonObject(text, request, error)) return ConsoleParseOutcome::Refused;
        const auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
            return RefuseCommandLine(error, "a request object needs a \"cmd\" string, e.g. {\"cmd\": \"status\"}");
        }
        parsed.cmd = cmd->get<std::string>();
    } else {
        const std::size_t word_end = std::min(text.find_first_of(" \t{"), text.size());
        const std::string_view word = std::string_view(text).substr(0, word_end);
        if (!IsCommandWord(word)) {
            return RefuseCommandLine(error,
                                     "not a command name: \"" + TruncateUtf8(word, kMaxCommandWordBytes) +
                                         "\" (a command is lower-case letters, digits and \"-\"; Tab lists them)");
        }
        const std::string arguments = TrimConsoleText(std::string_view(text).substr(word_end));
        request = json::object();
        if (!arguments.empty()) {
            if (arguments.front() != '{') return RefuseCommandLine(error, std::string(kArgumentsMessage));
            if (!ReadJsonObject(arguments, request, error)) return ConsoleParseOutcome::Refused;
            if (request.contains("cmd")) {
                return RefuseCommandLine(error, "leave \"cmd\" out of the object: the command is the first word");
            }
        }
        request["cmd"] = word;
        parsed.cmd = word;
    }
    parsed.request = WriteJson(request, -1);
    return ConsoleParseOutcome::Request;
}

// ---- Confirmation ---------------------------------------------------------------

namespace {
std::map<std::string, ConsoleAskFirst, std::less<>>& AskFirstCommands() {
    static std::map<std::string, ConsoleAskFirst, std::less<>> commands;
    DOVRANE_MAIN_THREAD_STATIC(commands);
    return commands;
}

// A condition is "member" (given a value other than false or null) or
// "member=text" (given that text).
bool RequestMeets(const json& request, std::string_view condition) {
    const std::size_t equals = condition.find('=');
    const auto member = request.find(std::string(condition.substr(0, equals)));
    if (member == request.end() || member->is_null() || *member == false) return false;
    return equals == std::string_view::npos ||
           (member->is_string() && member->get_ref<const std::string&>() == condition.substr(equals + 1));
}
}  // namespace

void SetConsoleAskFirst(std::map<std::string, ConsoleAskFirst, std::less<>> commands) {
    std::erase_if(commands, [](const auto& command) { return command.second.what.empty(); });
    AskFirstCommands() = std::move(commands);
}

std::string_view ConfirmationWhat(const ParsedConsoleCommand& parsed) {
    const auto command = AskFirstCommands().find(parsed.cmd);
    if (command == AskFirstCommands().end()) return {};
    const ConsoleAskFirst& ask = command->second;
    if (ask.when_given.empty()) return ask.what;
    const json request = json::parse(parsed.request, nullptr, false);
    for (const std::string& condition : ask.when_given) {
        if (request.is_object() && RequestMeets(request, condition)) return ask.what;
    }
    return {};
}

std::string ConfirmationPrompt(std::string_view cmd, std::string_view what) {
    const std::string name(cmd);
    return name + " " + std::string(what) + ". Send it? Type y to send, anything else to cancel (!" + name +
           " sends it without asking).";
}

ConsoleInputResult ProcessConsoleInput(ConsoleConfirmation& confirmation, std::string_view line) {
    ConsoleInputResult result;
    if (confirmation.pending) {
        // Whatever else is typed cancels: a new command never slips past the question.
        const std::string answer = ToLowerAscii(TrimConsoleText(line));
        result.cmd = std::move(confirmation.cmd);
        if (answer == "y" || answer == "yes") {
            result.kind = ConsoleInputKind::Send;
            result.request = std::move(confirmation.request);
        } else {
            result.kind = ConsoleInputKind::NotSent;
            result.message = result.cmd + " not sent";
        }
        confirmation = ConsoleConfirmation{};
        return result;
    }

    ParsedConsoleCommand parsed;
    std::string error;
    switch (ParseConsoleCommand(line, parsed, error)) {
        case ConsoleParseOutcome::Empty: return result;
        case ConsoleParseOutcome::Refused:
            result.kind = ConsoleInputKind::Problem;
            result.message = std::move(error);
            return result;
        case ConsoleParseOutcome::Request: break;
    }
    const std::string_view what = ConfirmationWhat(parsed);
    if (!what.empty() && !parsed.skip_confirmation) {
        confirmation = ConsoleConfirmation{true, parsed.cmd, parsed.request};
        result.kind = ConsoleInputKind::AskFirst;
        result.message = ConfirmationPrompt(parsed.cmd, what);
        result.cmd = std::move(parsed.cmd);
        return result;
    }
    result.kind = ConsoleInputKind::Send;
    result.cmd = std::move(parsed.cmd);
    result.request = std::move(parsed.request);
    return result;
}

ConsoleInputResult AnswerConsoleConfirmation(ConsoleConfirmation& confirmation, bool yes) {
    if (!confirmation.pending) return {};
    return ProcessConsoleInput(confirmation, yes ? "y" : "n");
}

// ---- History ------------------------------------------------------------------------

void ConsoleHistory::Add(std::string_view line) {
    cursor = -1;
    std::string text = TrimConsoleText(line);
    if (text.empty()) return;
    if (!entries.empty() && entries.back() == text) return;
    entries.push_back(std::move(text));
    if (entries.size() > limit) entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
}

ConsoleHistory& TheConsoleHistory() {
    static ConsoleHistory history;
    DOVRANE_MAIN_THREAD_STATIC(history);
    return history;
}

bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle) {
    return ToLowerAscii(haystack).find(ToLowerAscii(needle)) != std::string::npos;
}

bool IsSensitiveConsoleLine(std::string_view text) {
    for (const std::string_view word : {"password", "passwd", "token", "secret", "recipient"}) {
        if (ContainsIgnoreCase(text, word)) return true;
    }
    return RedactSecrets(text) != text;
}

bool IsStorableHistoryLine(std::string_view text) {
    if (IsSensitiveConsoleLine(text) || text.size() > kMaxStoredHistoryBytes) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && c != '\t') || byte == 127) return false;
    }
    const std::string trimmed = TrimConsoleText(text);
    return trimmed.empty() || trimmed.front() != '!';
}

json ConsoleHistoryToJson(const ConsoleHistory& history) {
    json entries = json::array();
    for (const std::string& entry : history.entries) {
        if (IsStorableHistoryLine(entry)) entries.push_back(entry);
    }
    return json{{"history", std::move(entries)}};
}

void LoadConsoleHistory(const json& console, ConsoleHistory& history) {
    std::vector<std::string> kept;
    if (console.is_object()) {
        const auto list = console.find("history");
        if (list != console.end() && list->is_array()) {
            for (const json& element : *list) {
                if (element.is_string() && IsStorableHistoryLine(element.get_ref<const std::string&>())) {
                    kept.push_back(element.get<std::string>());
                }
            }
        }
    }
    if (kept.size() > history.limit) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(history.limit));
    history.entries.clear();
    for (const std::string& text : kept) history.Add(text);
    history.cursor = -1;
}

void ReadConsoleSettings(const json& settings) {
    if (!settings.is_object()) return;
    const auto console = settings.find(kConsoleSettingsKey);
    if (console != settings.end()) LoadConsoleHistory(*console, TheConsoleHistory());
}

void WriteConsoleSettings(json& settings) { settings[kConsoleSettingsKey] = ConsoleHistoryToJson(TheConsoleHistory()); }

// ---- Completion -----------------------------------------------------------------

namespace {
std::vector<std::string>& OfferedNames() {
    static std::vector<std::string> names;
    DOVRANE_MAIN_THREAD_STATIC(names);
    return names;
}
}  // namespace

void SetConsoleCompletionNames(std::vector<std::string> names) {
    std::erase(names, std::string());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    OfferedNames() = std::move(names);
}

const std::vector<std::string>& ConsoleCompletionNames() { return OfferedNames(); }

ConsoleCompletion CompleteConsoleCommand(std::string_view line, const std::vector<std::string>& names) {
    ConsoleCompletion completion;
    completion.replacement = std::string(line);
    std::string prefix;
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '!') {
        prefix = "!";
        ++at;
        while (at < line.size() && IsBlank(line[at])) ++at;
    }
    const std::string_view word = line.substr(at);
    if (word.find_first_of(" \t{") != std::string_view::npos) return completion;

    for (const std::string& name : names) {
        if (std::string_view(name).starts_with(word)) completion.candidates.push_back(name);
    }
    if (completion.candidates.empty()) {
        completion.kind = ConsoleCompletionKind::NoMatch;
    } else if (completion.candidates.size() == 1) {
        completion.kind = ConsoleCompletionKind::Unique;
        completion.replacement = prefix + completion.candidates.front();
    } else {
        completion.kind = ConsoleCompletionKind::Several;
        completion.replacement = prefix + std::string(LongestCommonBeginning(completion.candidates));
    }
    return completion;
}

std::string CompletionMessage(const ConsoleCompletion& completion, std::string_view line) {
    switch (completion.kind) {
        case ConsoleCompletionKind::NoMatch: return "no command starts with \"" + TrimConsoleText(line) + "\"";
        case ConsoleCompletionKind::Several: {
            std::string message = std::to_string(completion.candidates.size()) + " commands:";
            for (const std::string& name : completion.candidates) message += " " + name;
            return message;
        }
        default: return {};
    }
}

// ---- Submitting and replies ---------------------------------------------------------

void PostConsoleInputResult(ConsoleView& view, const ConsoleHooks& hooks, const ConsoleInputResult& result) {
    switch (result.kind) {
        case ConsoleInputKind::Send:
            if (!hooks.send || !hooks.send(result.request)) {
                view.AddLinesNow(ConsoleLevel::InputWarning,
                                 result.cmd + " not sent: too many requests are waiting for the dispatcher");
            }
            return;
        case ConsoleInputKind::AskFirst:
        case ConsoleInputKind::NotSent: view.AddLinesNow(ConsoleLevel::Notice, result.message); return;
        case ConsoleInputKind::Problem: view.AddLinesNow(ConsoleLevel::InputWarning, result.message); return;
        case ConsoleInputKind::Nothing: return;
    }
}

bool SubmitConsoleInput(ConsoleView& view, ConsoleHistory& history, ConsoleConfirmation& confirmation,
                        const ConsoleHooks& hooks, std::string_view line) {
    const std::string text = TrimConsoleText(line);
    if (text.empty() && !confirmation.pending) return false;

    view.AddLinesNow(ConsoleLevel::Command, "> " + RedactSecrets(text));
    if (confirmation.pending) {
        history.cursor = -1;  // an answer is not a command worth recalling
    } else {
        history.Add(text);
        if (hooks.history_changed) hooks.history_changed();
    }
    PostConsoleInputResult(view, hooks, ProcessConsoleInput(confirmation, line));
    return true;
}

void ShowDispatcherReply(ConsoleView& view, std::string_view reply) {
    const json value = json::parse(reply.begin(), reply.end(), nullptr, false, false);
    if (value.is_discarded()) {
        view.AddLinesNow(ConsoleLevel::Reply, reply);
        return;
    }
    const auto status = value.is_object() ? value.find("status") : value.end();
    const bool is_error = value.is_object() && status != value.end() && status->is_string() &&
                          status->get_ref<const std::string&>() == "error";
    const ConsoleLevel level = is_error ? ConsoleLevel::ReplyError : ConsoleLevel::Reply;
    const std::string text = WriteJson(value, 2);
    const std::string time = CurrentClockTime();

    std::size_t shown = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (shown == kMaxReplyLines) {
            const std::size_t rest = 1 + static_cast<std::size_t>(std::count(
                                             text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\n'));
            view.AddLine(level, "... " + std::to_string(rest) + " more lines of this reply not shown", time);
            return;
        }
        view.AddLine(level,
                     std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
                     time);
        ++shown;
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// ---- The command field's keys ---------------------------------------------------

namespace {

// The field shows a text only when it fits its buffer with the closing zero.
std::optional<std::string> FieldText(std::string_view text) {
    if (text.size() >= kConsoleInputBytes) return std::nullopt;
    return std::string(text);
}

ConsoleFieldKeyOutcome BrowseOlder(std::string_view field_text, ConsoleHistory& history) {
    ConsoleFieldKeyOutcome outcome;
    if (history.entries.empty()) return outcome;
    const int newest = static_cast<int>(history.entries.size()) - 1;
    if (history.cursor < 0 || history.cursor > newest) {
        history.draft = std::string(field_text);
        history.cursor = newest;
    } else if (history.cursor > 0) {
        --history.cursor;
    } else {
        return outcome;  // already at the oldest entry
    }
    outcome.new_text = FieldText(history.entries[static_cast<std::size_t>(history.cursor)]);
    return outcome;
}

ConsoleFieldKeyOutcome BrowseNewer(ConsoleHistory& history) {
    ConsoleFieldKeyOutcome outcome;
    if (history.cursor < 0) return outcome;
    if (history.cursor + 1 < static_cast<int>(history.entries.size())) {
        ++history.cursor;
        outcome.new_text = FieldText(history.entries[static_cast<std::size_t>(history.cursor)]);
    } else {
        history.cursor = -1;
        outcome.new_text = FieldText(history.draft);
    }
    return outcome;
}

ConsoleFieldKeyOutcome Complete(std::string_view field_text, const std::vector<std::string>& names, ConsoleView& view) {
    ConsoleFieldKeyOutcome outcome;
    const ConsoleCompletion completion = CompleteConsoleCommand(field_text, names);
    const bool offers_text =
        completion.kind == ConsoleCompletionKind::Unique || completion.kind == ConsoleCompletionKind::Several;
    if (offers_text && completion.replacement != field_text) outcome.new_text = FieldText(completion.replacement);
    const std::string message = CompletionMessage(completion, field_text);
    if (!message.empty()) {
        view.AddLinesNow(ConsoleLevel::Notice, message);
        outcome.scroll_to_newest = true;
    }
    return outcome;
}

}  // namespace

ConsoleFieldKeyOutcome ApplyConsoleFieldKey(ConsoleFieldKey key, std::string_view field_text, ConsoleHistory& history,
                                            const std::vector<std::string>& names, ConsoleView& view) {
    switch (key) {
        case ConsoleFieldKey::Up: return BrowseOlder(field_text, history);
        case ConsoleFieldKey::Down: return BrowseNewer(history);
        case ConsoleFieldKey::Tab: return Complete(field_text, names, view);
    }
    return {};
}
