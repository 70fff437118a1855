/*
 * Works out from a row's tracking data where its notes can be published, words that for the
 * panels, and compares the row's present content with the fingerprint stored for it.
 * TrackerPublishTargetOf is the base: the link description and the note state both ask it whether
 * there is an id to publish to. The note state then rests on two content fingerprints, the current
 * rule tried first and the earlier one second. Nothing is remembered between calls, so each answer
 * follows the row as it is now.
 */
#include "tracker/ui/row_link_state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/fnv1a.h"
#include "model/change_fingerprints.h"
#include "model/stroke_json.h"
#include "tracker/publish_renders.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_note_text.h"
#include "foundation/json_text.h"

namespace {

constexpr const char* kMiddleDot = " \xC2\xB7 ";

// The last "v" or "V" followed by digits in the text, else the whole text.
std::string VersionToken(const std::string& version_id) {
    // The test comes before the decrement, so the scan runs from the last character down to index
    // 0 and an empty text never enters the loop.
    for (std::size_t i = version_id.size(); i-- > 0;) {
        if (version_id[i] != 'v' && version_id[i] != 'V') continue;
        std::size_t end = i + 1;
        while (end < version_id.size() && std::isdigit(static_cast<unsigned char>(version_id[end]))) ++end;
        // A "v" with no digit after it leaves end at i + 1 and the scan goes on. So
        // "shot_v013_review" skips the v of "review" and gives "v013".
        if (end > i + 1) return version_id.substr(i, end - i);
    }
    return version_id;
}

std::string SiteInParentheses(const TrackingMetadata& tracking) {
    return tracking.tracker_site.empty() ? std::string() : " (" + tracking.tracker_site + ")";
}

}  // namespace

// Each kind must have its own id before the row counts as linked: the ftrack id, a version number
// above 0 for flow, the task id for kitsu. The other id is passed along even when empty. Any other
// kind, an empty one included, ends as "missing_id".
TrackerPublishTarget TrackerPublishTargetOf(const TrackingMetadata& tracking) {
    TrackerPublishTarget target;
    const std::string& kind = tracking.tracker_kind;
    if (kind == "ftrack" && !tracking.ftrack_id.empty()) {
        target = {true, tracking.ftrack_id, tracking.task_id, ""};
    } else if (kind == "flow" && tracking.shotgrid_version_id > 0) {
        target = {true, std::to_string(tracking.shotgrid_version_id), tracking.task_id, ""};
    } else if (kind == "kitsu" && !tracking.task_id.empty()) {
        target = {true, tracking.version_id, tracking.task_id, ""};
    } else {
        target.reason = "missing_id";
    }
    return target;
}

TrackerRowLink DescribeTrackerRowLink(const TrackingMetadata& tracking, const std::string& kind,
                                      const std::string& site_key) {
    TrackerRowLink link;
    const std::string connected = TrackerKindLabel(kind);
    const std::string own = TrackerKindLabel(tracking.tracker_kind);
    if (tracking.tracker_kind.empty()) {
        // An untracked row with no site connected has nothing to say: the state stays
        // kRowLinkNothing and both texts stay empty.
        if (kind.empty()) return link;
        link.state = kRowLinkNotLinked;
        link.title = "Not linked";
        link.detail = "Opened from a file: not linked to a " + connected +
                      " shot. Its notes stay in the player and are not sent. File > Open Playlist from " + connected +
                      "... loads the shots from " + connected + ".";
        return link;
    }
    // Kind and site must both match, so two sites of the same kind count as different. This comes
    // before the id check, so a row from elsewhere is reported as such even when its ids are
    // incomplete too.
    if (!kind.empty() && (kind != tracking.tracker_kind || tracking.tracker_site != site_key)) {
        link.state = kRowLinkOtherSite;
        link.title = "Linked to another site";
        link.detail = "Loaded from " + own + SiteInParentheses(tracking) + ", not from the " + connected +
                      " site connected: its notes are not sent there.";
        return link;
    }
    link.title = own;
    const std::string& shot = tracking.shot_name.empty() ? tracking.shot_id : tracking.shot_name;
    if (!shot.empty()) link.title += kMiddleDot + shot;
    const bool kitsu = tracking.tracker_kind == "kitsu";
    // Ids are looked at only when a site is connected; without one, a row with a tracker kind is
    // described by its origin alone.
    if (kind.empty() || TrackerPublishTargetOf(tracking).linked) {
        link.state = kRowLinkLinked;
        if (!tracking.version_id.empty()) link.title += kMiddleDot + VersionToken(tracking.version_id);
        link.detail =
            "Loaded from " + own + SiteInParentheses(tracking) + ": its notes and drawings are published there.";
        return link;
    }
    link.state = kRowLinkMissingId;
    link.title += std::string(kMiddleDot) + (kitsu ? "no task id" : "no version id");
    link.detail = "Loaded from " + own + ", but the " + (kitsu ? "task" : "version") +
                  " its notes would go to is not known: they are not sent. Load the playlist from " + own + " again.";
    return link;
}

