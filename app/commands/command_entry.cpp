/*
 * Turns the declared members of a command into checked values, refusal sentences and reference
 * text. CheckCommandMembers walks an entry's members in declared order, ReadValue checks each
 * given value by its kind, calling itself for array items and alternatives, and accepted values go
 * into the CommandArgs that a handler reads through typed getters. Throughout the readers an empty
 * string means accepted and any other text is the refusal. One declaration feeds ReadValue,
 * KindNoun for refusals and KindText for the reference, so a new kind needs a case in all three.
 */
#include "app/commands/command_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/commands/command_readers.h"
#include "automation/ipc_arguments.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

CommandMember MemberOfKind(std::string name, MemberKind kind) {
    CommandMember arg;
    arg.name = std::move(name);
    arg.kind = kind;
    return arg;
}

// A number's own range, ends included; the kind's reader checked it is finite.
bool WithinNumberRange(const CommandMember& arg, double value) {
    // An end that is not set does not limit, so a member declared without Between passes here with
    // whatever value it has.
    return (!arg.number_lo || value >= *arg.number_lo) && (!arg.number_hi || value <= *arg.number_hi);
}

// A range's end as a person writes it: 0, not 0.0.
std::string NumberText(double value) {
    // Below 1e15 a whole value fits int64_t with room to spare, so the cast is exact: 24.0 becomes
    // "24". Fractions such as 0.5 and larger values are written as JSON writes them.
    if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
    return JsonText(json(value));
}

// Reads both ends without a test, so both must be set; Between sets them together.
std::string NumberRangeRefusal(const CommandMember& arg) {
    return arg.name + " must be a finite number from " + NumberText(*arg.number_lo) + " to " +
           NumberText(*arg.number_hi);
}

// A JSON number as a 32-bit integer, a fraction cut toward zero; none when
// it does not fit. A member of another type throws the library's type error.
std::optional<int32_t> Int32Of(const json& value) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    // Unsigned comes first because the library counts unsigned numbers as integers too:
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range test below.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(kHigh) ? std::optional<int32_t>(static_cast<int32_t>(number))
                                                      : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        return number >= kLow && number <= kHigh ? std::optional<int32_t>(static_cast<int32_t>(number)) : std::nullopt;
    }
    // The fraction goes before the range test, so 2147483647.9 becomes 2147483647 and fits, and
    // -0.5 becomes 0.
    const double number = std::trunc(value.get<double>());
    // Written as a negated test so that NaN, which compares false with both ends, is refused as
    // well; casting it or a value out of range to int32_t would be undefined.
    if (!(number >= static_cast<double>(kLow) && number <= static_cast<double>(kHigh))) return std::nullopt;
    return static_cast<int32_t>(number);
}

std::string DoesNotFitInt32(const std::string& member, const json& value) {
    return member + " " + JsonText(value) + " does not fit a 32-bit integer: give a whole number from " +
           std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
           std::to_string(std::numeric_limits<int32_t>::max());
}

// The value as the JSON library converts it, throwing its own type error.
json LibraryTypedValue(const CommandMember& member, const json& value) {
    // The library converts between number types, so an Integer given as 2.7 becomes 2 here, where
    // the plain check in ReadValue refuses it. Kinds without a case of their own pass unchanged.
    switch (member.kind) {
        case MemberKind::Integer: return value.get<int64_t>();
        case MemberKind::Number: return value.get<double>();
        case MemberKind::Boolean: return value.get<bool>();
        case MemberKind::Text: return value.get<std::string>();
        default: return value;
    }
}

// Declared ahead because ArrayNoun and KindNoun call each other for nested kinds.
std::string KindNoun(const CommandMember& arg);

// The item count of an Array as the refusal and the reference say it.
std::string ItemCountText(const CommandMember& arg) {
    // Each text that is not empty ends in a space, as "items" follows directly: 3 to 3 gives "3 ",
    // 1 without an upper limit gives "at least 1 ", 2 to 4 gives "2 to 4 ".
    if (arg.items_lo == 0 && arg.items_hi == std::numeric_limits<std::size_t>::max()) return "";
    if (arg.items_lo == arg.items_hi) return std::to_string(arg.items_lo) + " ";
    if (arg.items_hi == std::numeric_limits<std::size_t>::max())
        return "at least " + std::to_string(arg.items_lo) + " ";
    return std::to_string(arg.items_lo) + " to " + std::to_string(arg.items_hi) + " ";
}

