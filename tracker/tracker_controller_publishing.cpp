// Publishing: each row's note, pictures and status made ready on the main
// thread, then one job per row sends it (or, for a dry run, describes it),
// and the report tallies what went. Notes go out signed, so a user who never
// chose a name is asked once and the publication waits.
#include "tracker/tracker_controller.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "model/note_attachment.h"
#include "tracker/note_fingerprint.h"
#include "tracker/request_helpers.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_controller_parts.h"
#include "tracker/tracker_dry_run.h"
#include "tracker/tracker_note_text.h"
#include "tracker/ui/row_link_state.h"

using namespace tracker_controller_parts;

namespace {

using nlohmann::json;

// Any number other than 1 or 2 reads as pending. The word is one of the inputs to PublishHash,
// whose result is compared with the hash in the row's record, so rewording it can make rows that
// were already published look changed.
std::string DecisionWord(int32_t status) { return status == 1 ? "approved" : status == 2 ? "not_approved" : "pending"; }

// The work folder of one publication: root + "/tracker-publish/" + UTC time + "-" + number.
std::string TrackerPublishFolder(const std::string& root, std::time_t when, int32_t number) {
    // gmtime_r fills the caller's own struct, so the call shares no static buffer with other
    // threads. The stamp takes 15 characters and a terminator for a four-digit year, which fits in
    // 32. The number after it keeps apart two publications started within the same second.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return root + "/tracker-publish/" + stamp + "-" + std::to_string(number);
}

// Renders the drawn frames into the publication's folder, made first.
std::optional<TrackerError> RenderPreparedFrames(const std::vector<TrackerNoteAttachment>& pictures,
                                                 const std::vector<TrackerRender>& renders) {
    // A note without drawn frames has no renders and nothing to draw, even when it carries other
    // pictures.
    if (renders.empty()) return std::nullopt;
    const bool have_renders =
        std::any_of(renders.begin(), renders.end(), [](const TrackerRender& r) { return bool(r); });
    // The folder is taken from the first picture, which works because Publish puts the frame
    // pictures ahead of the note's other pictures. It is made only if at least one render is
    // callable. create_directories reports no error for a folder that already exists, so later
    // rows of the same publication pass through here too.
    if (have_renders && !pictures.empty() && !pictures.front().file.empty()) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(pictures.front().file).parent_path();
        std::filesystem::create_directories(folder, error);
        if (error) return TrackerError{"export_failed", "the PNG folder: " + error.message()};
    }
    return RenderFramePictures(pictures, renders);
}

// The frame pictures and the note pictures' copies are made for one sending only.
void RemoveFramePictures(const std::vector<TrackerNoteAttachment>& pictures) {
    // The one error code is overwritten by each removal and never read: a picture that was not
    // written, or cannot be removed, does not stop the others. A file left behind keeps the work
    // folder from being empty, and FinishPublishRow then leaves the folder in place.
    std::error_code ignored;
    for (const TrackerNoteAttachment& picture : pictures)
        if (!picture.file.empty()) std::filesystem::remove(picture.file, ignored);
}

}  // namespace

