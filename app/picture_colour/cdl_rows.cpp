/*
 * Loads ASC CDL files onto playlist rows, lets a row's CDL be switched or removed, and hands the
 * CDL of the row on screen to the viewer. QueueCdlFileLoad stamps and queues a load, the loader
 * reads it, and ApplyLoadedCdl applies it, leaving out rows whose CDL was changed since. Row
 * writes go through SetRowGrade, which raises a change count; FollowRowCdlOnScreen and
 * AnyRowHasCdl compare that count to skip work. A pilot CDL, while stored, takes the row's place
 * in the viewer. The shared state is one main-thread static, and row contents are read under the
 * playlist's RowMutex.
 */
#include "app/picture_colour/cdl_rows.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "app/thumbnails/regrade_schedule.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "colour/cdl/cdl_loader.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "versions/cdl_shot_count_text.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_program.h"

using json = nlohmann::json;

namespace {

// The counter hands out one number per change or load asked, so a larger stamp is a newer request.
// The all-ones viewer_count cannot equal change_count at the start, so the first
// FollowRowCdlOnScreen fills the viewer.
struct CdlStamps {
    uint64_t counter = 0;
    std::unordered_map<std::string, uint64_t> by_path;  // the latest change asked per media path
    uint64_t change_count = 0;
    // What the viewer shows: the row and count it was taken for.
    int32_t viewer_row = -2;
    uint64_t viewer_count = ~uint64_t{0};
    bool change_pending = false;
    std::optional<PilotCdl> pilot;
    std::string pilot_refusal_logged;
    // The media paths of the shots the CDL notice up says were given a CDL.
    std::vector<std::string> notice_paths;
};

CdlStamps& Stamps() {
    static CdlStamps stamps;
    DOVRANE_MAIN_THREAD_STATIC(stamps);
    return stamps;
}

// What the interface's loads say goes up as the CDL's notice; a newer one replaces it.
void ShowCdlNotice(const std::string& text, std::vector<std::string> paths = {}) {
    // Failure texts come without paths, which empties the list, so DropCdlNoticeOf leaves those
    // notices up.
    Stamps().notice_paths = std::move(paths);
    ShowViewerNoticeAbout(NoticeSubject::kCdl, text);
}

// A notice that a shot was given a CDL no longer holds once that CDL is taken away.
void DropCdlNoticeOf(const std::string& path) {
    std::vector<std::string>& paths = Stamps().notice_paths;
    // One matching path takes the whole notice down: if it told of three shots and one loses its
    // CDL, its count no longer holds.
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) return;
    paths.clear();
    DismissViewerNoticeAbout(NoticeSubject::kCdl);
}

// The key a correction is looked up by: the shot name, or the shot id when the name is empty. It
// reads the playlist's own row, so the caller holds RowMutex.
std::string ShotKeyOf(const PlaylistItem& row) {
    return row.x_tracking->shot_name.empty() ? row.x_tracking->shot_id : row.x_tracking->shot_name;
}

json LoadedEvent(int32_t row, bool ok, const ShotCdl& cdl, const std::string& reason) {
    json event = {{"event", "cdl-loaded"}, {"row", row}, {"ok", ok}};
    if (ok) event["cdl"] = CdlStateToJson(cdl);
    else
        event["reason"] = reason;
    return event;
}

// The asker decides the channel: an interface load gets a viewer notice, an automated one an
// event, which names the first row asked for, or -1 when there was none.
void ReportFailure(const CdlLoadRequest& request, const std::string& text,
                   const std::function<void(const std::string&)>& send_event) {
    if (!request.from_automation) {
        ShowCdlNotice("Load CDL: " + text);
        return;
    }
    if (send_event)
        send_event(JsonText(LoadedEvent(request.rows.empty() ? -1 : request.rows.front(), false, ShotCdl{}, text)));
}

struct KeptRow {
    int32_t row = -1;
    std::string key;
    std::string path;
};

