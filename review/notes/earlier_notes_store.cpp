/*
 * Keeps, for each shot path, the cards received so far and the request that may be waiting. Open
 * and RequestPage make request events through MarkLoading, which notes the cursor asked for.
 * Apply, Refused and ExpireEarlierNotesRequests end that wait through EndWait, so in_flight_
 * equals the number of entries whose loading flag is set. An answer names its shot by key, and
 * keys_ leads back to the path; both maps are filled in Open and emptied together. Closing a shot
 * with CollectClosedEarlierNotes leaves its cards in place for a later Open.
 */
#include "platform/main_thread.h"
#include "review/notes/earlier_notes_store.h"

#include <algorithm>
#include <set>

namespace earlier_notes {

using nlohmann::json;

EarlierNotesStore& TheEarlierNotesStore() {
    static EarlierNotesStore store;
    DOVRANE_MAIN_THREAD_STATIC(store);
    return store;
}

json MakeEarlierNotesClosedEvent(const json& keys) { return {{"event", "earlier-notes-closed"}, {"keys", keys}}; }

json MakeEarlierNotesRequest(const EarlierNotesEntry& entry, int32_t row, const std::string& cursor,
                             const json& x_tracking) {
    return {
        {"event", "earlier-notes-request"}, {"key", entry.key}, {"row", row}, {"cursor", cursor}, {"limit", kPageSize},
        {"x_tracking", x_tracking}};
}

json EarlierNotesStore::MarkLoading(EarlierNotesEntry& entry, int32_t row, const std::string& cursor,
                                    const json& x_tracking, double now) {
    // An entry can be asked again while it still waits, as when a shot is closed and reopened
    // before its newest page came. Counting it once keeps in_flight_ in step with the single
    // decrement in EndWait.
    if (!entry.loading) ++in_flight_;
    entry.loading = true;
    entry.pending_cursor = cursor;
    entry.requested_at = now;
    entry.state = 0;
    entry.error_text.clear();
    return MakeEarlierNotesRequest(entry, row, cursor, x_tracking);
}

void EarlierNotesStore::EndWait(EarlierNotesEntry& entry) {
    if (!entry.loading) return;
    entry.loading = false;
    --in_flight_;
}

json EarlierNotesStore::Open(const std::string& path, int32_t row, const json& x_tracking, double now) {
    EarlierNotesEntry& entry = entries_[path];
    if (!entry.key.empty() && entry.opened) return nullptr;
    if (entry.key.empty()) {
        entry.key = "en-" + std::to_string(next_key_++);
        keys_[entry.key] = path;
    }
    entry.opened = true;
    // A reopened shot may still await an older page. The newest page is then requested without
    // touching pending_cursor, so the older answer still matches in Apply, which also takes the
    // newest page of an open shot unasked.
    if (entry.loading && !entry.pending_cursor.empty()) return MakeEarlierNotesRequest(entry, row, "", x_tracking);
    return MarkLoading(entry, row, "", x_tracking, now);
}

json EarlierNotesStore::RequestPage(const std::string& path, int32_t row, const json& x_tracking, bool older,
                                    bool retry, double now) {
    EarlierNotesEntry* entry = Find(path);
    if (entry == nullptr) return nullptr;
    // A failed entry (state not 0) gets no older page here; it has to go through the retry below,
    // which sends the cursor that failed. An empty failed_cursor asks for the newest page again.
    if (older && entry->loaded && !entry->loading && entry->state == 0 && !entry->next_cursor.empty() &&
        entry->cards.size() < kMostHeldCards)
        return MarkLoading(*entry, row, entry->next_cursor, x_tracking, now);
    if (retry && !entry->key.empty() && !entry->loading && entry->state != 0)
        return MarkLoading(*entry, row, entry->failed_cursor, x_tracking, now);
    return nullptr;
}

void EarlierNotesStore::Refused(const json& raw) {
    // The raw answer did not pass the field checks, so its key is tested for presence and type
    // before it is read.
    if (!raw.is_object() || !raw.contains("key") || !raw["key"].is_string()) return;
    const auto key = keys_.find(raw["key"].get<std::string>());
    if (key == keys_.end()) return;
    EarlierNotesEntry& entry = entries_[key->second];
    if (!entry.loading) return;
    EndWait(entry);
    entry.state = 3;
    entry.failed_cursor = entry.pending_cursor;
    entry.error_text.clear();
}

AnswerOutcome EarlierNotesStore::Apply(const EarlierNotesAnswer& answer) {
    const auto key = keys_.find(answer.key);
    if (key == keys_.end()) return {};
    EarlierNotesEntry& entry = entries_[key->second];
    const bool matches = entry.loading && answer.cursor == entry.pending_cursor;
    const bool newest = answer.cursor.empty();
    // An answer counts when it carries the awaited cursor. The exception is a newest page (empty
    // cursor) without an error, which an open shot takes at any time. While "c2" is awaited, an
    // answer for "c1" is dropped, and one for "" is applied with the wait for "c2" left running.
    if (!matches && (!newest || answer.is_error || !entry.opened)) return {false, entry.cards.size()};
    if (matches) EndWait(entry);
    // Errors get here only when they match the wait. The cards already held stay, and the cursor
    // is kept for a retry.
    if (answer.is_error) {
        entry.state = 2;
        entry.failed_cursor = answer.cursor;
        entry.error_text = answer.error;
        return {true, entry.cards.size()};
    }
    if (!newest) {
        std::set<std::string> held;
        for (const EarlierCard& card : entry.cards) held.insert(card.id);
        // A card whose id is already held is skipped, so overlapping pages add no duplicates. With
        // 195 cards held, a page of 20 new ones adds 5 and stops at 200.
        for (const EarlierCard& card : answer.cards)
            if (entry.cards.size() < kMostHeldCards && held.insert(card.id).second) entry.cards.push_back(card);
        entry.next_cursor = answer.next_cursor;
        if (answer.has_total) {
            entry.has_total = true;
            entry.total = answer.total;
        }
    } else {
        // Looks for the place where the new page meets the held list: the held card with the id of
        // the page's last card. The list size stands for "not found". An empty next_cursor means
        // nothing older exists, so no held tail is looked for.
        size_t joint = entry.cards.size();
        if (!answer.next_cursor.empty() && !entry.cards.empty() && !answer.cards.empty()) {
            for (size_t i = 0; i < entry.cards.size() && joint == entry.cards.size(); ++i)
                if (entry.cards[i].id == answer.cards.back().id) joint = i;
        }
        // Held cards after the joint are older than the page and are kept. Held c, b, a, z and
        // page d, c, b give joint 1 and the list d, c, b, a, z. next_cursor stays as it was,
        // because it continues from the end of the held tail, not from the end of this page.
        if (joint + 1 < entry.cards.size()) {
            std::set<std::string> fresh;
            for (const EarlierCard& card : answer.cards) fresh.insert(card.id);
            std::vector<EarlierCard> merged = answer.cards;
            for (size_t i = joint + 1; i < entry.cards.size() && merged.size() < kMostHeldCards; ++i)
                if (!fresh.count(entry.cards[i].id)) merged.push_back(entry.cards[i]);
            entry.cards = std::move(merged);
        } else {
            entry.cards.assign(answer.cards.begin(), answer.cards.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                                answer.cards.size(), kMostHeldCards)));
            entry.next_cursor = answer.next_cursor;
            // The list was replaced, so an older page still awaited would continue cards that are
            // gone. Ending the wait makes Apply drop that answer when it comes.
            if (entry.loading && !entry.pending_cursor.empty()) EndWait(entry);
        }
        entry.loaded = true;
        entry.has_total = answer.has_total;
        entry.total = answer.total;
    }
    ++entry.pages_applied;
    entry.state = 0;
    entry.error_text.clear();
    entry.failed_cursor.clear();
    return {true, entry.cards.size()};
}