std::string ArrayNoun(const CommandMember& arg) {
    if (arg.parts.empty()) return "an array of " + ItemCountText(arg) + "items";
    // The item's own noun completes the sentence: three numbers between 0 and 1 read "an array of
    // 3 items, each a finite number from 0 to 1".
    return "an array of " + ItemCountText(arg) + "items, each " + KindNoun(arg.parts.front());
}

// What a value of the kind is, as a refusal says it: "x must be <noun>".
std::string KindNoun(const CommandMember& arg) {
    switch (arg.kind) {
        case MemberKind::Whole:
            return "a whole number from " + std::to_string(arg.whole_lo) + " to " + std::to_string(arg.whole_hi);
        case MemberKind::Int32: return "a 32-bit whole number";
        case MemberKind::Integer: return "an integer";
        case MemberKind::Number:
            return arg.number_lo
                       ? "a finite number from " + NumberText(*arg.number_lo) + " to " + NumberText(*arg.number_hi)
                       : "a finite number";
        case MemberKind::Boolean: return "true or false";
        case MemberKind::Track: return "track A or B";
        case MemberKind::Text: return "a string";
        case MemberKind::Array: return ArrayNoun(arg);
        case MemberKind::Object: return "an object";
        case MemberKind::OneOf: {
            std::string noun;
            // The alternatives are joined in declared order, so a text or a flag reads "a string,
            // or true or false".
            for (const CommandMember& part : arg.parts) noun += (noun.empty() ? "" : ", or ") + KindNoun(part);
            return noun;
        }
    }
    return {};
}

// Declared ahead because ReadArray and ReadOneOf call back into it for each item or alternative.
std::string ReadValue(const CommandMember& arg, const json& given, json& checked);

// A value of another JSON type than the member's kind, refused by its name.
std::string WrongKindRefusal(const CommandMember& arg) { return arg.name + " must be " + KindNoun(arg); }

std::string ReadArray(const CommandMember& arg, const json& given, json& checked) {
    // A wrong type, a wrong count and a bad item all get this one sentence; an item's own refusal
    // is not passed on.
    const std::string refusal = arg.name + " must be " + ArrayNoun(arg);
    if (!given.is_array() || given.size() < arg.items_lo || given.size() > arg.items_hi) return refusal;
    checked = given;
    if (arg.parts.empty()) return {};
    // Rebuilt from the checked items rather than kept as given, since reading can change a value:
    // Int32 items given as [1.9, 2] are stored as [1, 2]. After a refusal it may be half filled,
    // which does no harm as ReadMember then stores nothing.
    checked = json::array();
    for (const json& item : given) {
        json read;
        if (!ReadValue(arg.parts.front(), item, read).empty()) return refusal;
        checked.push_back(std::move(read));
    }
    return {};
}

std::string ReadOneOf(const CommandMember& arg, const json& given, json& checked) {
    // The first alternative that accepts the value wins, so order matters: with Int32 ahead of
    // Number, 2.5 is stored as 2. The refusals of the alternatives are dropped for one sentence
    // that names them all.
    for (const CommandMember& part : arg.parts)
        if (ReadValue(part, given, checked).empty()) return {};
    return arg.name + " must be " + KindNoun(arg);
}

// The value the readers of single members see: the member alone in a request.
json Alone(const CommandMember& arg, const json& given) { return json{{arg.name, given}}; }