// The rows still holding the paths asked for, and whose latest change is this load.
std::vector<KeptRow> KeptRows(const CdlLoadRequest& request, bool& superseded) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<KeptRow> kept;
    superseded = false;
    for (size_t i = 0; i < request.rows.size() && i < request.row_paths.size(); ++i) {
        const std::string& path = request.row_paths[i];
        int32_t row = request.rows[i];
        // Rows may have been moved, added or removed while the file was read. If row 4 no longer
        // holds the path, the list is searched from the start and the first row with that path is
        // taken.
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size() ||
            playlist.at(static_cast<uint64_t>(row)).path != path) {
            row = -1;
            for (uint64_t r = 0; r < playlist.size() && row < 0; ++r)
                if (playlist.at(r).path == path) row = static_cast<int32_t>(r);
        }
        if (row < 0) continue;
        const auto stamp = Stamps().by_path.find(path);
        // A load stamped 5 finds 6 here when the path's CDL was changed, or another load asked for
        // it, in the meantime. The newer request wins, and superseded lets the caller say so if no
        // row is left.
        if (stamp != Stamps().by_path.end() && stamp->second != request.stamp) {
            superseded = true;
            continue;
        }
        kept.push_back({row, ShotKeyOf(playlist.at(static_cast<uint64_t>(row))), path});
    }
    return kept;
}

// Returns a copy made under the lock, so callers can go on using it when the rows change; a
// negative or too large row gives an empty CDL.
ShotCdl RowCdl(int32_t row) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size() ? playlist.at(static_cast<uint64_t>(row)).cdl.Get()
                                                                    : ShotCdl{};
}

void ApplyResult(const CdlLoadResult& result, const std::function<void(const std::string&)>& send_event) {
    const CdlLoadRequest& request = result.request;
    if (!result.ok) {
        WriteErrorLog("[CDL] " + result.error);
        ReportFailure(request, result.error, send_event);
        return;
    }
    for (const std::string& note : result.document.notes) WriteInfoLog("[CDL] " + result.file_name + ": " + note);
    bool superseded = false;
    const std::vector<KeptRow> kept = KeptRows(request, superseded);
    if (kept.empty()) {
        ReportFailure(
            request,
            superseded ? "a newer change of the shot's CDL came first" : "the shot is no longer in the playlist",
            send_event);
        return;
    }
    std::vector<std::string> keys;
    for (const KeptRow& row : kept) keys.push_back(row.key);
    std::string error;
    // picked runs parallel to kept: picked[i] is the index of the correction for kept[i], negative
    // when none fits. An error here ends the load before a row is written.
    const std::vector<int32_t> picked = FindCorrectionById(result.document.corrections, keys, request.id, error);
    if (!error.empty()) {
        ReportFailure(request, result.file_name + ": " + error, send_event);
        return;
    }
    int32_t stored = 0;
    std::vector<std::string> stored_paths;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (picked[i] < 0) continue;
        const CdlCorrection& correction = result.document.corrections[static_cast<size_t>(picked[i])];
        ShotCdl cdl;
        cdl.present = true;
        cdl.on = request.on_given ? request.on : true;
        cdl.values = correction.values;
        cdl.id = correction.id;
        cdl.source = result.file_name;
        // Passing the request's own stamp leaves the path's stamp as it was, so this write does
        // not count as a newer change.
        SetRowGrade(kept[i].row, cdl, request.stamp);
        stored_paths.push_back(kept[i].path);
        ++stored;
    }
    if (request.from_automation) {
        const std::string reason = result.file_name + " has " + std::to_string(result.document.corrections.size()) +
                                   " corrections and none has the shot's id: give an id";
        if (send_event)
            send_event(JsonText(LoadedEvent(kept.front().row, stored > 0, RowCdl(kept.front().row), reason)));
        return;
    }
    ShowCdlNotice(CdlShotCountText(stored, static_cast<int32_t>(kept.size()), result.file_name),
                  std::move(stored_paths));
}

}  // namespace

uint64_t CdlChangeCount() { return Stamps().change_count; }

void SetRowGrade(int32_t row, const ShotCdl& cdl, uint64_t stamp) {
    PlaylistManager& playlist = Playlist();
    std::string removed_from;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Stamped before the comparison, so asking with stamp 0 for the CDL the row already has
        // still outdates a load in flight, though nothing is regraded, counted or saved.
        Stamps().by_path[item.path] = stamp != 0 ? stamp : ++Stamps().counter;
        if (item.cdl == cdl) return;
        if (item.cdl->present && !cdl.present) removed_from = item.path;
        item.cdl = cdl;
    }
    if (!removed_from.empty()) DropCdlNoticeOf(removed_from);
    // The row's strip and card were graded without this CDL.
    AddPendingRegradeRow(ShownRegradeLoop().schedule, row);
    ++Stamps().change_count;
    playlist.AutoSave();
    RequestMainLoopWake(WakeReason::Other);
}

