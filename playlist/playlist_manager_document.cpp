// Loading a playlist document into the manager, and the manager as a document.
//
// A load works in two halves so that a refused document changes nothing and
// no other thread waits on the disk: first, without RowMutex, the file is
// read, parsed, checked whole, its paths resolved and the media of the row
// shown first probed (the other rows are probed in the background); then,
// under RowMutex, the prepared rows are placed and filled.
#include "playlist/playlist_manager_document.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/concurrency.h"
#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "foundation/paths.h"
#include "foundation/row_walks_hold.h"
#include "foundation/text.h"
#include "model/framing_guides.h"
#include "model/json_members.h"
#include "model/tracking_metadata_json.h"
#include "media/readers/file_kind_helpers.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/current_playlist_file.h"
#include "playlist/document_memory_limit.h"
#include "playlist/document_paths.h"
#include "playlist/kept_notes.h"
#include "playlist/note_images.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/playlist_writer.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/private_folder.h"
#include "playlist/relink_search.h"
#include "playlist/row_load_probe.h"
#include "playlist/row_thumbnail_cache.h"
#include "playlist/thumbnail_grade.h"
#include "settings/last_session_restore.h"

using nlohmann::json;

namespace {

// Two players of this user saving one playlist take turns: a lock in the
// user's private runtime folder, named by the playlist's path, held over the
// whole save (the document, its read-back and the files beside it). Without
// a usable runtime folder the save goes on alone; its own temporary file
// still keeps it from removing another writer's.
std::string PlaylistSaveLockPath(const std::string& path) {
    const std::string folder = UserRuntimeFolder();
    if (!EnsurePrivateFolder(folder).usable) return {};
    char name[40];
    std::snprintf(
        name, sizeof name, "/playlist-save-%016llx.lock",
        static_cast<unsigned long long>(Fnv1a64(std::filesystem::absolute(path).lexically_normal().string())));
    return folder + name;
}

std::optional<std::string> ReadFileText(const std::string& path) {
    if (!PathExists(path) || MediaPathRefusalOf(path) != MediaPathRefusal::None) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return std::move(text).str();
}

bool HasTrackerKind(const json& element) {
    auto it = element.find("x_tracking");
    return it != element.end() && !TrackingMetadataFromJson(*it).tracker_kind.empty();
}

// One row of the document on its way in: its element, its kept unknown
// members and, for a row with media, the row as added and probed. The media
// row is made on the heap by the thread that prepares it: listed in place, a
// thousand rows' records (near a megabyte) were first touched, a page fault
// at a time, by the loading thread's serial walk over the document.
struct IncomingRow {
    const json* element = nullptr;
    json unknown_keys;
    std::unique_ptr<PreparedMediaRow> media;
    std::string path;                        // the media path as resolved; empty for a row without media
    std::optional<RowNameMatch> name_match;  // the naming rules' search of the media's path
};

// The row of `incoming` the player shows first once the document is in: a
// replacing load shows the document's current row (else the row that was
// current), clamped to the rows; an append to rows already there keeps the
// row on screen, so none of the new ones (-1).
int64_t FirstShownIncomingRow(const PlaylistDocument& document, std::size_t incoming, bool append, bool rows_before) {
    if (incoming == 0 || (append && rows_before)) return -1;
    const int64_t current = !append && document.has_current_idx ? document.current_idx : CurrentRowIndex();
    return std::clamp<int64_t>(current, 0, static_cast<int64_t>(incoming) - 1);
}

// Adds the row's media as its element asks (standing alone or as a
// sequence), with its clip probe or, for an entry of `type` as its path's
// resolution found it, without.
PreparedMediaRow PrepareElementMedia(const json& element, const std::string& path, bool probe,
                                     FileEntryType type = FileEntryType::Missing) {
    CurrentAddContext() = AddContext{path, ReadBoolKey(element, "single_frame") ? 1 : 0};
    return probe ? PrepareMediaRow(path) : PrepareUnprobedMediaRow(path, type);
}

// Probes now the row shown first, and every row whose clip another row of
// the document shows too: whether a numbered picture stands alone is kept
// per path, so rows of one path are probed each right after its decision.
void ProbeRowsThatCannotWait(std::vector<IncomingRow>& incoming, int64_t shown) {
    // Views of the rows' own paths, which stay put below: no copy of each path.
    std::unordered_map<std::string_view, int> rows_of_path;
    rows_of_path.reserve(incoming.size());
    for (const IncomingRow& row : incoming) ++rows_of_path[row.path];
    const std::string shown_path = shown >= 0 ? incoming[static_cast<std::size_t>(shown)].path : std::string();
    for (IncomingRow& row : incoming) {
        if (!row.media || !row.media->probe_pending) continue;
        if (row.path == shown_path || rows_of_path[row.path] > 1)
            *row.media = PrepareElementMedia(*row.element, row.path, true);
    }
}

// One row of the document as written: its path and whether a tracker item
// stands for it.
struct WrittenRow {
    std::string path;
    bool tracker = false;
};

// A row's path resolved with `paths` and its media row made, without its
// probe; true when the path was found nowhere.
bool PrepareRowMedia(IncomingRow& row, const std::string& written, DocumentPathContext& paths) {
    paths.media_missing = false;
    row.path = ResolveLoadedPath(written, paths);
    if (!row.path.empty())
        row.media =
            std::make_unique<PreparedMediaRow>(PrepareElementMedia(*row.element, row.path, false, paths.found_type));
    return paths.media_missing;
}

// The row's colour space and naming search made now, beside the other rows',
// so that as it is placed under the lock it is only filed.
void PrepareRowServices(IncomingRow& row, const RowNameSearch& search) {
    if (!row.media) return;
    ResolveThumbnailInputSpace(row.media->row);
    if (search) row.name_match = search(row.media->row.path);
}

// Made one after another on the loading thread: a web address logs its
// refusal in the document's order, and a Flash file may be rendered.
bool PreparedInOrder(const std::string& written) { return IsUrlPathText(written) || IsSwfPath(written); }

// Every row's path resolved and its row made, several ranges of rows at a
// time, each with its own copy of the path context: a long list's looks at
// its files are most of its load. Sets `missing` for the paths found nowhere.
void PrepareRowsMedia(std::vector<IncomingRow>& incoming, const std::vector<WrittenRow>& written,
                      const DocumentPathContext& paths, std::vector<char>& missing) {
    // Short ranges, many more than the threads: a helper that joins late, or
    // a thread taken off its processor on a busy machine, holds back only a
    // few rows while the others take the rest.
    constexpr uint64_t kRowsPerRange = 16;
    const uint64_t count = incoming.size();
    const auto apart = [&written](uint64_t i) { return !written[i].path.empty() && !PreparedInOrder(written[i].path); };
    const uint64_t ranges = (count + kRowsPerRange - 1) / kRowsPerRange;
    const std::shared_ptr<const AddedRowServices> services = CurrentAddedRowServices();
    const RowNameSearch search = services->row_name_search ? services->row_name_search() : RowNameSearch();
    const auto prepare_range = [&](uint64_t range) {
        DocumentPathContext own{paths.folder, paths.rules, nullptr, false};
        for (uint64_t i = range * count / ranges; i < (range + 1) * count / ranges; ++i) {
            if (!apart(i)) continue;
            missing[i] = PrepareRowMedia(incoming[i], written[i].path, own);
            PrepareRowServices(incoming[i], search);
        }
    };
    // A short document is made on the loading thread alone.
    if (ranges == 1) prepare_range(0);
    else
        RunParallelFor(ranges, prepare_range);
    DocumentPathContext own{paths.folder, paths.rules, nullptr, false};
    for (uint64_t i = 0; i < count; ++i)
        if (!written[i].path.empty() && !apart(i)) missing[i] = PrepareRowMedia(incoming[i], written[i].path, own);
}

// The rows the document adds, in order. Paths are resolved here, before any
// lock; paths found nowhere go to `missing`. Only the row shown first (and
// any other row of its clip) is probed now: a long playlist's first picture
// waits for one probe, and the other rows are probed behind it.
std::vector<IncomingRow> PrepareIncomingRows(const json& root, const PlaylistDocument& document,
                                             std::vector<json>& unknown_keys, const DocumentPathContext& paths,
                                             std::vector<std::string>& missing, bool append, bool rows_before) {
    std::vector<IncomingRow> incoming;
    std::vector<WrittenRow> written;
    // Room for every row at once: a row is copied, not moved, each time the list grows.
    incoming.reserve(root.at("playlist").size());
    written.reserve(root.at("playlist").size());
    std::size_t document_row = 0;
    for (const json& element : root.at("playlist")) {
        WrittenRow row{JsonStringOr(element, "path"), HasTrackerKind(element)};
        if (row.path.empty() && !row.tracker) continue;  // the document reader skipped it too
        IncomingRow& added = incoming.emplace_back();
        added.element = &element;
        if (document_row < unknown_keys.size()) added.unknown_keys = std::move(unknown_keys[document_row]);
        ++document_row;
        written.push_back(std::move(row));
    }
    std::vector<char> lost(incoming.size(), 0);
    PrepareRowsMedia(incoming, written, paths, lost);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        if (lost[i]) missing.push_back(incoming[i].path);
        if (incoming[i].path.empty() && !written[i].tracker) continue;  // a refused web address
        if (kept != i) incoming[kept] = std::move(incoming[i]);
        ++kept;
    }
    incoming.erase(incoming.begin() + static_cast<std::ptrdiff_t>(kept), incoming.end());
    ProbeRowsThatCannotWait(incoming, FirstShownIncomingRow(document, incoming.size(), append, rows_before));
    return incoming;
}

