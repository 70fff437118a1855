#pragma once
// What restoring the last session needs from the layers above the settings:
// the playlist, the media panel's probe table and resume card, track B, the
// framing guides and the JSON readers of grades, drawings and review notes.
// Their owners fill this record in at start. A member left empty reads as
// "nothing there": no rows, no probe entries, nothing to apply.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/frame_annotations.h"
#include "model/framing_guides.h"
#include "model/grading_params.h"
#include "model/guest_note.h"

struct PlaylistItem;

// The readers of the parts of an item-state entry whose JSON form belongs to
// the grading and notes code. Each may throw the JSON library's errors for a
// value of the wrong kind; the restore catches them. Drawings, guest notes and
// note attachments are read by the model's own readers; the grade reader
// lives above the settings and must be set.
struct ItemStateReaders {
    std::function<GradingParams(const nlohmann::json& grade)> grade_from_json;
};

// The framing guides as their JSON reader gives them.
using FramingGuidesChoice = FramingGuides;

struct LastSessionRestoreHooks {
    ItemStateReaders readers;

    // Playlist (each call takes the playlist's own lock).
    std::function<std::size_t()> row_count;
    std::function<std::string(std::size_t row)> row_media_path;
    // Adds a plain row for the path; returns its index.
    std::function<int32_t(const std::string& path)> append_row;
    // Adds media the way the media panel does (a Flash file is rendered first).
    std::function<void(const std::string& path)> add_media;
    // The add context that the add operations read: the path and whether the
    // saved row showed a single frame.
    std::function<void(const std::string& path, bool single_frame)> set_add_context;
    // Runs `edit` on the row under the playlist's lock.
    std::function<void(std::size_t row, const std::function<void(PlaylistItem&)>& edit)> edit_row;
    std::function<void(const nlohmann::json& notes)> merge_notes_json;
    std::function<void()> raise_change_count;
    // Marks the unsaved-changes journal clean and advances its change counters.
    std::function<void()> mark_journal_clean;
    std::function<void(const std::string& settings_path)> reload_thumb_cache;
    std::function<void(uint32_t word)> set_framing_guides_word;

    // Media panel.
    std::function<void()> withdraw_resume_offer;
    // Registers a probe entry (not running) for a row's clip.
    std::function<void(const std::string& path)> register_pending_probe;
    std::function<bool(const std::string& path)> has_probe_entry;

    // Viewer and track B.
    std::function<FramingGuidesChoice(const nlohmann::json& object)> framing_guides_from_json;
    // Reads `track_b` of the last-session object into the pending track B state.
    std::function<void(const nlohmann::json& last_session)> apply_pending_track_b;
};

void SetLastSessionRestoreHooks(LastSessionRestoreHooks hooks);
const LastSessionRestoreHooks& CurrentLastSessionRestoreHooks();