bool QueueCdlFileLoad(const CdlLoadAsk& ask) {
    CdlLoader& loader = TheCdlLoader();
    // Refused before a stamp is taken, so an ask turned away here does not outdate loads already
    // queued.
    if (loader.Busy() >= kCdlLoadsInFlightLimit) return false;
    CdlLoadRequest request;
    request.stamp = ++Stamps().counter;
    request.path = ask.path;
    request.id = ask.id;
    request.rows = ask.rows;
    request.from_automation = ask.from_automation;
    request.on_given = ask.on_given;
    request.on = ask.on;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // One stamp covers all rows of the ask. The paths stay in step with the rows by index,
        // since KeptRows reads them in pairs; that is why a row out of range still adds an entry.
        for (const int32_t row : ask.rows) {
            const std::string path = row >= 0 && static_cast<uint64_t>(row) < playlist.size()
                                         ? playlist.at(static_cast<uint64_t>(row)).path
                                         : "";
            request.row_paths.push_back(path);
            Stamps().by_path[path] = request.stamp;
        }
    }
    // Set before queueing, so the wake is in place by the time the read ends and its result waits
    // for ApplyLoadedCdl.
    loader.SetWake([] { RequestMainLoopWake(WakeReason::Other); });
    return loader.Queue(std::move(request));
}

int32_t CdlLoadsInFlight() { return TheCdlLoader().Busy(); }

void ApplyLoadedCdl(const std::function<void(const std::string&)>& send_event) {
    CdlLoader& loader = TheCdlLoader();
    if (!loader.ResultsReady()) return;
    for (const CdlLoadResult& result : loader.TakeResults()) ApplyResult(result, send_event);
}

void FollowRowCdlOnScreen() {
    CdlStamps& stamps = Stamps();
    // A pending change is folded into change_count first; after the comparison below it would go
    // unseen, and the viewer would keep the old CDL until the next call.
    TakePendingCdlChange();
    const int32_t row = CurrentRowOnScreen();
    if (row == stamps.viewer_row && stamps.change_count == stamps.viewer_count) return;
    stamps.viewer_row = row;
    stamps.viewer_count = stamps.change_count;
    ViewerDrawState& viewer = MainViewerDrawState();
    // A pilot CDL sets both tracks whatever the row holds. Dropping it marks a change, so the next
    // pass goes on to the row's own CDL.
    if (stamps.pilot) {
        viewer.cdl_a_on = stamps.pilot->a_on;
        viewer.cdl_a = stamps.pilot->a;
        viewer.cdl_b_on = stamps.pilot->b_on;
        viewer.cdl_b = stamps.pilot->b;
        return;
    }
    const ShotCdl cdl = RowCdl(row);
    viewer.cdl_a_on = CdlValues::HasEffect(cdl);
    viewer.cdl_a = cdl.values;
    viewer.cdl_b_on = false;  // track B draws no CDL of its own
}

void MarkCdlChangePending() { Stamps().change_pending = true; }

bool TakePendingCdlChange() {
    CdlStamps& stamps = Stamps();
    if (!stamps.change_pending) return false;
    stamps.change_pending = false;
    ++stamps.change_count;
    return true;
}

// Values of a track that is off do not count, so two CDLs with A off and different A values can be
// equal; the refusal texts are not compared either.
bool PilotCdl::operator==(const PilotCdl& other) const {
    return a_on == other.a_on && b_on == other.b_on && (!a_on || a == other.a) && (!b_on || b == other.b);
}

void StorePilotCdl(const PilotCdl& cdl) {
    CdlStamps& stamps = Stamps();
    // A text equal to the last one logged is skipped, so a refusal repeated with each store does
    // not fill the log.
    for (const std::string* refusal : {&cdl.a_refusal, &cdl.b_refusal}) {
        if (refusal->empty() || *refusal == stamps.pilot_refusal_logged) continue;
        WriteWarningLog("[CDL] the driver's CDL is refused: " + *refusal);
        stamps.pilot_refusal_logged = *refusal;
    }
    if (stamps.pilot && *stamps.pilot == cdl) return;
    stamps.pilot = cdl;
    MarkCdlChangePending();
}

void DropPilotCdl() {
    CdlStamps& stamps = Stamps();
    if (!stamps.pilot) return;
    stamps.pilot.reset();
    MarkCdlChangePending();
}