// "clip_annotations" with each entry's path resolved like a row's.
json ResolvedKeptNotes(const json& value, DocumentPathContext& paths) {
    json resolved = value;
    if (!resolved.is_array()) return resolved;
    for (json& entry : resolved) {
        if (!entry.is_object()) continue;
        auto path = entry.find("path");
        if (path != entry.end() && path->is_string()) *path = ResolveLoadedPath(path->get<std::string>(), paths);
    }
    return resolved;
}

void LogRefusal(const std::string& path, const std::string& message) {
    WriteErrorLog("[LoadFromJson] " + SanitizeUtf8(path) + ": " + message + "; the open playlist is left as it was");
}

// Row and kept-note paths below the playlist file's folder are written
// relative to it; every other path stays as it is.
void MakePlaylistPathsRelative(json& root, const std::string& folder) {
    for (const char* key : {"playlist", "clip_annotations"}) {
        auto entries = root.find(key);
        if (entries == root.end() || !entries->is_array()) continue;
        for (json& entry : *entries) {
            if (!entry.is_object()) continue;
            auto path = entry.find("path");
            if (path == entry.end() || !path->is_string()) continue;
            std::string relative = MakeRelativePath(path->get<std::string>(), folder);
            if (!relative.empty()) *path = std::move(relative);
        }
    }
    root["paths_relative"] = true;
}

