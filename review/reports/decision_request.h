#pragma once
// A guest's review decision in an online review: the request it sends the
// host ("review_decision" without "is_host"), the host's reading of it, and
// the host's memory of requests already applied (a resent request is
// answered again, never applied twice).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class PlaylistManager;

struct DecisionRequest {
    std::string request_id;
    std::string sender_id;
    std::string item_id;
    std::string author_name;
    int32_t playlist_idx = -1;
    int32_t status = 0;
    double client_ts = 0.0;
};

// Empty when the result would not read back.
std::string MakeReviewDecisionMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                      const std::string& request_id, int32_t playlist_idx, const std::string& item_id,
                                      int32_t status, const std::string& author_name, double client_ts);
// False with the failing check's word in `error`; `text_bytes` is the
// received text's length.
bool ReadReviewDecisionMessage(const nlohmann::json& message, DecisionRequest& request, std::string* error,
                               std::size_t text_bytes);

// "d-" + milliseconds since 1970 (12 hex digits) + "-" + a per-process counter.
std::string MakeDecisionRequestId(double wall_clock_ms);

// The row the shared shot names: the file name at that position among rows
// with media, else the only row of that file name; -1 when none or several.
using RowPathGetter = std::function<std::string(uint64_t row)>;
int32_t FindDecisionRow(int32_t playlist_idx, const std::string& item_id, uint64_t row_count,
                        const RowPathGetter& row_path);
// The playlist's row paths, for FindDecisionRow; the caller holds the row lock.
RowPathGetter RowPathsOf(const PlaylistManager& playlist);
// The row's position among rows with media; -1 for a row without one.
int32_t IndexAmongNonEmpty(const PlaylistManager& playlist, int32_t row);

class DecisionRequestMemory {
public:
    // True when the request id was new for this sender (it is remembered now).
    bool RememberDecisionRequest(const std::string& sender_id, const std::string& request_id);
    void Clear() { senders_.clear(); }

private:
    std::deque<std::pair<std::string, std::deque<std::string>>> senders_;  // least recently used first
};