// Reads one present value by its member's kind: the refusal, or an empty
// text with the checked value put in `checked`.
std::string ReadValue(const CommandMember& arg, const json& given, json& checked) {
    // This branch returns before the switch, so the ranges and item counts of the member are not
    // applied to a value the library converts.
    if (arg.library_typed) {
        try {
            checked = LibraryTypedValue(arg, given);
        } catch (const json::type_error&) {
            // Refused in the words every member of its kind is refused in.
            CommandMember plain = arg;
            // Cleared on the copy, or the call below would enter this branch again and never end.
            plain.library_typed = false;
            json unused;
            return ReadValue(plain, given, unused);
        }
        return {};
    }
    switch (arg.kind) {
        case MemberKind::Int32: {
            // Tested first because Int32Of throws for a value that is not a number, and this kind
            // answers with a refusal instead.
            if (!given.is_number()) return WrongKindRefusal(arg);
            const std::optional<int32_t> value = Int32Of(given);
            if (!value) return DoesNotFitInt32(arg.name, given);
            checked = *value;
            return {};
        }
        case MemberKind::Whole: {
            std::optional<int64_t> value;
            std::string refusal = ReadWholeInRange(Alone(arg, given), arg.name, arg.whole_lo, arg.whole_hi, value);
            // The value was given, so an empty refusal is taken to mean that the reader has set
            // it.
            if (refusal.empty()) checked = *value;
            return refusal;
        }
        case MemberKind::Number: {
            std::optional<double> value;
            std::string refusal = ReadFiniteNumber(Alone(arg, given), arg.name, value);
            // Runs only after the reader has accepted the number; a refused one may have left the
            // value unset.
            if (refusal.empty() && !WithinNumberRange(arg, *value)) refusal = NumberRangeRefusal(arg);
            if (refusal.empty()) checked = *value;
            return refusal;
        }
        case MemberKind::Integer: {
            // Looks at the JSON type and not the value: 2.0 is refused although it is whole, and
            // an unsigned number beyond int64_t passes unchanged.
            if (!given.is_number_integer()) return arg.name + " must be an integer";
            checked = given;
            return {};
        }
        case MemberKind::Boolean: {
            if (!given.is_boolean()) return arg.name + " must be true or false";
            checked = given;
            return {};
        }
        case MemberKind::Track: {
            // The parser looks under the key "track", so the value is wrapped under that key
            // whatever the member is called. The index it returns is stored, so a handler reads a
            // number even when a letter was sent.
            const int track = ParseIpcTrackArg(json{{"track", given}});
            if (track < 0) return "unknown track (A or B)";
            checked = track;
            return {};
        }
        case MemberKind::Text: {
            if (!given.is_string()) return arg.name + ": a string";
            checked = given;
            return {};
        }
        case MemberKind::Array: return ReadArray(arg, given, checked);
        case MemberKind::Object: {
            if (!given.is_object()) return arg.name + " must be an object";
            checked = given;
            return {};
        }
        case MemberKind::OneOf: return ReadOneOf(arg, given, checked);
    }
    return {};
}

std::string ReadMember(const CommandMember& arg, const json& request, CommandArgs& args) {
    json checked;
    // at() throws for an absent key, so the caller asks Gives first. The value is stored only when
    // it was accepted.
    std::string refusal = ReadValue(arg, request.at(arg.name), checked);
    if (refusal.empty()) args.Set(arg.name, std::move(checked));
    return refusal;
}

// A member whose value is null counts as absent, as a script that writes
// every key it may send (None in Python, null in JavaScript) means it.
bool Gives(const json& request, const std::string& name) {
    // find gives end() for a request that is not an object, so such a request simply gives no
    // member.
    const auto found = request.find(name);
    return found != request.end() && !found->is_null();
}

bool Declares(const CommandEntry& entry, const std::string& key) {
    const auto declared = [&](const CommandMember& arg) { return arg.name == key; };
    // "cmd" names the command itself and is accepted by every entry without being declared.
    return key == "cmd" || std::any_of(entry.members.begin(), entry.members.end(), declared);
}

// The first member of the request the entry does not declare, beside "cmd",
// for an entry that takes only its own; empty otherwise.
std::string UndeclaredMember(const CommandEntry& entry, const json& request) {
    // key() works only on an object's iterator, hence the type test. Unlike in Gives, a key with a
    // null value still counts here, unless the caller dropped it first, as IpcRequest does.
    if (!entry.only_declared || !request.is_object()) return {};
    // The library keeps object keys sorted, so the first is the first by name and not by place in
    // the line: "zeta" sent before "alpha" reports "alpha".
    for (auto it = request.begin(); it != request.end(); ++it)
        if (!Declares(entry, it.key())) return it.key();
    return {};
}