// Every picture a saved playlist refers to: the rows' own, their guests'
// (those named by a digest) and the kept notes' of removed rows.
std::vector<NoteAttachment> NoteImagesOfPlaylist(const PlaylistManager& playlist) {
    std::vector<NoteAttachment> pictures;
    std::lock_guard lock(playlist.RowMutex);
    for (const PlaylistItem& row : playlist.rows()) {
        pictures.insert(pictures.end(), row.attachments.begin(), row.attachments.end());
        for (const GuestNote& guest : row.guest_notes)
            for (const NoteAttachment& picture : guest.attachments)
                if (IsAttachmentDigest(picture.sha256)) pictures.push_back(picture);
    }
    for (const auto& [key, kept] : playlist.kept_notes)
        pictures.insert(pictures.end(), kept.attachments.begin(), kept.attachments.end());
    return pictures;
}

}  // namespace

void PlaylistManager::AwaitProbes(std::vector<std::string> paths, bool replacing) {
    std::lock_guard lock(RowMutex);
    std::deque<std::string>& queue = DeferredProbeList();
    // The rows those paths belonged to are gone.
    if (replacing) queue.clear();
    PendingClipProbes().AddAll(paths);
    // A document mostly lists its rows in path order: each search starts at
    // the set's end, where such a path goes, instead of comparing its long
    // shared folder prefix down the tree.
    for (std::string& path : paths) {
        const std::size_t before = document_rows_awaiting_probe.size();
        document_rows_awaiting_probe.insert(document_rows_awaiting_probe.end(), path);
        if (document_rows_awaiting_probe.size() != before) queue.push_back(std::move(path));
    }
}

void LoadWarning(const std::string& text) { WriteWarningLog("[LoadFromJson] " + text); }

json WritePlaylistRootJson(const PlaylistManager& playlist, int32_t current_row, json rows) {
    json root = WritePlaylistHeaderJson(current_row, std::move(rows),
                                        WriteKeptNotesArrayJson(playlist.kept_notes, playlist.kept_notes_unknown_keys),
                                        FramingGuidesOfWord(playlist.framing_guides_word));
    AddUnknownRootMembers(root, playlist.document_unknown_keys);
    return root;
}

void PlaylistManager::TakeDocumentSettings(const PlaylistDocument& document) {
    std::lock_guard lock(RowMutex);
    if (document.has_current_idx) SetCurrentRowIndex(document.current_idx);
    paths_relative = document.paths_relative ? 1 : 0;
    document_unknown_keys = document.unknown_keys;
    framing_guides_word = FramingGuidesWord(FramingGuidesFromJson(json{{"framing_guides", document.framing_guides}}));
}