// Returns true in two cases: jobs were queued, with their number in queued, or the publication was
// set aside until the reviewer gives a name, with queued still 0. On false, error holds the reason
// and no job was queued. The jobs' own failures come later, through FinishPublishRow.
bool TrackerController::Publish(const std::optional<std::vector<int32_t>>& items, const TrackerPublishOptions& options,
                                int32_t& queued, std::string& error) {
    queued = 0;
    const bool publish_status = options.publish_status;
    const bool dry_run = options.dry_run;
    if (!Connected()) {
        error = "not_connected: connect first (tracker-connect)";
        return false;
    }
    // One publication at a time: publishing_ holds a single tally, and a second run would mix its
    // rows into the first one's count and report.
    if (publishing_) {
        error = "a publication is running";
        return false;
    }
    if (waiting_for_name_) {
        error = "a publication waits for the reviewer's name (File > Tracker...)";
        return false;
    }
    // A snapshot of the playlist. The indexes in picked and in the prepared work refer to this
    // vector, and the jobs get copies of what they need instead of references into it.
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    std::vector<int32_t> picked;
    if (items) {
        for (const int32_t index : *items) {
            // One bad index refuses the whole call before any work is prepared. With 3 rows, 0 to
            // 2 pass while -1 and 3 are refused. The sign is tested first, because a negative
            // value cast to size_t would become a huge number.
            if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
                error = "'items' holds " + std::to_string(index) + ", which is not a playlist row";
                return false;
            }
            picked.push_back(index);
        }
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i) picked.push_back(static_cast<int32_t>(i));
    }
    const std::string author = ReviewerName();
    const std::string author_email = ReviewerEmail();
    auto tally = std::make_unique<PublishTally>();
    struct Prepared {
        int32_t row;
        TrackerNote note;
        std::string shot_id;
        PublishedNote previous;
        std::string content;  // the row's content fingerprint, kept with the published record
        std::vector<TrackerRender> renders;
        std::string status_refusal;
    };
    std::vector<Prepared> work;
    // The next number is used here, but publish_count_ itself grows only once the publication
    // really starts, so a refused or waiting one uses up no number. The path is only a name so
    // far: RenderPreparedFrames creates the directory inside the row's job when there is something
    // to render.
    const std::string folder = TrackerPublishFolder(profile_folder, std::time(nullptr), publish_count_ + 1);
    for (const int32_t index : picked) {
        const PlaylistItem& row = rows[static_cast<std::size_t>(index)];
        const TrackingMetadata& tracking = row.x_tracking;
        // Rows without a shot, or tracked on another site than the connected one, are passed over
        // without an error. They appear in neither the tally nor the report.
        if (tracking.shot_id.empty() || tracking.tracker_site != SiteKey()) continue;
        const std::string body = TrackerNoteBody(row);
        std::optional<std::string> status;
        std::string refusal;
        // A refused status does not stop the row: its note can still go, and the reason travels
        // both in the tally and on the row's result line. A row left with nothing else to send is
        // dropped below, yet its refusal stays in the tally.
        if (publish_status) {
            status = StatusToSend(row, &refusal);
            if (!refusal.empty()) tally->statuses_refused.push_back({{"index", index}, {"reason", refusal}});
        }
        const TrackerRowNumbering numbering =
            hooks.row_numbering ? hooks.row_numbering(row, index) : TrackerRowNumbering{};
        std::vector<TrackerNoteAttachment> frames = TrackerNoteFrameImages(row, index, numbering, folder);
        const std::vector<NoteAttachment> attached_files = TrackerNotePictures(row);
        if (body.empty() && attached_files.empty() && frames.empty() && !status) continue;
        TrackerNote note;
        note.version_id = tracking.version_id;
        note.task_id = tracking.task_id;
        // A status alone goes without a note; anything else carries the reviewer's line.
        const bool status_only = body.empty() && attached_files.empty() && frames.empty();
        note.text = status_only ? std::string() : TrackerNoteText(author, body, OnlineDecisionLine(row));
        // One render per frame, in the frames' order, with an empty one where no hook makes it, so
        // that renders and frames keep matching positions. The loop has to run before the frames
        // are moved into the note.
        std::vector<TrackerRender> renders;
        for (const TrackerNoteAttachment& frame : frames)
            renders.push_back(hooks.make_render ? hooks.make_render(row, frame.index, frame.frame, folder, index)
                                                : TrackerRender());
        // Frame pictures go first and the note's other pictures after them. RenderPreparedFrames
        // receives this list beside the renders and reads the folder from its first entry, so the
        // order matters.
        note.attachments = std::move(frames);
        for (TrackerNoteAttachment& picture : TrackerAttachmentsOf(row, index, folder))
            note.attachments.push_back(std::move(picture));
        // Called after the attachments are in place, since the tags are made from the note as a
        // whole.
        note.text = AppendFrameNoteTags(note);
        note.status = status;
        note.author_name = author;
        note.author_email = author_email;
        work.push_back({index, note, tracking.shot_id, tracking.published, TrackerRowContentFingerprint(row),
                        std::move(renders), refusal});
    }
    if (work.empty()) {
        error = "no row of the connected site has a note, an attachment or a decision to publish";
        return false;
    }
    // Notes go out signed: a user who never chose a name is asked once, and
    // the publication waits; a dry run sends nothing and needs no name.
    if (!dry_run && NeedsReviewerName()) {
        if (options.may_ask_name && (!hooks.show_tracker_window || hooks.show_tracker_window())) {
            // Only the request is kept, not the prepared work: ContinuePublishWithName calls
            // Publish again, which reads the rows afresh and signs them with the new name. Without
            // a show_tracker_window hook the window counts as shown, while a hook that returns
            // false leads to the error below.
            deferred_rows_ = items;
            deferred_options_ = options;
            waiting_for_name_ = true;
            publish_results_.clear();
            Log("publication waits for the reviewer's name");
            return true;
        }
        error = kNameNeededText;
        return false;
    }
    publish_results_.clear();
    publish_dry_run_ = dry_run;
    // The tally is complete and handed to publishing_ before the first job is queued.
    // FinishPublishRow ignores a row when publishing_ is empty, and counts pending down from the
    // full number of rows to find the last one.
    tally->pending = static_cast<int32_t>(work.size());
    tally->folder = folder;
    ++publish_count_;
    publishing_ = std::move(tally);
    for (Prepared& prepared : work) {
        // These shared values carry results from the job to its completion. The job's lambda holds
        // its captures as const copies, so it can write only through the pointers. The connector
        // and the site's kind are captured by value as well, so a session reset while rows are
        // queued does not take them away from the job.
        auto outcome = std::make_shared<TrackerResult<std::string>>(std::string());
        auto hash = std::make_shared<std::string>();
        auto status_sent = std::make_shared<bool>(false);
        auto described = std::make_shared<std::vector<std::string>>();
        const std::string decision = DecisionWord(rows[static_cast<std::size_t>(prepared.row)].status);
        Enqueue("publishing", [this, prepared, outcome, hash, status_sent, dry_run, decision, described,
                               kind = site_.kind, connector = connector_](const std::atomic<bool>& cancel) {
            // Order matters: the pictures are copied, then the frames rendered, and only then is
            // the fingerprint taken from the note and its files. Each step runs only if the one
            // before it succeeded, and an empty fingerprint stands for failure.
            std::string error = CopyNotePicturesForSending(prepared.note.attachments).value_or("");
            std::optional<TrackerError> unrendered;
            if (error.empty()) unrendered = RenderPreparedFrames(prepared.note.attachments, prepared.renders);
            const std::string note_print =
                error.empty() && !unrendered ? NoteFingerprintOfFiles(prepared.note, &error) : std::string();
            if (unrendered) *outcome = *unrendered;
            else if (note_print.empty())
                *outcome = TrackerError{"bad_request", error};
            else {
                *hash = PublishHash(note_print, prepared.note.status, decision);
                // The part before the first '+' is compared with the note's fingerprint, and the
                // whole hash shows whether the status or decision moved. A record "n1+approved"
                // gives "n1": if the fingerprint is still "n1", the note is unchanged and at most
                // a status goes. Without a '+', find returns npos and substr keeps the whole
                // string. A row never published has an empty hash, so its note counts as changed.
                const std::string old_note_part = prepared.previous.hash.substr(0, prepared.previous.hash.find('+'));
                const bool note_changed = old_note_part != note_print;
                const bool status_changed = *hash != prepared.previous.hash;
                if (!note_changed && !status_changed) *outcome = std::string("unchanged");
                else if (dry_run)
                    *outcome = DescribePublish(*ConnectorUse(connector, cancel), kind, prepared.note, note_changed,
                                               *described);
                else if (note_changed && (!prepared.note.text.empty() || !prepared.note.attachments.empty())) {
                    *outcome = ConnectorUse(connector, cancel)->PublishNote(prepared.note);
                    *status_sent = prepared.note.status.has_value() && !ErrorOf(*outcome);
                } else if (prepared.note.status) {
                    // A Kitsu status belongs to the task; the other sites keep it on the version.
                    const std::string& target = kind == "kitsu" ? prepared.note.task_id : prepared.note.version_id;
                    // Reached when only the status moved, or when the note has neither text nor
                    // attachments. The temporary ConnectorUse lives until the end of the full
                    // statement, so the cancel flag stays attached for the whole request and is
                    // detached right after it.
                    const TrackerResult<bool> set =
                        ConnectorUse(connector, cancel)->SetStatus(target, *prepared.note.status);
                    if (const TrackerError* failure = ErrorOf(set)) *outcome = *failure;
                    else {
                        *outcome = std::string("status");
                        *status_sent = true;
                    }
                } else {
                    *outcome = std::string("unchanged");
                }
            }
            // Runs after every branch above, failures and dry runs included, because the files
            // have no use once the outcome is known.
            RemoveFramePictures(prepared.note.attachments);
            return TrackerWorker::Completion([this, prepared, outcome, hash, status_sent, dry_run, described] {
                FinishPublishRow(prepared.row, prepared.shot_id, prepared.note.version_id, *outcome, *hash,
                                 prepared.previous, prepared.content, *status_sent, dry_run, *described,
                                 prepared.status_refusal);
            });
        });
        ++queued;
    }
    return true;
}

