/*
 * Describes the members a command takes and checks requests against that description. WholeMember
 * and its siblings create a member, and chained calls refine it. CheckCommandMembers then reads a
 * request member by member into CommandArgs, where handlers fetch the values by type, and
 * MemberRangeText words the same description for the help. A new kind therefore needs a case in
 * both ReadMember and KindText.
 */
#include "app/automation/dispatch/command_entry.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/automation/dispatch/command_readers.h"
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
    // An end that was not set does not limit, so a member without Between accepts any finite
    // number.
    return (!arg.number_lo || value >= *arg.number_lo) && (!arg.number_hi || value <= *arg.number_hi);
}

// A range's end as a person writes it: 0, not 0.0.
std::string NumberText(double value) {
    // The size limit keeps the cast well inside 64 bits. 960.0 is written as 960, while 0.15 goes
    // through the JSON writer.
    if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
    return JsonText(json(value));
}

// Reads both ends, which holds because Between sets the two together; setting only one would break
// this text and NumberRangeText.
std::string NumberRangeRefusal(const CommandMember& arg) {
    return arg.name + " must be a finite number from " + NumberText(*arg.number_lo) + " to " +
           NumberText(*arg.number_hi);
}

// A JSON number as a 32-bit integer, a fraction cut toward zero; none when
// it does not fit. A member of another type throws the library's type error.
std::optional<int32_t> Int32Of(const json& value) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    // Has to come before the signed test, since the library counts unsigned numbers as integers
    // too. Read as signed, 18446744073709551615 would turn into -1 and be accepted.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(kHigh) ? std::optional<int32_t>(static_cast<int32_t>(number))
                                                      : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        return number >= kLow && number <= kHigh ? std::optional<int32_t>(static_cast<int32_t>(number)) : std::nullopt;
    }
    // Cut before the range test, so 2147483647.9 passes as 2147483647 and 2147483648.0 is refused.
    // The test is written as a negation so that a NaN, which fails every comparison, is refused as
    // well.
    const double number = std::trunc(value.get<double>());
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
    // Only these three kinds are converted; the others are passed on as given.
    switch (member.kind) {
        case MemberKind::Number: return value.get<double>();
        case MemberKind::Boolean: return value.get<bool>();
        case MemberKind::Text: return value.get<std::string>();
        default: return value;
    }
}

// Reads one present member by its kind: the refusal, or an empty text with
// the checked value put in `args`.
std::string ReadMember(const CommandMember& arg, const json& request, CommandArgs& args) {
    // Comes before the checks by kind, so a range set with Between is not applied to such a
    // member, and a wrong type leaves as an exception instead of a refusal text.
    if (arg.library_typed) {
        args.Set(arg.name, LibraryTypedValue(arg, request.at(arg.name)));
        return {};
    }
    switch (arg.kind) {
        case MemberKind::Int32: {
            const json& given = request.at(arg.name);
            const std::optional<int32_t> value = Int32Of(given);
            if (!value) return DoesNotFitInt32(arg.name, given);
            args.Set(arg.name, *value);
            return {};
        }
        case MemberKind::Whole: {
            std::optional<int64_t> value;
            // The caller has made sure the member is present, so an empty refusal means the value
            // was filled and can be dereferenced. The cases below rely on the same.
            std::string refusal = ReadWholeInRange(request, arg.name, arg.whole_lo, arg.whole_hi, value);
            if (refusal.empty()) args.Set(arg.name, *value);
            return refusal;
        }
        case MemberKind::Number: {
            std::optional<double> value;
            std::string refusal = ReadFiniteNumber(request, arg.name, value);
            // The refusal is tested first because the value may be empty after a failed read.
            if (refusal.empty() && !WithinNumberRange(arg, *value)) refusal = NumberRangeRefusal(arg);
            if (refusal.empty()) args.Set(arg.name, *value);
            return refusal;
        }
        case MemberKind::Boolean: {
            std::optional<bool> value;
            std::string refusal = ReadBoolean(request, arg.name, value);
            if (refusal.empty()) args.Set(arg.name, *value);
            return refusal;
        }
        case MemberKind::Track: {
            // The track parser looks for a member called "track", so the value is wrapped under
            // that name and the command's own member may be called something else.
            const int track = ParseIpcTrackArg(json{{"track", request.at(arg.name)}});
            if (track < 0) return "unknown track (A or B)";
            args.Set(arg.name, track);
            return {};
        }
        case MemberKind::Text: {
            std::optional<std::string> value;
            std::string refusal = ReadText(request, arg.name, value);
            if (refusal.empty()) args.Set(arg.name, *value);
            return refusal;
        }
        case MemberKind::Described: args.Set(arg.name, request.at(arg.name)); return {};
    }
    return {};
}