// For an entry that takes only its own members nothing is left to note, as UndeclaredMember has
// already refused the request.
void NoteUndeclaredMembers(const CommandEntry& entry, const json& request, CommandArgs& args) {
    if (!request.is_object()) return;
    for (auto it = request.begin(); it != request.end(); ++it)
        if (!Declares(entry, it.key())) args.NoteUndeclared(it.key());
}

// The entry's members as a sentence names them: "a", "b" and "c".
std::string DeclaredNames(const CommandEntry& entry) {
    std::string names;
    for (std::size_t i = 0; i < entry.members.size(); ++i) {
        if (i > 0) names += i + 1 == entry.members.size() ? " and " : ", ";
        names += "\"" + entry.members[i].name + "\"";
    }
    return names;
}

std::string UndeclaredRefusal(const CommandEntry& entry, const std::string& member) {
    // A fixed sentence replaces the built one entirely, hint included. In the built one the hint
    // follows the last name directly, so it must bring its own space or punctuation.
    if (!entry.undeclared_refusal.empty()) return entry.undeclared_refusal;
    return "unknown member \"" + member + "\": " + entry.name + " takes " + DeclaredNames(entry) +
           entry.undeclared_hint;
}

std::string WholeRangeText(const CommandMember& arg) {
    return "integer, " + std::to_string(arg.whole_lo) + " to " + std::to_string(arg.whole_hi);
}

std::string NumberRangeText(const CommandMember& arg) {
    // The lower end alone decides whether a range is shown; the upper one is then read without a
    // test.
    if (!arg.number_lo) return "number";
    return "number, " + NumberText(*arg.number_lo) + " to " + NumberText(*arg.number_hi);
}

std::string KindText(const CommandMember& arg) {
    switch (arg.kind) {
        case MemberKind::Whole: return WholeRangeText(arg);
        case MemberKind::Int32: return "integer, a 32-bit whole number (a fraction is cut toward zero)";
        case MemberKind::Integer: return "integer";
        case MemberKind::Number: return NumberRangeText(arg);
        case MemberKind::Boolean: return "true or false";
        case MemberKind::Track: return "0, 1, \"A\" or \"B\"";
        case MemberKind::Text: return "text";
        case MemberKind::Array:
            if (arg.parts.empty()) return "array of " + ItemCountText(arg) + "items";
            return "array of " + ItemCountText(arg) + "items, each " + KindText(arg.parts.front());
        case MemberKind::Object: return "object";
        case MemberKind::OneOf: {
            std::string text;
            // Joined with a semicolon because the parts contain commas themselves: "integer, 0 to
            // 10; or text".
            for (const CommandMember& part : arg.parts) text += (text.empty() ? "" : "; or ") + KindText(part);
            return text;
        }
    }
    return {};
}

}  // namespace

// Repeats the words KindText has for a track and the default 0 that TrackMember sets, so the three
// have to change together.
const char* const kTrackMemberRange = "0, 1, \"A\" or \"B\"; default A";

// Like the other builders below, it changes a temporary and returns a reference to it, so that
// calls can be chained. The result must be stored by value within the same expression; a kept
// reference would dangle.
CommandMember&& CommandMember::Required() && {
    required = true;
    return std::move(*this);
}

// The value is stored for the handler as it stands, without passing ReadValue, so it must already
// have the checked form: 0 for a track, not "A". A null value means no default.
CommandMember&& CommandMember::Default(json value) && {
    fallback = std::move(value);
    return std::move(*this);
}

// Serves the Number kind only; a Whole member has its own pair of ends, set by WholeMember.
CommandMember&& CommandMember::Between(double lo, double hi) && {
    number_lo = lo;
    number_hi = hi;
    return std::move(*this);
}

CommandMember&& CommandMember::Items(std::size_t lo, std::size_t hi) && {
    items_lo = lo;
    items_hi = hi;
    return std::move(*this);
}

