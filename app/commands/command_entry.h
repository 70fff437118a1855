#pragma once
// One automation command as it is declared beside its handler: its name, the
// members it reads with their kinds, ranges and defaults, the handler, the
// members of its ok answer and what the reference says of it. The dispatcher
// checks the declared members before the handler runs (a handler reads them
// through IpcRequest::Args), and docs/automation.md is written from the same
// entries.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "foundation/console_command_line.h"

#include "app/commands/command_context.h"

class IpcRequest;

// A command handler: gets the request and what the player lets commands
// reach, through which it calls the player directly. Returns its answer line,
// or an empty text when it sent its answer itself through IpcRequest::Send or
// wants the fallback answer (the convention for a missing required argument).
using CommandHandler = std::function<std::string(IpcRequest&, const CommandContext&)>;

enum class MemberKind {
    Whole,    // a whole number from lo to hi; a fraction, a bool or a text is refused
    Int32,    // any number that fits 32 bits once its fraction is cut toward zero
    Integer,  // a number written without a fraction, of any size: the handler holds it to its range
    Number,   // a finite number, from lo to hi when a range is given
    Boolean,  // true or false
    Track,    // track A or B: 0, 1, "A" or "B" (either case); absent is A
    Text,     // a string
    Array,    // a JSON array of `items_lo` to `items_hi` items, each of the kind of `parts[0]` when given
    Object,   // a JSON object: the handler reads its members
    OneOf,    // a value of any of the kinds of `parts`, tried in order
};

// One member a command reads. Made with the functions below and refined with
// the chained setters, so an entry reads as one line a member.
struct CommandMember {
    std::string name;
    MemberKind kind = MemberKind::Text;
    bool required = false;
    int64_t whole_lo = 0;
    int64_t whole_hi = 0;
    std::optional<double> number_lo;
    std::optional<double> number_hi;
    std::size_t items_lo = 0;  // an Array's item count, ends included
    std::size_t items_hi = std::numeric_limits<std::size_t>::max();
    std::vector<CommandMember> parts;  // an Array's item, or a OneOf's kinds
    nlohmann::json fallback;           // the value when absent; null for none
    std::string refusal;               // the command's own refusal text, in place of the kind's
    // The layout of that refusal, where it is not the entry's.
    std::optional<AnswerLayout> refusal_layout;
    // The command's own refusal where its words hang on the rest of the
    // request (a member read by several actions, each in its own words); an
    // empty text keeps the kind's words.
    std::function<std::string(const nlohmann::json& request)> refusal_of;
    // The value is converted as the JSON library converts it (a fraction cut
    // from an integer), as the commands that read it straight always have;
    // one of the wrong JSON type is refused by its name as any other.
    bool library_typed = false;
    std::string range;  // the reference's "type and range"; empty: said from the kind
    std::string text;   // the reference's meaning

    CommandMember&& Required() &&;
    CommandMember&& Default(nlohmann::json value) &&;
    CommandMember&& Between(double lo, double hi) &&;          // a Number's range, ends included
    CommandMember&& Items(std::size_t lo, std::size_t hi) &&;  // an Array's item count, ends included
    CommandMember&& RefusedAs(std::string text) &&;
    CommandMember&& RefusedAs(std::string text, AnswerLayout layout) &&;
    CommandMember&& RefusedBy(std::function<std::string(const nlohmann::json& request)> words) &&;
    CommandMember&& TypedByLibrary() &&;
    CommandMember&& Doc(std::string range_text, std::string meaning) &&;
    CommandMember&& Doc(std::string meaning) &&;  // the range said from the kind
};

CommandMember WholeMember(std::string name, int64_t lo, int64_t hi);
CommandMember Int32Member(std::string name);
CommandMember IntegerMember(std::string name);
CommandMember NumberMember(std::string name);
CommandMember FlagMember(std::string name);
CommandMember TextMember(std::string name);
CommandMember TrackMember(std::string name);
// An array whose items the handler reads.
CommandMember ArrayMember(std::string name);
// An array whose items are each read as `item` is (its name is not used).
CommandMember ArrayMember(std::string name, CommandMember item);
CommandMember ObjectMember(std::string name);
// A member that may be of several kinds: the first kind that takes the value
// reads it; a value none takes is refused as the first kind refuses it.
CommandMember OneOfMember(std::string name, std::vector<CommandMember> kinds);

// What the reference shows of a command beside its members.
struct CommandDoc {
    std::string summary{};
    std::string example{};         // one request line
    std::string example_answer{};  // its answer line
};

// The members a refusal carries beside its reason, given the request and the
// refused member's name (empty when a required one is missing).
using RefusalMembers = std::function<nlohmann::json(const nlohmann::json& request, const std::string& member,
                                                    const CommandContext& context)>;

// What a command reaches beyond the player's own state, told by bits: the
// runs that drive every command without a window or without the world around
// the player leave out those that reach it.
using CommandReach = uint32_t;
// Reads or writes files at a path the request names, or starts loads.
inline constexpr CommandReach kReachesFiles = 1u << 0;
// Talks to the network or to other programs.
inline constexpr CommandReach kReachesNetwork = 1u << 1;
// Works on the window or the windows, the sound device, or closes the player.
inline constexpr CommandReach kReachesWindow = 1u << 2;
// Its answer is read from the window or the interface's frame.
inline constexpr CommandReach kAnswersFromTheWindow = 1u << 3;
// Answered later, from a thread of its own.
inline constexpr CommandReach kAnswersLater = 1u << 4;
// Asked with no member beside "cmd" it only reads and answers at once:
// between the loop's turns the automation server answers such a request
// from what the last turn ended with (app/commands/published_reads.h).
inline constexpr CommandReach kAloneOnlyReads = 1u << 5;

