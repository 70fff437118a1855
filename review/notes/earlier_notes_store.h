#pragma once
// Per shot, the earlier notes asked of the connected pipeline tool and those
// it answered: which page is awaited, what arrived, what failed, and which
// shots the tool may stop watching. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "review/notes/earlier_notes_answer.h"

namespace earlier_notes {

inline constexpr size_t kMostHeldCards = 200;
inline constexpr int32_t kPageSize = 20;
inline constexpr double kAnswerPatienceSeconds = 30.0;

struct EarlierNotesEntry {
    std::string key;                 // "en-" and a number, given when first opened
    std::vector<EarlierCard> cards;  // newest first
    std::string next_cursor;
    bool loaded = false;
    bool loading = false;
    std::string pending_cursor;
    double requested_at = 0.0;
    int32_t state = 0;  // 0 ok, 1 no answer, 2 the tool's error, 3 unreadable answer
    std::string failed_cursor;
    std::string error_text;
    bool shown_in_notes_tab = false;
    bool opened = false;
    uint64_t pages_applied = 0;
    bool has_total = false;
    int64_t total = 0;
};

// What the tool hears back about its answer.
struct AnswerOutcome {
    bool kept = false;
    size_t cards = 0;
};

class EarlierNotesStore {
public:
    // Opens the shot of `path` (row `row`, its "x_tracking" value): the request
    // event of its newest page, or null when it is already open.
    nlohmann::json Open(const std::string& path, int32_t row, const nlohmann::json& x_tracking, double now);
    // The older page (`older`) or the failed one again (`retry`): the request, or null.
    nlohmann::json RequestPage(const std::string& path, int32_t row, const nlohmann::json& x_tracking, bool older,
                               bool retry, double now);
    // Applies an accepted answer.
    AnswerOutcome Apply(const EarlierNotesAnswer& answer);
    // A refused answer: the entry its key names stops waiting, as unreadable.
    void Refused(const nlohmann::json& raw);
    // Closes the open shots not shown in the notes tab (nor `current_path`):
    // the "earlier-notes-closed" event, or null.
    nlohmann::json CollectClosedEarlierNotes(const std::string& current_path = {});
    // Empties the store (the key numbers go on): the closed event of the open shots, or null.
    nlohmann::json CloseAllEarlierNotes();
    // The notes tab drew the earlier notes of `path` in interface frame `frame`.
    void SawShown(const std::string& path, int64_t frame);
    // Once the tab has not drawn any earlier notes for 2 interface frames
    // (closed, or a layout without it), the shots it showed close: the
    // "earlier-notes-closed" event, once, or null.
    nlohmann::json CloseUnseen(int64_t frame);

    EarlierNotesEntry* Find(const std::string& path);
    int32_t InFlight() const { return in_flight_; }

private:
    friend void ExpireEarlierNotesRequests(EarlierNotesStore& table, double now);
    nlohmann::json MarkLoading(EarlierNotesEntry& entry, int32_t row, const std::string& cursor,
                               const nlohmann::json& x_tracking, double now);
    void EndWait(EarlierNotesEntry& entry);

    std::map<std::string, EarlierNotesEntry> entries_;
    std::map<std::string, std::string> keys_;  // request key to path
    uint64_t next_key_ = 1;
    int32_t in_flight_ = 0;
    std::string seen_path_;  // empty when the tab shows no earlier notes
    int64_t seen_frame_ = -1;
};

// Requests waiting longer than 30 s (seconds of the steady clock) stop
// waiting, as unanswered; a later retry sends the cursor they sent. Nothing
// is walked while no request waits.
void ExpireEarlierNotesRequests(EarlierNotesStore& table, double now);

// The player's one store.
EarlierNotesStore& TheEarlierNotesStore();

// {"event": "earlier-notes-closed", "keys": keys}.
nlohmann::json MakeEarlierNotesClosedEvent(const nlohmann::json& keys);
// The request event of a page.
nlohmann::json MakeEarlierNotesRequest(const EarlierNotesEntry& entry, int32_t row, const std::string& cursor,
                                       const nlohmann::json& x_tracking);
// The status line of a shot's earlier notes; "" when the cards say it all.
std::string EarlierNotesStatusText(const EarlierNotesEntry* entry);
// "Earlier notes (12)", "Earlier notes (20+)"; "" before the first page.
std::string EarlierNotesHeading(const EarlierNotesEntry* entry);

}  // namespace earlier_notes