CommandMember&& CommandMember::RefusedAs(std::string refusal_text) && {
    refusal = std::move(refusal_text);
    return std::move(*this);
}

// This layout takes the place of the entry's for this member alone.
CommandMember&& CommandMember::RefusedAs(std::string refusal_text, AnswerLayout layout) && {
    refusal = std::move(refusal_text);
    refusal_layout = layout;
    return std::move(*this);
}

// The words are asked for with the whole request when the member is refused, and win over
// RefusedAs; an empty answer keeps the sentence chosen before.
CommandMember&& CommandMember::RefusedBy(std::function<std::string(const json& request)> words) && {
    refusal_of = std::move(words);
    return std::move(*this);
}

CommandMember&& CommandMember::TypedByLibrary() && {
    library_typed = true;
    return std::move(*this);
}

// A range text given here is shown instead of the one derived from the kind, so it has to state
// "required" or the default itself. The shorter form below leaves the range derived.
CommandMember&& CommandMember::Doc(std::string range_text, std::string meaning) && {
    range = std::move(range_text);
    text = std::move(meaning);
    return std::move(*this);
}

CommandMember&& CommandMember::Doc(std::string meaning) && {
    text = std::move(meaning);
    return std::move(*this);
}

CommandMember WholeMember(std::string name, int64_t lo, int64_t hi) {
    CommandMember arg = MemberOfKind(std::move(name), MemberKind::Whole);
    arg.whole_lo = lo;
    arg.whole_hi = hi;
    return arg;
}

CommandMember Int32Member(std::string name) { return MemberOfKind(std::move(name), MemberKind::Int32); }
CommandMember IntegerMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Integer); }
CommandMember NumberMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Number); }
CommandMember FlagMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Boolean); }
CommandMember TextMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Text); }
CommandMember TrackMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Track).Default(0); }
CommandMember ObjectMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Object); }

// Without an item kind only the type and the count are checked; the items reach the handler
// unread.
CommandMember ArrayMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Array); }

CommandMember ArrayMember(std::string name, CommandMember item) {
    CommandMember arg = MemberOfKind(std::move(name), MemberKind::Array);
    arg.parts.push_back(std::move(item));
    return arg;
}

// The kinds are tried in the order given here, and an empty list would refuse every value.
CommandMember OneOfMember(std::string name, std::vector<CommandMember> kinds) {
    CommandMember arg = MemberOfKind(std::move(name), MemberKind::OneOf);
    arg.parts = std::move(kinds);
    return arg;
}

// Without such an answer the dispatcher sends nothing for a missing member and the request's
// fallback answer goes out. An empty layout means the entry's refusal layout.
CommandEntry WithMissingAnswer(CommandEntry entry, std::string answer, std::optional<AnswerLayout> layout) {
    entry.missing_answer = std::move(answer);
    entry.missing_layout = layout;
    return entry;
}

CommandEntry TakingOnlyDeclared(CommandEntry entry, std::string hint) {
    entry.only_declared = true;
    entry.undeclared_hint = std::move(hint);
    return entry;
}

CommandEntry TakingOnlyDeclaredAs(CommandEntry entry, std::string refusal) {
    entry.only_declared = true;
    entry.undeclared_refusal = std::move(refusal);
    return entry;
}

CommandEntry Changing(CommandEntry entry, std::string what, std::vector<std::string> when_given) {
    entry.changes = ConsoleAskFirst{std::move(what), std::move(when_given)};
    return entry;
}

// SendRefusal calls the function for each refusal, with the name of the refused member, which is
// empty when the entry's screen refused or a required member is missing.
CommandEntry WithRefusalMembers(CommandEntry entry, std::vector<std::string> names, RefusalMembers members) {
    entry.refusal_answer = std::move(names);
    entry.refusal_members = std::move(members);
    return entry;
}

std::optional<int64_t> CommandArgs::Whole(const std::string& name) const {
    const auto found = values_.find(name);
    // Any number will do, and a fraction is cut: 2.7 gives 2. An absent member and one of another
    // type both give none, as in the other getters.
    if (found == values_.end() || !found->is_number()) return std::nullopt;
    return found->get<int64_t>();
}