struct CommandEntry {
    std::string name{};
    CommandHandler handler{};
    std::vector<CommandMember> members{};
    // The members of the ok answer beside "cmd" and "status", in any order;
    // a name ending in "?" is there only for some requests, and "..." says
    // the answer holds more, named where it is written (the "status" snapshot).

    std::vector<std::string> answer{};
    CommandDoc doc{};
    // What the command reaches beyond the player's own state (the bits above),
    // given after its doc.
    CommandReach reaches = 0;
    // The layout of the refusals the dispatcher gives for the entry, as the
    // command has always refused.
    AnswerLayout refusal_layout = AnswerLayout::Sorted;
    // The refusal a missing required member gets, where the command has its
    // own; empty: the dispatcher's "a required field is missing" answer.
    std::string missing_answer{};
    // That refusal's layout, where it is not `refusal_layout`.
    std::optional<AnswerLayout> missing_layout{};
    // Members a refusal carries beside its reason, as the handler's own
    // refusals carry them (the screen's work area, the value refused), and
    // their names as the reference lists them (a name ending in "?" is there
    // only for some refusals).
    RefusalMembers refusal_members{};
    std::vector<std::string> refusal_answer{};
    // Whether a member the entry does not declare is refused (a misspelt
    // member would otherwise read as absent and be answered ok with nothing
    // done), and what that refusal says after the members the entry takes.
    bool only_declared = false;
    std::string undeclared_hint{};
    // The whole refusal of such a member, where the command has always said
    // it in words of its own; empty: the words above.
    std::string undeclared_refusal{};
    // A refusal judged on the whole request as it came, every key included,
    // before any member is checked (a tracker request that carries a secret);
    // empty when the request passes.
    std::function<std::string(const nlohmann::json& request)> screen{};
    // What the command does beside its answer when the dispatcher refuses a
    // request of it (a pipeline's answer that ends a wait when refused).
    std::function<void(const nlohmann::json& request, const std::string& refusal)> on_refusal{};
    // What the command does that the player cannot take back (writes or
    // deletes files, sends or publishes to others, closes the player), in the
    // words of the question the console asks before sending it; empty for a
    // command that does none of these.
    ConsoleAskFirst changes{};
};

// The entry with the refusal a missing required member gets, and its layout
// where it is not the entry's.
CommandEntry WithMissingAnswer(CommandEntry entry, std::string answer, std::optional<AnswerLayout> layout = {});

// The entry that refuses any member it does not declare beside "cmd", in
// the words `unknown member "x": <name> takes <its members>` and `hint`.
CommandEntry TakingOnlyDeclared(CommandEntry entry, std::string hint = {});

// The entry that refuses any member it does not declare beside "cmd" in the
// words `refusal`, whichever member it is.
CommandEntry TakingOnlyDeclaredAs(CommandEntry entry, std::string refusal);

// The entry that changes what `what` says, for every request or, with
// `when_given`, for those that give one of its conditions ("member" given a
// value other than false or null, "member=text" given that text).
CommandEntry Changing(CommandEntry entry, std::string what, std::vector<std::string> when_given = {});

// The entry with the members its refusals carry beside the reason, named in `names`.
CommandEntry WithRefusalMembers(CommandEntry entry, std::vector<std::string> names, RefusalMembers members);

// The declared members of a request once checked: each present or
// defaulted member by its name.
class CommandArgs {
public:
    bool Has(const std::string& name) const { return values_.contains(name); }
    std::optional<int64_t> Whole(const std::string& name) const;
    // An integer member held to lo..hi, one past 64 bits either way included
    // (never wrapped into the range); none when absent or not an integer.
    std::optional<int64_t> Clamped(const std::string& name, int64_t lo, int64_t hi) const;
    std::optional<double> Number(const std::string& name) const;
    std::optional<bool> Flag(const std::string& name) const;
    std::optional<std::string> Text(const std::string& name) const;
    // The checked value as the dispatcher keeps it (an Integer, an Array, an
    // Object or a OneOf keeps its JSON form); none when absent.
    const nlohmann::json* Value(const std::string& name) const;
    // An Object or Array member as given, for a handler that reads its parts;
    // null when absent. It lives as long as these values.
    const nlohmann::json* Object(const std::string& name) const;
    const nlohmann::json* Array(const std::string& name) const;
    // The request's members beside "cmd" that the entry does not declare, in
    // the request's order, for a command that refuses some of them in words
    // of its own once its declared members passed.
    const std::vector<std::string>& Undeclared() const { return undeclared_; }
    void Set(const std::string& name, nlohmann::json value) { values_[name] = std::move(value); }
    void NoteUndeclared(std::string name) { undeclared_.push_back(std::move(name)); }

private:
    nlohmann::json values_ = nlohmann::json::object();
    std::vector<std::string> undeclared_;
};

enum class MemberCheck {
    Fine,
    Missing,  // a required member is absent: the dispatcher's fallback answer
    Refused,
};

// Checks the request's members against the entry's, in the entry's order
// (all required ones first), filling `args`; a member given null counts as
// absent; `refusal` holds the reason of a
// refused one, `layout` and `member`, when given, the layout its answer
// takes and its name.
MemberCheck CheckCommandMembers(const CommandEntry& entry, const nlohmann::json& request, CommandArgs& args,
                                std::string& refusal, AnswerLayout* layout = nullptr, std::string* member = nullptr);

// The reference's range of a "track" member that names track A or B.
extern const char* const kTrackMemberRange;

// The reference's "type and range" of a member: its own text, else said from its kind.
std::string MemberRangeText(const CommandMember& arg);