std::string WholeRangeText(const CommandMember& arg) {
    return "integer, " + std::to_string(arg.whole_lo) + " to " + std::to_string(arg.whole_hi);
}

std::string NumberRangeText(const CommandMember& arg) {
    if (!arg.number_lo) return "number";
    return "number, " + NumberText(*arg.number_lo) + " to " + NumberText(*arg.number_hi);
}

std::string KindText(const CommandMember& arg) {
    switch (arg.kind) {
        case MemberKind::Whole: return WholeRangeText(arg);
        case MemberKind::Int32: return "integer, a 32-bit whole number (a fraction is cut toward zero)";
        case MemberKind::Number: return NumberRangeText(arg);
        case MemberKind::Boolean: return "true or false";
        case MemberKind::Track: return "0, 1, \"A\" or \"B\"";
        case MemberKind::Text: return "text";
        case MemberKind::Described: return "JSON";
    }
    return {};
}

}  // namespace

const char* const kTrackMemberRange = "0, 1, \"A\" or \"B\"; default A";

// Adapts a handler that needs only the loop to the full signature. The handler is captured by
// value because the returned function outlives the parameter.
CommandHandler OnLoop(LoopHandler handler) {
    return [handler](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop& loop) {
        return handler(request, loop);
    };
}

// Like the other chained setters it works on a temporary and returns a reference to it, so the
// chain has to end in a value within the same expression.
CommandMember&& CommandMember::Required() && {
    required = true;
    return std::move(*this);
}

// A null fallback stands for no default, so Default(nullptr) is the same as leaving the call out.
CommandMember&& CommandMember::Default(json value) && {
    fallback = std::move(value);
    return std::move(*this);
}

CommandMember&& CommandMember::Between(double lo, double hi) && {
    number_lo = lo;
    number_hi = hi;
    return std::move(*this);
}

CommandMember&& CommandMember::RefusedAs(std::string refusal_text) && {
    refusal = std::move(refusal_text);
    return std::move(*this);
}

CommandMember&& CommandMember::TypedByLibrary() && {
    library_typed = true;
    return std::move(*this);
}

CommandMember&& CommandMember::Doc(std::string range_text, std::string meaning) && {
    range = std::move(range_text);
    text = std::move(meaning);
    return std::move(*this);
}

// Leaves the range text empty, so MemberRangeText words it from the kind and limits.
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
CommandMember NumberMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Number); }
CommandMember FlagMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Boolean); }
CommandMember TextMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Text); }
CommandMember TrackMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Track).Default(0); }
CommandMember DescribedMember(std::string name) { return MemberOfKind(std::move(name), MemberKind::Described); }

// Accepts any JSON number and drops a fraction, so 2.7 reads as 2. A missing name and a value of
// another type both give an empty optional, as in the other getters.
std::optional<int64_t> CommandArgs::Whole(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end() || !found->is_number()) return std::nullopt;
    return found->get<int64_t>();
}

std::optional<double> CommandArgs::Number(const std::string& name) const {
    const auto found = values_.find(name);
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

// Works in two passes, so a missing required member is reported before any value is judged, even
// when an earlier member is wrong. Missing leaves the refusal text empty for the caller to word.
// After Refused, the args may already hold the members read before the bad one.
MemberCheck CheckCommandMembers(const CommandEntry& entry, const json& request, CommandArgs& args,
                                std::string& refusal) {
    refusal.clear();
    for (const CommandMember& arg : entry.members)
        if (arg.required && !request.contains(arg.name)) return MemberCheck::Missing;
    for (const CommandMember& arg : entry.members) {
        if (!request.contains(arg.name)) {
            // A default is stored as it stands, without passing the member's own checks.
            if (!arg.fallback.is_null()) args.Set(arg.name, arg.fallback);
            continue;
        }
        refusal = ReadMember(arg, request, args);
        if (refusal.empty()) continue;
        // The member's own wording, when it has one, replaces the reader's text.
        if (!arg.refusal.empty()) refusal = arg.refusal;
        return MemberCheck::Refused;
    }
    return MemberCheck::Fine;
}

// A range written by hand wins outright. Otherwise "required" hides a default: a whole member from
// 0 to 3 with default 1 reads "integer, 0 to 3; default 1", but once required it reads "integer, 0
// to 3, required".
std::string MemberRangeText(const CommandMember& arg) {
    if (!arg.range.empty()) return arg.range;
    std::string text = KindText(arg);
    if (arg.required) return text + ", required";
    if (!arg.fallback.is_null()) return text + "; default " + JsonText(arg.fallback);
    return text + ", optional";
}