std::optional<int64_t> CommandArgs::Clamped(const std::string& name, int64_t lo, int64_t hi) const {
    const auto found = values_.find(name);
    // Stricter than Whole: 5.0 is stored as a floating-point number and gives none.
    if (found == values_.end() || !found->is_number_integer()) return std::nullopt;
    // Compared as unsigned, because 18446744073709551615 read as int64_t would be -1 and clamp to
    // the low end: with 0 to 100 it gives 100, not 0. A negative high end lies below every
    // unsigned value, and casting it would make it huge, so it is tested first.
    if (found->is_number_unsigned() && (hi < 0 || found->get<uint64_t>() > static_cast<uint64_t>(hi))) return hi;
    // std::clamp needs the low end to be no greater than the high one.
    return std::clamp(found->get<int64_t>(), lo, hi);
}

std::optional<double> CommandArgs::Number(const std::string& name) const {
    const auto found = values_.find(name);
    // Integers count as numbers too, so 3 gives 3.0.
    if (found == values_.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

std::optional<bool> CommandArgs::Flag(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end() || !found->is_boolean()) return std::nullopt;
    return found->get<bool>();
}

std::optional<std::string> CommandArgs::Text(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

const json* CommandArgs::Value(const std::string& name) const {
    const auto found = values_.find(name);
    // Points into the stored values, so it must not be used after this CommandArgs is gone.
    return found == values_.end() ? nullptr : &*found;
}

const json* CommandArgs::Object(const std::string& name) const {
    const json* found = Value(name);
    return found != nullptr && found->is_object() ? found : nullptr;
}

const json* CommandArgs::Array(const std::string& name) const {
    const json* found = Value(name);
    return found != nullptr && found->is_array() ? found : nullptr;
}

// Undeclared members are looked for first, then missing ones, then each value is read. The layout
// and the member are written only for Refused and may be null. After any result but Fine the args
// may hold just some of the members, so the handler must not run on them.
MemberCheck CheckCommandMembers(const CommandEntry& entry, const json& request, CommandArgs& args, std::string& refusal,
                                AnswerLayout* layout, std::string* member) {
    refusal.clear();
    if (std::string undeclared = UndeclaredMember(entry, request); !undeclared.empty()) {
        refusal = UndeclaredRefusal(entry, undeclared);
        if (layout != nullptr) *layout = entry.refusal_layout;
        if (member != nullptr) *member = std::move(undeclared);
        return MemberCheck::Refused;
    }
    // A pass of its own ahead of the reading, so a request that lacks one member and has a bad
    // value in another is reported as Missing.
    for (const CommandMember& arg : entry.members)
        if (arg.required && !Gives(request, arg.name)) return MemberCheck::Missing;
    for (const CommandMember& arg : entry.members) {
        if (!Gives(request, arg.name)) {
            // An optional member without a default stays out of the args, which is how a handler
            // tells that it was not given.
            if (!arg.fallback.is_null()) args.Set(arg.name, arg.fallback);
            continue;
        }
        refusal = ReadMember(arg, request, args);
        if (refusal.empty()) continue;
        // Three sources of words, the later winning: the reader's own sentence, the fixed text of
        // the member, then what its function makes of the request.
        if (!arg.refusal.empty()) refusal = arg.refusal;
        if (arg.refusal_of)
            if (std::string own = arg.refusal_of(request); !own.empty()) refusal = std::move(own);
        if (layout != nullptr) *layout = arg.refusal_layout.value_or(entry.refusal_layout);
        if (member != nullptr) *member = arg.name;
        return MemberCheck::Refused;
    }
    NoteUndeclaredMembers(entry, request, args);
    return MemberCheck::Fine;
}

// A range text of the member's own is returned as it is. Otherwise a whole number from 1 to 8 with
// default 2 reads "integer, 1 to 8; default 2", and for a required member the default is not
// shown.
std::string MemberRangeText(const CommandMember& arg) {
    if (!arg.range.empty()) return arg.range;
    std::string text = KindText(arg);
    if (arg.required) return text + ", required";
    if (!arg.fallback.is_null()) return text + "; default " + JsonText(arg.fallback);
    return text + ", optional";
}
