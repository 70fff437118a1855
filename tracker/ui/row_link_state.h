#pragma once
// Where a row's notes would go on a tracker, and what the panels say about
// it: linked to the connected site or not, and whether its note was already
// published unchanged. Pure reads of the row.
#include <cstdint>
#include <string>

#include "model/playlist_item.h"

struct TrackerPublishTarget {
    bool linked = false;
    std::string version_id;
    std::string task_id;
    std::string reason;  // "missing_id" when not linked
};

// Link statements of a row.
enum TrackerRowLinkState : int32_t {
    kRowLinkNothing = 0,
    kRowLinkLinked = 1,
    kRowLinkNotLinked = 2,
    kRowLinkOtherSite = 3,
    kRowLinkMissingId = 4,
};

struct TrackerRowLink {
    int32_t state = kRowLinkNothing;
    std::string title;
    std::string detail;
};

// Note publish states of a row.
enum TrackerNotePublishState : int32_t {
    kNoteNothingToPublish = 0,
    kNoteToSend = 1,
    kNotePublished = 2,
    kNoteNotFromTracker = 3,
};

TrackerPublishTarget TrackerPublishTargetOf(const TrackingMetadata& tracking);
// The statement for the site connected now (`kind` and `site_key` empty when none).
TrackerRowLink DescribeTrackerRowLink(const TrackingMetadata& tracking, const std::string& kind,
                                      const std::string& site_key);
// 16 hex digits over the note, its passage, the guests' notes, the drawings
// and the attachments: what a published note is compared with.
std::string TrackerRowContentFingerprint(const PlaylistItem& row);
// The fingerprint earlier versions stored; accepted until the row is published again.
std::string EarlierRuleContentFingerprint(const PlaylistItem& row);
// The stored "content" matches the row now, under either rule.
bool PublishedContentMatches(const PlaylistItem& row);
// Whether the row has anything of its own to publish: a note, a drawing or an attachment.
bool RowHasPublishContent(const PlaylistItem& row);
// The state, and its sentence in `out` when asked.
int32_t RowNotePublishState(const PlaylistItem& row, bool has_note, std::string* out = nullptr);
// The site status kept on the row for that decision, or empty.
std::string StudioStatusFor(const TrackingMetadata& tracking, int32_t decision);
// The status word sent for the row's decision: the site status kept for
// that decision, else "pending", "approved" or "not_approved".
std::string TrackerStatusWordOf(const PlaylistItem& row);
