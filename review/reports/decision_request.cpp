/*
 * Builds and reads the JSON message with which a guest asks for a decision on a shot, and finds
 * the playlist row it means. MakeReviewDecisionMessage passes its own output through
 * ReadReviewDecisionMessage, so the reader's checks are the one set of rules for both directions.
 * A shot is named by its position among the rows with a path plus its file name;
 * IndexAmongNonEmpty counts positions the same way as FindDecisionRow, which turns the pair back
 * into a row. DecisionRequestMemory recognises repeated request ids and bounds how many senders
 * and ids it holds.
 */
#include "review/reports/decision_request.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/utf8_prefix.h"
#include "foundation/text.h"
#include "model/decision_status.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

using nlohmann::json;

namespace {

constexpr std::size_t kMostRequestBytes = 4096;
constexpr std::size_t kMostRememberedSenders = 64;
constexpr std::size_t kMostRememberedRequests = 32;

bool IsRequestId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Lengths are in bytes, not characters, and both limits are inclusive. A missing key, another JSON
// type or a wrong length returns false and leaves `out` untouched.
bool TextOfSize(const json& message, const char* key, std::size_t least, std::size_t most, std::string& out) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_string()) return false;
    const std::string& text = found->get_ref<const std::string&>();
    if (text.size() < least || text.size() > most) return false;
    out = text;
    return true;
}

// Both kinds of slash count, so a Windows path and a Unix path to the same file name compare
// equal; a path without a slash is already the name.
std::string RequestItemIdOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string MakeReviewDecisionMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                      const std::string& request_id, int32_t playlist_idx, const std::string& item_id,
                                      int32_t status, const std::string& author_name, double client_ts) {
    // A status outside 0 to 2 becomes an empty word, which the reader refuses below, so the caller
    // gets an empty string and not a message without a decision.
    const std::string word = status >= 0 && status <= 2 ? DecisionStatusId(status) : std::string();
    const json message = {{"type", "review_decision"},
                          {"session_id", SanitizeUtf8(session_id)},
                          {"sender_id", SanitizeUtf8(sender_id)},
                          {"timestamp", timestamp},
                          {"decision_version", 1},
                          {"request_id", request_id},
                          {"playlist_idx", playlist_idx},
                          {"item_id", SanitizeUtf8(item_id)},
                          {"status", word},
                          {"author_name", CutUtf8Prefix(SanitizeUtf8(author_name), 128)},
                          {"client_ts", client_ts}};
    // Reading the finished text back applies the size and field limits to exactly what would be
    // sent: an item id of 1025 bytes after sanitising makes the result empty.
    std::string text = JsonText(message);
    DecisionRequest check;
    return ReadReviewDecisionMessage(json::parse(text), check, nullptr, text.size()) ? text : std::string();
}

bool ReadReviewDecisionMessage(const json& message, DecisionRequest& request, std::string* error,
                               std::size_t text_bytes) {
    // `error` may be null, as in the check made by MakeReviewDecisionMessage.
    auto fail = [error](const char* word) {
        if (error != nullptr) *error = word;
        return false;
    };
    if (text_bytes > kMostRequestBytes) return fail("past 4 KiB");
    if (!message.is_object()) return fail("not an object");
    auto type = message.find("type");
    if (type == message.end() || !type->is_string() || *type != "review_decision") return fail("type");
    auto version = message.find("decision_version");
    if (version == message.end() || !version->is_number_integer() || *version != 1) return fail("decision_version");
    // The host's own state carries the same type word and must not be taken for a request. A true
    // is_host or the mere presence of decided_by_id marks it; is_host set to false does not.
    auto host = message.find("is_host");
    if ((host != message.end() && host->is_boolean() && host->get<bool>()) || message.contains("decided_by_id"))
        return fail("a state, not a request");
    // Fields are gathered in a local and moved out after the last check, so a refused message
    // leaves the caller's `request` unchanged.
    DecisionRequest read;
    if (!TextOfSize(message, "request_id", 8, 64, read.request_id) || !IsRequestId(read.request_id))
        return fail("request_id");
    if (!TextOfSize(message, "sender_id", 1, 128, read.sender_id)) return fail("sender_id");
    auto index = message.find("playlist_idx");
    // The range is tested on 64 bits before narrowing: 2147483648 is refused here and does not
    // wrap to a negative index.
    if (index == message.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
        index->get<int64_t>() > INT32_MAX)
        return fail("playlist_idx");
    read.playlist_idx = static_cast<int32_t>(index->get<int64_t>());
    if (!TextOfSize(message, "item_id", 1, 1024, read.item_id)) return fail("item_id");
    std::string word;
    if (!TextOfSize(message, "status", 1, 32, word) || DecisionStatusFromId(word) < 0) return fail("status");
    read.status = DecisionStatusFromId(word);
    if (!TextOfSize(message, "author_name", 0, 128, read.author_name)) return fail("author_name");
    auto client_ts = message.find("client_ts");
    if (client_ts == message.end() || !client_ts->is_number() || client_ts->get<double>() < 0.0)
        return fail("client_ts");
    read.client_ts = client_ts->get<double>();
    request = std::move(read);
    return true;
}