std::string TrackerRowContentFingerprint(const PlaylistItem& row) {
    std::string key = TrackerNoteBody(row);
    // The passage counts only when 0 <= in <= out <= 10000000; frames 10 to 20 add "range 10-20"
    // to the key. An unset or reversed range adds nothing, so the fingerprint equals that of a row
    // without a passage.
    if (row.note_in >= 0 && row.note_in <= row.note_out && row.note_out <= 10000000)
        key += "\x1Frange " + std::to_string(row.note_in) + "-" + std::to_string(row.note_out);
    uint64_t hash = FrameDrawingsFingerprint(key, row.annotations);
    // A picture enters by its sha256 alone, and in list order, so the same pictures in another
    // order give another value.
    for (const NoteAttachment& attachment : TrackerNotePictures(row))
        hash = Fnv1aAppendText(hash, "\x1E" + attachment.sha256);
    return FingerprintHex(hash);
}

// The rule of earlier versions: rows published under it stay "published"
// until they are published again and store the value of the rule above.
std::string EarlierRuleContentFingerprint(const PlaylistItem& row) {
    // The result is compared with values already stored, so the order, the separators and the
    // stroke JSON must stay exactly as they are. Any change would turn rows that only match this
    // rule from published into rows to send.
    uint64_t hash = Fnv1aAppendText(kFnv1aOffsetBasis, TrackerNoteBody(row));
    if (row.note_in >= 0 && row.note_in <= row.note_out && row.note_out <= 10000000)
        hash = Fnv1aAppendText(hash, "\x1Frange " + std::to_string(row.note_in) + "-" + std::to_string(row.note_out));
    std::vector<int32_t> frames;
    for (const auto& [frame, drawings] : row.annotations)
        if (!drawings.strokes.empty()) frames.push_back(frame);
    // Sorted so that the value does not depend on the order in which the annotations container
    // hands out its frames.
    std::sort(frames.begin(), frames.end());
    for (const int32_t frame : frames) {
        // Going through uint32_t keeps a negative frame from being sign-extended: -1 is hashed as
        // 4294967295.
        hash = Fnv1aAppendUint64(hash, static_cast<uint64_t>(static_cast<uint32_t>(frame)));
        for (const Stroke& stroke : row.annotations.at(frame).strokes) {
            nlohmann::json shape;
            WriteStrokeShape(shape, stroke);
            hash = Fnv1aAppendText(hash, JsonText(shape));
        }
    }
    for (const NoteAttachment& attachment : TrackerNotePictures(row))
        hash = Fnv1aAppendText(hash, "\x1E" + attachment.sha256);
    // Sixteen digits, padded with zeros on the left, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool PublishedContentMatches(const PlaylistItem& row) {
    const std::string& stored = row.x_tracking->published.content;
    return stored == TrackerRowContentFingerprint(row) || stored == EarlierRuleContentFingerprint(row);
}

// Blank content does not count: a note of white space only, or a frame whose strokes are all gone,
// gives nothing to publish.
bool RowHasPublishContent(const PlaylistItem& row) {
    const std::string note = RowNoteText(row);
    const bool note_text = std::any_of(note.begin(), note.end(), [](unsigned char c) { return !std::isspace(c); });
    const bool drawn = std::any_of(row.annotations.begin(), row.annotations.end(),
                                   [](const auto& frame) { return !frame.second.strokes.empty(); });
    const bool guests = std::any_of(row.guest_notes.begin(), row.guest_notes.end(),
                                    [](const GuestNote& g) { return !g.text.empty() || !g.attachments.empty(); });
    return note_text || drawn || guests || !row.attachments.empty();
}

// Without a note the state is kNoteNothingToPublish, linked or not. With one, an unlinked row is
// kNoteNotFromTracker, a linked row with no stored hash is kNoteToSend, and a linked row with a
// hash depends on whether its content still matches.
int32_t RowNotePublishState(const PlaylistItem& row, bool has_note, std::string* out) {
    const TrackingMetadata& tracking = row.x_tracking;
    const bool linked = TrackerPublishTargetOf(tracking).linked;
    int32_t state = kNoteNothingToPublish;
    if (has_note && linked && !tracking.published.hash.empty())
        state = PublishedContentMatches(row) ? kNotePublished : kNoteToSend;
    else if (has_note)
        state = linked ? kNoteToSend : kNoteNotFromTracker;
    // For kNoteNothingToPublish no sentence is written, so `out` keeps what the caller had in it.
    if (out == nullptr) return state;
    if (state == kNotePublished)
        *out = "Published" + (tracking.published.at.empty() ? std::string() : " on " + tracking.published.at) + " to " +
               tracking.tracker_site;
    else if (state == kNoteToSend)
        *out = "Not sent yet, or changed since it was: Publish... sends it (an unchanged note never goes twice)";
    else if (state == kNoteNotFromTracker)
        *out = "This shot was not loaded from a tracker: there is no tracker shot to publish it to";
    return state;
}

// The kept status is valid only for the decision it was stored with. Once the reviewer decides
// otherwise this gives an empty text, and TrackerStatusWordOf falls back to the general word.
std::string StudioStatusFor(const TrackingMetadata& tracking, int32_t decision) {
    return decision == tracking.studio_status_of ? tracking.studio_status : std::string();
}

std::string TrackerStatusWordOf(const PlaylistItem& row) {
    const std::string kept = StudioStatusFor(row.x_tracking, row.status);
    if (!kept.empty()) return kept;
    return row.status == kStatusApproved ? "approved" : row.status == kStatusNotApproved ? "not_approved" : "pending";
}