json PlaylistManager::ToJson() const {
    std::lock_guard lock(RowMutex);
    json rows = json::array();
    for (const PlaylistItem& row : rows_) rows.push_back(WritePlaylistRowJson(row));
    json root = WritePlaylistRootJson(*this, CurrentRowIndex(), std::move(rows));
    if (paths_relative) root["paths_relative"] = true;
    return root;
}

bool PlaylistManager::LoadFromJson(const std::string& path, bool append, std::string* why) {
    std::error_code unknown_size;
    const std::string too_large = DocumentMemoryRefusal(std::filesystem::file_size(path, unknown_size));
    if (!unknown_size && !too_large.empty()) {
        LogRefusal(path, too_large);
        if (why != nullptr) *why = too_large;
        return false;
    }
    std::optional<std::string> text = ReadFileText(path);
    if (!text) return false;
    PlaylistDocumentParse parsed = ParsePlaylistDocument(*text, PlaylistRowsKept::kUnknownMembers);
    if (parsed.problem == PlaylistDocumentProblem::kNotAPlaylist) return false;
    if (!parsed.ok()) {
        LogRefusal(path, parsed.message);
        return false;
    }
    for (const std::string& warning : parsed.document.warnings) LoadWarning(warning);
    // The text was just accepted whole; the raw form keeps what the record
    // does not (each row's element, the kept notes and attachments as written).
    const json& root = parsed.root;
    const PlaylistDocument& document = parsed.document;
    // Each row is read again from its element as it is placed, so the parse
    // kept no record of the rows (kilobytes each), only their unknown members.
    text.reset();
    std::vector<json> unknown_keys = std::move(parsed.document.row_unknown_keys);

    DocumentPathContext paths{FolderOfPath(path, true), CurrentPathRules(), nullptr, false};
    std::vector<std::string> missing;
    std::vector<IncomingRow> incoming =
        PrepareIncomingRows(root, document, unknown_keys, paths, missing, append, !empty());
    std::vector<json>().swap(unknown_keys);
    const auto kept = root.find("clip_annotations");
    const json kept_notes = kept != root.end() ? ResolvedKeptNotes(*kept, paths) : json();
    const std::vector<NoteImageCandidates> note_images = CollectNoteImageFiles(root, path);
    for (const IncomingRow& row : incoming) {
        if (row.media) ShowProbedRowNotice(row.media->notice, row.media->row.media_missing);
    }
    // The thumbnail cache files are read now, for the rows as they will
    // stand; applying them under the lock matches every row's path again.
    std::vector<std::string> final_paths;
    final_paths.reserve(incoming.size());
    if (append) {
        std::lock_guard lock(RowMutex);
        for (uint64_t i = 0; i < rows_.size(); ++i) final_paths.push_back(rows_[i].path);
    }
    for (const IncomingRow& row : incoming) {
        final_paths.push_back(row.media ? row.media->row.path : std::string());
    }
    auto thumbnail_records = ReadThumbnailCacheRecords(path, final_paths);
    // The rows ask for their cards and probes as they are placed, before the
    // loop's turn sees the row on screen waiting for its picture: the walks
    // hold from here, or a card would be read beside that picture's decode.
    HoldRowWalks(true, true);

    std::lock_guard lock(RowMutex);
    if (!append) {
        clear();
        SetCurrentPlaylistFile(path);
        TakeDocumentSettings(document);
        MissingMediaPaths.clear();
    }
    if (append) {
        json& own = *document_unknown_keys;
        if (!own.is_object()) own = json::object();
        for (const auto& [key, value] : document.unknown_keys.items())
            if (!own.contains(key)) own[key] = value;
    }
    MissingMediaPaths.insert(missing.begin(), missing.end());
    const uint64_t first_new = rows_.size();
    std::vector<std::string> warnings;  // the parse already logged these
    std::vector<std::string> probed_later;
    probed_later.reserve(incoming.size());
    rows_.reserve(rows_.size() + incoming.size());
    for (IncomingRow& row : incoming) {
        if (row.media && row.media->probe_pending) probed_later.push_back(row.media->row.path);
        rows_.push_back(row.media ? std::move(row.media->row) : PlaylistItem{});
        generation.fetch_add(1);
        const uint64_t index = rows_.size() - 1;
        // Its path request is queued below.
        if (row.media)
            FinishAddedRow(index, row.path, std::string(), false, row.name_match ? &*row.name_match : nullptr);
        PlaylistItem& added = rows_[index];
        const bool is_video = added.is_video;  // the media's kind, as found now
        ReadPlaylistRowJson(*row.element, added, warnings);
        added.is_video = row.media ? is_video : false;
        // A copy (the record takes no json by move), and none for a row whose
        // every member was read: an empty object on the heap of every row.
        if (!row.unknown_keys.empty()) added.document_unknown_keys = row.unknown_keys;
    }
    if (!append) {
        const int32_t last = static_cast<int32_t>(rows_.size()) - 1;
        SetCurrentRowIndex(std::max(-1, std::min(CurrentRowIndex(), last)));
    }
    AwaitProbes(std::move(probed_later), !append);
    ApplyThumbnailCacheRecords(path, std::move(thumbnail_records));
    const auto services = CurrentAddedRowServices();
    for (uint64_t index = first_new; index < rows_.size(); ++index) {
        if (!rows_[index].path.empty() && services->queue_row_path_request)
            services->queue_row_path_request(static_cast<int32_t>(index), rows_[index].path);
    }
    if (!kept_notes.is_null()) MergeNotesJson(kept_notes);
    OfferNoteImagePaths(note_images);
    if (!append) {
        UnsavedChanges& unsaved = PlaylistUnsavedChanges();
        ++unsaved.row_change_count;
        ++unsaved.change_count;
        unsaved.dirty = 0;
    }
    if (!missing.empty() && !MissingMedia().empty()) ++relink_prompt_count;
    AutoSave();
    // The parsed form and the rows as read are done with: a long list would
    // otherwise keep their pages, several times its rows' own size. They are
    // freed, and their pages go back to the system, once the row on screen
    // is drawn: the frees and the trim are the main thread's, and the trim
    // costs as much at ten rows as at a thousand.
    struct LoadLeftovers {
        PlaylistDocumentParse parsed;
        std::vector<IncomingRow> incoming;
    };
    ReturnFreeHeapAfterShownRow(std::make_shared<LoadLeftovers>(LoadLeftovers{std::move(parsed), std::move(incoming)}));
    return true;
}