// Returns the text and draws nothing. While a pilot CDL is stored the row's message is left out,
// even when track A is off and the text is empty.
std::string DrawCdlSection() {
    const CdlStamps& stamps = Stamps();
    const int32_t row = CurrentRowOnScreen();
    std::string text;
    if (stamps.pilot) text = stamps.pilot->a_on ? "CDL of the session's pilot" : "";
    else if (row >= 0)
        text = RefuseCdlMessage(RowCdl(row));
    return AppendCdlDriverNote(text, ViewerCdlAvailable());
}

std::string AppendCdlDriverNote(const std::string& text, bool program_has_cdl) {
    if (text.empty() || program_has_cdl) return text;
    return text + "\nNot shown in the viewer: this GPU's driver refused the CDL shader.";
}

void AddCdlStateReport(json& report) {
    // Brings the viewer's state up to date first, so cdl_drawn speaks of the same row as cdl.
    FollowRowCdlOnScreen();
    const int32_t row = CurrentRowOnScreen();
    const ShotCdl cdl = RowCdl(row);
    report["cdl"] = row >= 0 ? CdlStateToJson(cdl) : json();
    report["cdl_drawn"] = MainViewerDrawState().cdl_a_on;
    if (row >= 0 && !cdl.refusal.empty()) report["cdl_refused"] = cdl.refusal;
}

void StopCdlLoads(int32_t deadline_ms) {
    if (!TheCdlLoader().Stop(deadline_ms)) WriteInfoLog("[CDL] the CDL reader was still reading at close; left to end");
}

namespace {

std::vector<int32_t> TargetRows() {
    return PickedRowsOrCurrent(SnapshotPlaylistPicks(), CurrentRowOnScreen(), static_cast<int32_t>(Playlist().size()));
}

}  // namespace

void AskCdlFile() {
    const std::vector<int32_t> rows = TargetRows();
    if (rows.empty()) {
        ShowCdlNotice("Load CDL: no shot on screen nor picked in the playlist");
        return;
    }
    // Tested before the dialog opens, and again by QueueCdlFileLoad afterwards, since other loads
    // may have been queued while the dialog was up.
    if (CdlLoadsInFlight() >= kCdlLoadsInFlightLimit) {
        ShowCdlNotice("Load CDL: files are still being read, try again in a moment");
        return;
    }
    DialogRequest request{DialogKind::OpenFile, "Load CDL", {{"ASC CDL", "*.cc *.ccc *.cdl"}, {"All Files", "*"}}};
    // The rows are captured by value, so picks changed while the dialog is up do not alter the
    // target.
    StartDialogOffRenderThread("Load CDL", MakeDialogWork(std::move(request)), [rows](const DialogPaths& paths) {
        if (paths.empty()) return;
        CdlLoadAsk ask;
        ask.path = paths.front();
        ask.rows = rows;
        if (!QueueCdlFileLoad(ask)) ShowCdlNotice("Load CDL: files are still being read, try again in a moment");
    });
}

void ToggleRowCdl() {
    const int32_t row = CurrentRowOnScreen();
    ShotCdl cdl = RowCdl(row);
    if (!cdl.present) return;
    // Only the switch flips; values, id and source stay, so the CDL can be turned on again without
    // reading its file.
    cdl.on = !cdl.on;
    SetRowGrade(row, cdl);
}

void RemoveCdlOfTargetRows() {
    for (const int32_t row : TargetRows()) SetRowGrade(row, ShotCdl{});
}

bool RowOnScreenHasCdl(bool& on) {
    const ShotCdl cdl = RowCdl(CurrentRowOnScreen());
    // Written in both cases, and false when there is no CDL, so the caller need not set it first.
    on = cdl.present && cdl.on;
    return cdl.present;
}

bool AnyRowHasCdl() {
    // Read every frame for the menu, so the rows are walked again only when
    // a row's CDL was set (the change count) or rows came, went or were
    // replaced (the generation); the rows only, never the picks (taking them
    // also moves them with the current row).
    struct Answer {
        int64_t generation = -1;
        uint64_t changes = 0;
        bool any = false;
    };
    static Answer kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    PlaylistManager& playlist = Playlist();
    // Read before the walk: a change during it is walked again next time.
    const int64_t generation = playlist.generation.load();
    const uint64_t changes = CdlChangeCount();
    // An unchanged pair answers without taking the row lock; one walk serves until either number
    // moves.
    if (generation == kept.generation && changes == kept.changes) return kept.any;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const std::vector<PlaylistItem>& rows = playlist.rows();
    const bool any = std::any_of(rows.begin(), rows.end(), [](const PlaylistItem& row) { return row.cdl->present; });
    kept = {generation, changes, any};
    return any;
}