void ExpireEarlierNotesRequests(EarlierNotesStore& table, double now) {
    if (table.in_flight_ <= 0) return;
    for (auto& [path, entry] : table.entries_) {
        // Exactly 30 seconds still waits. After expiry a late older page is dropped by Apply,
        // while a late newest page is still applied if the shot is open.
        if (!entry.loading || now - entry.requested_at <= kAnswerPatienceSeconds) continue;
        table.EndWait(entry);
        entry.state = 1;
        entry.failed_cursor = entry.pending_cursor;
        entry.error_text.clear();
    }
}

json EarlierNotesStore::CollectClosedEarlierNotes(const std::string& current_path) {
    json keys = json::array();
    for (auto& [path, entry] : entries_) {
        if (!entry.opened || entry.shown_in_notes_tab || (!current_path.empty() && path == current_path)) continue;
        entry.opened = false;
        keys.push_back(entry.key);
    }
    if (keys.empty()) return nullptr;
    return MakeEarlierNotesClosedEvent(keys);
}

json EarlierNotesStore::CloseAllEarlierNotes() {
    json keys = json::array();
    for (const auto& [path, entry] : entries_)
        if (entry.opened) keys.push_back(entry.key);
    entries_.clear();
    keys_.clear();
    // next_key_ is not reset, so a late answer to an old key finds no entry rather than reaching a
    // newly opened shot.
    in_flight_ = 0;
    seen_path_.clear();
    if (keys.empty()) return nullptr;
    return MakeEarlierNotesClosedEvent(keys);
}

