#pragma once
// One row of the playlist: its media, in and out points, note, status, guest
// notes, drawings, view and colour settings, tracker links and the run-time facts
// the panels cache for it. A plain value: copies travel to workers, export jobs
// and undo steps, so copying and moving are member-wise.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/frame_annotations.h"
#include "model/frame_value_map.h"
#include "model/grading_params.h"
#include "model/guest_note.h"
#include "model/note_attachment.h"
#include "model/note_edit_buffer.h"
#include "model/rare_member.h"
#include "model/shot_cdl.h"
#include "model/tracking_metadata.h"
#include "model/write_counted_list.h"

// Review status of a row.
enum ItemStatus : int32_t { kStatusPending = 0, kStatusApproved = 1, kStatusNotApproved = 2 };

// `PlaylistItem::proxy_idx`.
enum ProxyTier : int32_t {
    kProxyFull = 0,
    kProxyHalf = 1,
    kProxyQuarter = 2,
    kProxyEighth = 3,
    kProxySmartRamFit = 4,  // chosen so the whole playlist fits the memory budget
};

// A number no row has carried before in this process.
uint64_t NewCacheFileChange();

struct PlaylistItem {
    std::string path;
    std::string source_swf;         // the .swf a rendered Flash row came from
    int32_t in_frame = -1;          // -1: the clip's first frame
    int32_t out_frame = -1;         // -1: the clip's last frame
    std::string frame_number_text;  // zero-padded number text of an image sequence's first frame
    int32_t start_frame = -1;       // renumbers the clip; -1: from the file name or the preference
    std::string notes;              // the committed note text
    // The note as edited in place by the notes panel: zero-terminated, at most
    // 16383 bytes, held only once written. `notes` stays the truth for a note
    // that does not fit (see PlaylistItemNoteText).
    NoteEditBuffer note_edit_buffer;
    int32_t note_in = -1;  // passage the note is about; -1: none
    int32_t note_out = -1;
    bool is_video = false;
    bool single_frame = false;
    int32_t status = kStatusPending;
    std::string decided_by_id;  // session participant who set the status
    std::string decided_by_name;
    double decided_at = 0.0;      // ms since 1970-01-01 UTC
    int32_t decided_status = -1;  // the status the stamp describes; -1: no stamp
    WriteCountedList<GuestNote> guest_notes;
    WriteCountedList<NoteAttachment> attachments;
    std::string display_name;
    std::string version_label;
    int32_t duration = 0;             // frames; 0 while unknown
    bool media_missing = false;       // its probe found no file of the media on this computer
    uint32_t thumb_texture = 0;       // OpenGL texture; never deleted by the record
    std::vector<float> thumb_pixels;  // RGBA floats, row by row
    int32_t thumb_width = 0;
    int32_t thumb_height = 0;
    std::unordered_map<int32_t, FrameAnnotations> annotations;                   // by frame
    std::map<int32_t, FrameValueMap> timeline_textures;                          // by layer, then frame
    std::map<int32_t, std::map<int32_t, std::vector<float>>> kept_thumb_pixels;  // layer, frame
    std::map<int32_t, std::map<int32_t, std::pair<int32_t, int32_t>>> kept_thumb_sizes;
    int64_t kept_thumb_bytes = 0;  // 4 bytes per value of kept_thumb_pixels
    std::vector<float> waveform;   // 375 values a second of media
    bool waveform_ready = false;
    // Names what the row's thumbnail cache file would hold (`path`, `waveform`,
    // `kept_thumb_pixels`, `kept_thumb_sizes`): a new row and each change of
    // them take a fresh number, so two rows share one only when one is a copy
    // of the other as it stood. A save compares it with the number the file
    // was written with instead of looking at megabytes of pictures.
    uint64_t cache_file_change = NewCacheFileChange();
    bool has_saved_settings = false;  // the row's own view settings are meaningful
    bool color_space_user_set = false;
    bool input_space_resolved = false;
    RareMember<GradingParams> grading;  // held once the row is graded
    std::string input_space_name;       // chosen OpenColorIO input space
    int32_t input_space_name_for = -1;  // grading.input_space the name belongs to
    uint8_t input_space_name_flag = 0;  // where the choice came from; 0 counts as 1
    RareMember<ShotCdl> cdl;
    int32_t par_idx = 0;
    float custom_par = 1.0f;
    float zoom = 1.0f;
    float pan_x = 0.0f;
    float pan_y = 0.0f;
    bool fit_mode = true;
    bool flip_h = false;
    bool flip_v = false;
    int32_t rotation = 0;
    int32_t target_fps_idx = 1;  // 23.976, 24, 25, 30, 50, 60; otherwise custom_fps
    float custom_fps = 24.0f;
    int32_t proxy_idx = kProxySmartRamFit;
    bool upload_in_progress = false;
    bool upload_ready = false;
    std::string upload_url;  // pre-signed address, valid when upload_ready
    RareMember<TrackingMetadata> x_tracking;
    int64_t tracker_media_id = -1;  // the tracker's id of the row's media; -1 for none
    int64_t preview_size = -1;      // bytes of the tracker preview; -1: unknown
    // Members of the row's object in a playlist document that this version
    // does not read; written back unchanged so a newer player's data survives.
    JsonValue document_unknown_keys;
};

// A default row whose `path` is the given path.
PlaylistItem PlaylistItemForPath(std::string path);

// To be called after every change of what the row's thumbnail cache file holds.
inline void NoteCacheFileChange(PlaylistItem& row) { row.cache_file_change = NewCacheFileChange(); }
