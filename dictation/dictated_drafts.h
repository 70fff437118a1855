#pragma once
// Dictated drafts: each phrase becomes a draft on the shot and frame that were
// on screen when speaking began, waiting under the shot's notes until it is
// validated into the note, edited or discarded. Drafts are not saved.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum DraftState : int32_t { kDraftProposed = 0, kDraftAccepted = 1, kDraftDiscarded = 2 };

struct DictatedDraft {
    std::string id;
    int32_t media_frame = 0;
    int32_t shown_frame = 0;
    int64_t start_unix_ms = 0;
    std::string text;
    std::string language;
    std::string engine;
    int32_t state = kDraftProposed;
};

inline constexpr size_t kDraftsPerShot = 256;
inline constexpr size_t kDraftTextLimit = 8000;
inline constexpr size_t kNoteLimit = 16384;

struct DraftList {
    std::vector<DictatedDraft> drafts;
    // The new draft's id, or "" when the phrase is refused.
    std::string Add(int32_t media_frame, int32_t shown_frame, int64_t start_unix_ms, const std::string& text,
                    const std::string& language, const std::string& engine);
    DictatedDraft* Find(const std::string& id);
};

// Shot media path to its drafts, in path order.
std::map<std::string, DraftList>& DraftsByShot();
size_t TotalDraftCount();

std::string CleanDictatedText(const std::string& text);
std::string MakeDraftId(const DraftList& list, int64_t start_unix_ms);
std::string AppendDraftToNote(const std::string& note, const std::string& text);
std::string DraftLabel(const DictatedDraft& draft);
nlohmann::json DraftJson(const std::string& shot, const DictatedDraft& draft);

std::string EditOrDiscardDraft(bool discard, const std::string& shot, const std::string& id, const std::string& seen,
                               const std::string& new_text);
std::string ValidateDraft(const std::string& shot, const std::string& id, const std::string& seen);

// The frames shown, so that a phrase lands on the frame on screen when it began.
void RecordShownFrame(int32_t row, int32_t media_frame, int64_t steady_ns);
void ClearShownFrameHistory();
struct ShownFrame {
    int32_t row = -1;
    int32_t media_frame = 0;
    int32_t shown_frame = 0;
};
bool ShownFrameAt(int64_t steady_ns, ShownFrame& out);

struct DraftCounters {
    int64_t unplaced = 0;
    int64_t refused = 0;
};
DraftCounters& TheDraftCounters();