void EarlierNotesStore::SawShown(const std::string& path, int64_t frame) {
    seen_path_ = path;
    seen_frame_ = frame;
}

json EarlierNotesStore::CloseUnseen(int64_t frame) {
    // Drawn last in frame 10, the tab keeps its shots open in frame 11 and they close in frame 12.
    // Clearing seen_path_ makes this happen once, and the flags must be cleared before collecting,
    // which skips shown entries.
    if (seen_path_.empty() || frame - seen_frame_ < 2) return nullptr;
    seen_path_.clear();
    for (auto& [path, entry] : entries_) entry.shown_in_notes_tab = false;
    return CollectClosedEarlierNotes();
}

EarlierNotesEntry* EarlierNotesStore::Find(const std::string& path) {
    const auto found = entries_.find(path);
    return found == entries_.end() ? nullptr : &found->second;
}

std::string EarlierNotesStatusText(const EarlierNotesEntry* entry) {
    // Order matters: a first load comes before all else, and failures come before the older-page
    // wait. Asking again for the newest page while cards are held gives no text.
    if (entry == nullptr || (entry->loading && !entry->loaded)) return "Loading earlier notes...";
    if (entry->state == 1) return "Dovrane did not answer.";
    if (entry->state == 2) return "Dovrane could not read the earlier notes: " + entry->error_text;
    if (entry->state == 3) return "Dovrane's answer could not be read.";
    if (entry->loading && !entry->pending_cursor.empty()) return "Loading older notes...";
    if (entry->loaded && entry->cards.empty()) return "No earlier notes for this shot.";
    return {};
}

std::string EarlierNotesHeading(const EarlierNotesEntry* entry) {
    if (entry == nullptr || !entry->loaded) return {};
    const auto count = static_cast<int64_t>(entry->cards.size());
    // The tool's total can lag behind the cards held: total 12 with 15 held shows 15.
    if (entry->has_total) return "Earlier notes (" + std::to_string(std::max(entry->total, count)) + ")";
    return "Earlier notes (" + std::to_string(count) + (entry->next_cursor.empty() ? "" : "+") + ")";
}

}  // namespace earlier_notes