std::string MakeDecisionRequestId(double wall_clock_ms) {
    static unsigned counter = 0;
    DOVRANE_MAIN_THREAD_STATIC(counter);
    char text[64];
    // The counter tells apart ids made within one millisecond and is raised before use: 255.0 on
    // the first call gives "d-0000000000ff-1". Negative times count as 0. The result fits the
    // characters and length IsRequestId accepts.
    std::snprintf(text, sizeof text, "d-%012llx-%x",
                  static_cast<unsigned long long>(wall_clock_ms < 0 ? 0 : wall_clock_ms), ++counter);
    return text;
}

int32_t FindDecisionRow(int32_t playlist_idx, const std::string& item_id, uint64_t row_count,
                        const std::function<std::string(uint64_t row)>& row_path) {
    if (item_id.empty() || row_count == 0 || !row_path) return -1;
    // `index` counts rows with a path, `row` counts them all. For the paths a/x.mov, empty,
    // b/y.mov, c/x.mov and the name x.mov, position 2 returns row 3 at once. Position 5 fits
    // neither x.mov, and with two matches the answer is -1; y.mov at position 5 still finds row 2
    // as the single match.
    int32_t index = 0, only = -1, matches = 0;
    for (uint64_t row = 0; row < row_count; ++row) {
        const std::string path = row_path(row);
        if (path.empty()) continue;
        if (RequestItemIdOf(path) == item_id) {
            if (index == playlist_idx) return static_cast<int32_t>(row);
            only = static_cast<int32_t>(row);
            ++matches;
        }
        ++index;
    }
    return matches == 1 ? only : -1;
}

RowPathGetter RowPathsOf(const PlaylistManager& playlist) {
    // The returned function holds a reference, so the playlist must outlive it.
    return [&playlist](uint64_t row) { return playlist.at(row).path; };
}

int32_t IndexAmongNonEmpty(const PlaylistManager& playlist, int32_t row) {
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size() ||
        playlist.at(static_cast<uint64_t>(row)).path.empty())
        return -1;
    // Counts the rows with a path before this one: with the paths a, empty, b, row 2 has position
    // 1.
    int32_t index = 0;
    for (int32_t r = 0; r < row; ++r)
        if (!playlist.at(static_cast<uint64_t>(r)).path.empty()) ++index;
    return index;
}

bool DecisionRequestMemory::RememberDecisionRequest(const std::string& sender_id, const std::string& request_id) {
    auto entry = std::find_if(senders_.begin(), senders_.end(), [&](const auto& e) { return e.first == sender_id; });
    if (entry == senders_.end()) {
        // The front is the sender not heard from for longest, and a 65th sender pushes it out
        // together with its ids.
        if (senders_.size() >= kMostRememberedSenders) senders_.pop_front();
        senders_.push_back({sender_id, {}});
        entry = senders_.end() - 1;
    } else {
        // Even a repeated request moves its sender to the back. The entry is moved out first
        // because the erase destroys it and invalidates the iterator.
        auto moved = std::move(*entry);
        senders_.erase(entry);
        senders_.push_back(std::move(moved));
        entry = senders_.end() - 1;
    }
    std::deque<std::string>& ids = entry->second;
    if (std::find(ids.begin(), ids.end(), request_id) != ids.end()) return false;
    // Ids leave in order of arrival: a 33rd pushes out the first, which would then count as new
    // again.
    if (ids.size() >= kMostRememberedRequests) ids.pop_front();
    ids.push_back(request_id);
    return true;
}