// A blank name, or no waiting publication, returns false without touching error, and a waiting
// publication goes on waiting. Otherwise the request is taken out first and the waiting state
// dropped, because Publish refuses to start while waiting_for_name_ is set. may_ask_name is turned
// off so that a name the hook did not keep ends in an error instead of a second wait.
bool TrackerController::ContinuePublishWithName(const std::string& name, std::string& error) {
    const std::string cleaned = CleanPersonName(name);
    if (!waiting_for_name_ || cleaned.empty()) return false;
    const std::optional<std::vector<int32_t>> rows = std::move(deferred_rows_);
    TrackerPublishOptions options = deferred_options_;
    options.may_ask_name = false;
    DropWaitingPublish();
    if (hooks.set_reviewer_name) hooks.set_reviewer_name(cleaned);
    int32_t queued = 0;
    return Publish(rows, options, queued, error);
}

void TrackerController::DropWaitingPublish() {
    waiting_for_name_ = false;
    deferred_rows_.reset();
    deferred_options_ = {};
}

std::string TrackerController::ReviewerName() const {
    return hooks.reviewer_name ? hooks.reviewer_name() : std::string();
}

std::string TrackerController::ReviewerEmail() const {
    return hooks.reviewer_email ? hooks.reviewer_email() : std::string();
}

