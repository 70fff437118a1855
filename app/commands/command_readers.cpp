/*
 * Reads single members straight out of a JSON request and judges paths, reporting a bad value as
 * text instead of throwing. The readers that fill an optional clear it first and return an empty
 * text both for a good value and for an absent member, so a caller has to look at the optional as
 * well as the text. The row reader differs: it returns a bool, and puts its words in `reason`.
 */
#include "app/commands/command_readers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/commands/command_dispatch.h"
#include "automation/ipc_arguments.h"
#include "export/output_names.h"
#include "playlist/add_media_rows.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// The pointer reaches into `request` and lasts no longer than it. A member given null is found,
// not absent, so the readers below refuse it by its type.
const json* MemberOf(const json& request, std::string_view member) {
    const auto found = request.find(std::string(member));
    return found == request.end() ? nullptr : &*found;
}

std::string Dumped(const json& value) { return JsonText(value); }

}  // namespace

bool ReadRowArg(const json& request, int32_t count, int32_t current, int32_t& row, std::string& reason) {
    if (!request.is_object()) {
        reason = "the request must be an object";
        return false;
    }
    const json* value = MemberOf(request, "row");
    if (value == nullptr) {
        // Without "row" the current row stands in, but only while it lies inside the list: with 5
        // rows, 4 is taken, while -1 or 5 is refused.
        if (current >= 0 && current < count) {
            row = current;
            return true;
        }
        reason = "no row on screen; give \"row\"";
        return false;
    }
    if (!value->is_number_integer()) {
        reason = "row must be an integer";
        return false;
    }
    // A negative count becomes 0 first, since cast straight to size_t it would turn into a huge
    // row count.
    if (!JsonRowIndex(*value, static_cast<std::size_t>(std::max(count, 0)), row)) {
        reason = "row " + value->dump() + " is not in the playlist (" + std::to_string(count) + " rows)";
        return false;
    }
    return true;
}

std::string ReadWholeInRange(const json& request, std::string_view member, int64_t lo, int64_t hi,
                             std::optional<int64_t>& out) {
    out.reset();
    const json* value = MemberOf(request, member);
    if (value == nullptr) return {};
    const std::string range =
        std::string(member) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!value->is_number() || value->is_boolean()) return range;
    const double number = value->get<double>();
    // The test is on the value, not its spelling: 3.0 passes as 3, while 3.5 is refused.
    if (!std::isfinite(number) || std::floor(number) != number) return range;
    if (number < static_cast<double>(lo) || number > static_cast<double>(hi)) return range + ", not " + Dumped(*value);
    out = value->is_number_integer() ? value->get<int64_t>() : static_cast<int64_t>(number);
    // Doubles blur integers past 2^53: with `hi` 9007199254740992, the integer 9007199254740993
    // rounds onto the limit and passes the check above, so the exact value is compared again.
    if (*out < lo || *out > hi) {
        out.reset();
        return range;
    }
    return {};
}

std::string ReadFiniteNumber(const json& request, std::string_view member, std::optional<double>& out) {
    out.reset();
    const json* value = MemberOf(request, member);
    if (value == nullptr) return {};
    if (!value->is_number() || value->is_boolean() || !std::isfinite(value->get<double>()))
        return std::string(member) + " must be a finite number";
    out = value->get<double>();
    return {};
}

std::string ReadText(const json& request, std::string_view member, std::optional<std::string>& out) {
    out.reset();
    const json* value = MemberOf(request, member);
    if (value == nullptr) return {};
    if (!value->is_string()) return std::string(member) + ": a string";
    out = value->get<std::string>();
    return {};
}

std::string FullOutputPathRefusal(std::string_view member, const std::string& path) {
    // An empty path gets no refusal here.
    if (path.empty() || IsFullOutputPath(path)) return {};
    return "'" + std::string(member) + "' needs a full path, starting with /: " + path + " is relative";
}

std::string MediaPathRefusalText(const std::string& path) {
    switch (MediaPathRefusalOf(path)) {
        case MediaPathRefusal::WebAddress: return "a web address is not a media file";
        case MediaPathRefusal::NotRegularFile: return "not a regular file or folder";
        case MediaPathRefusal::StreamPlaylist: return "a stream playlist is not a media file";
        case MediaPathRefusal::None: break;
    }
    return {};
}

std::string PipelinePathRefusal(const std::string& path) {
    // Runs before the existence check, so a web address gets its own words rather than "file not
    // found".
    if (std::string refusal = MediaPathRefusalText(path); !refusal.empty()) return refusal;
    std::error_code code;
    // The error_code form keeps a failed lookup from throwing; it too answers "file not found".
    if (!std::filesystem::exists(path, code)) return "file not found";
    return {};
}