bool PlaylistManager::SaveToFile(const std::string& path, std::string* why) {
    if (path.empty()) return false;
    json root = ToJson();
    if (paths_relative) MakePlaylistPathsRelative(root, FolderOfPath(path, false));
    SetAttachmentFiles(root, path);
    const std::string text = PlaylistDocumentText(root, PlaylistTextForm::kKept);
    std::optional<ExclusiveFileLock> turn;
    if (const std::string lock = PlaylistSaveLockPath(path); !lock.empty()) turn.emplace(lock);
    const FileReplaceResult written = ReplaceFileDurably(path, text, FileAccess::Exported, UniqueTemporarySuffix());
    if (!written.Succeeded()) {
        WriteErrorLog("[SavePlaylist] Could not write " + SanitizeUtf8(path) + ": " + written.error);
        if (why != nullptr) *why = written.error + "; a file already there is kept as it was";
        return false;
    }
    const std::optional<std::string> back = ReadFileText(path);
    if (!back || !ParsePlaylistDocument(*back).ok()) {
        WriteErrorLog("[SavePlaylist] " + SanitizeUtf8(path) + " did not read back as a playlist");
        if (why != nullptr) *why = "it did not read back as a playlist";
        return false;
    }
    SetCurrentPlaylistFile(path);
    WriteAttachmentsBeside(path, {});
    // The rows' strips and waveforms go beside the file, so that opening it
    // again shows them without reading the clips.
    SaveThumbnailCache(path, FileAccess::Exported);
    PlaylistUnsavedChanges().dirty = 0;
    return true;
}

int32_t PlaylistManager::ExportWithImages(const std::string& path, std::function<void(int32_t not_found)> done) {
    if (path.empty()) return -1;
    json root = ToJson();
    if (paths_relative) MakePlaylistPathsRelative(root, FolderOfPath(path, false));
    SetAttachmentFiles(root, path);
    const FileReplaceResult written =
        CreateFileDurably(path, PlaylistDocumentText(root, PlaylistTextForm::kKept), FileAccess::Exported);
    if (!written.Succeeded()) {
        WriteErrorLog("[ExportWithImages] Could not write " + SanitizeUtf8(path) + ": " + written.error);
        return -1;
    }
    return WriteAttachmentsBeside(path, std::move(done));
}

int32_t PlaylistManager::WriteAttachmentsBeside(const std::string& path, std::function<void(int32_t not_found)> done) {
    HandNoteImagesBeside(NoteImagesOfPlaylist(*this), path, std::move(done));
    return 0;
}