// Without the reviewer_name_set hook no name is demanded. With it, a name that was chosen but
// comes out empty from CleanPersonName counts as missing.
bool TrackerController::NeedsReviewerName() const {
    if (!hooks.reviewer_name_set) return false;
    return !hooks.reviewer_name_set() || CleanPersonName(ReviewerName()).empty();
}

// An empty result means that no status is sent. refusal is filled only when the site lists
// statuses but the map has none for the decision, so the caller can tell this from a pending row.
// With the map {approved: "ok"}, an approved row sends "ok", while a not_approved one is refused
// if statuses_ has entries and sends "not_approved" if it has none.
std::optional<std::string> TrackerController::StatusToSend(const PlaylistItem& row, std::string* refusal) const {
    if (!Connected()) return std::nullopt;
    // A site status the reviewer picked for the row's decision goes as it is;
    // otherwise the decision word, through the site's status map.
    const std::string word = TrackerStatusWordOf(row);
    if (!StudioStatusFor(row.x_tracking, row.status).empty()) return word;
    const std::string& decision = word;
    if (decision == "pending") return std::nullopt;
    const auto mapped = site_.status_map.find(decision);
    if (mapped != site_.status_map.end() && !mapped->second.empty()) return mapped->second;
    if (statuses_.empty()) return decision;  // a site that lists no statuses receives the word itself
    if (refusal) *refusal = MissingStatusMessage(TrackerKindLabel(site_.kind), decision);
    return std::nullopt;
}

int32_t TrackerController::PublishOutstanding() const { return publishing_ ? publishing_->pending : 0; }

void TrackerController::FinishPublishRow(int32_t row, const std::string& shot_id, const std::string& version_id,
                                         const TrackerResult<std::string>& outcome, const std::string& hash,
                                         const PublishedNote& previous, const std::string& content, bool status_sent,
                                         bool dry_run, const std::vector<std::string>& described,
                                         const std::string& status_refusal) {
    // Called once for each finished row. It counts the row, records what was sent, and on the last
    // row sends the report and ends the publication.
    if (!publishing_) return;
    PublishTally& tally = *publishing_;
    TrackerPublishResultLine line;
    line.row = row;
    line.status_refusal = status_refusal;
    if (const TrackerError* failure = ErrorOf(outcome)) {
        // Reports use the zero-based index, while the log counts rows from 1: index 4 is logged as
        // row 5.
        tally.failed.push_back({{"index", row}, {"reason", ErrorText(*failure)}});
        Log("publishing row " + std::to_string(row + 1) + " failed: " + NoteError(*failure));
        line.outcome = "failed";
        line.error_kind = failure->kind;
        line.error_message = MaskSecretValues(RedactForLog(failure->message), {secret_});
    } else {
        const std::string& note_id = std::get<std::string>(outcome);
        // The outcome string is either the new note's id or one of three markers: "unchanged",
        // "dry_run" and "status". The job and this method must agree on these words, since any
        // other text is stored as a note id.
        line.outcome = note_id == "unchanged" ? "skipped" : note_id == "dry_run" ? "dry_run" : "published";
        if (note_id == "unchanged") {
            ++tally.skipped;
            // A record kept before rows carried their content fingerprint learns it,
            // so the panels stop offering a note the site already has.
            if (previous.content != content && hooks.record_published) {
                // Only the content fingerprint is replaced. The hash, the note id and the time
                // stay those of the earlier publication, because nothing was sent now.
                PublishedNote record = previous;
                record.content = content;
                hooks.record_published(row, shot_id, version_id, record);
            }
        } else if (note_id == "dry_run") {
            tally.requests.push_back({{"index", row}, {"requests", described}});
            line.requests = described;
        } else {
            ++tally.published;
            if (status_sent) ++tally.statuses;
            PublishedNote record;
            // "status" is a marker and not an id, so a status sent alone is recorded with an empty
            // note id.
            record.note_id = note_id == "status" ? std::string() : note_id;
            record.hash = hash;
            record.at = UtcTimestamp(static_cast<int64_t>(std::time(nullptr)));
            record.content = content;
            if (hooks.record_published) hooks.record_published(row, shot_id, version_id, record);
        }
    }
    publish_results_.push_back(line);
    // Only the last row goes on to the report: with two rows, pending falls from 2 to 1 and
    // returns, then from 1 to 0 and continues.
    if (--tally.pending > 0) return;
    json event = {{"event", "tracker-publish-done"},
                  {"dry_run", dry_run},
                  {"published", tally.published},
                  {"skipped", tally.skipped},
                  {"failed", tally.failed},
                  {"statuses", tally.statuses},
                  {"statuses_refused", tally.statuses_refused}};
    if (dry_run) event["requests"] = tally.requests;
    Log("publication done: " + std::to_string(tally.published) + " published, " + std::to_string(tally.skipped) +
        " unchanged, " + std::to_string(tally.failed.size()) + " failed");
    std::error_code ignored;
    // The folder goes only when it is empty. If it was never created, is_empty reports an error
    // and returns false, and nothing is removed.
    if (std::filesystem::is_empty(tally.folder, ignored)) std::filesystem::remove(tally.folder, ignored);
    // The event is built before this line because tally refers into publishing_ and is gone after
    // the reset. The reset comes before SendEvent, so whoever reacts to the event by publishing
    // again finds no publication running.
    publishing_.reset();
    SendEvent(event);
}
