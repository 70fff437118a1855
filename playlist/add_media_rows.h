#pragma once
// The steps that every way of adding a media row shares: making the row from
// its path, deciding whether a numbered picture stands alone, taking over what
// a clip probe found, and wording the notice for a file that cannot be shown
// as its extension says. The manager's AddMedia, Append and
// ApplyClipProbeResult put them together.
//
// Paths keep their letter case everywhere here: on this system "Shot.exr"
// and "shot.exr" are two files.
#include <cstdint>
#include <optional>
#include <string>

#include "model/playlist_item.h"
#include "platform/file_identity.h"
#include "playlist/content_check.h"
#include "playlist/picture_facts.h"

// A fresh row for the path: `path` with '\' turned into '/', `display_name`
// the file name without its last extension (well-formed UTF-8 even when the
// name's bytes are not), `version_label` the path's last version token in
// lower case, `is_video` from the extension, 24 fps.
PlaylistItem MakeRowFromPath(const std::string& path);

// Decides whether the row's numbered picture is shown alone, consuming this
// thread's CurrentAddContext: a context naming this very path decides,
// otherwise the "auto_detect_sequence" preference. Records the decision in
// the process's single-picture paths, which the sequence listing reads.
void ResolveSingleFrame(PlaylistItem& row);

// Takes over what a probe found of the clip itself: frames, the first frame
// number text and the picture's upright turn (unless the row has its own
// view settings); a movie that did not open gives nothing. Leaves the
// row's frame rate as it stands.
void ApplyProbedClipFacts(PlaylistItem& row, const ClipProbeFacts& facts);

// Takes over a probe's facts: frames, first frame number text, the picture's
// upright turn (unless the row has its own view settings) and the
// "sequence_default_fps" rate for pictures and sequences; frames and rate for
// a movie that opened; nothing for one that did not.
void ApplyClipProbe(PlaylistItem& row, const ClipProbeFacts& facts);

// The row's frame-rate preset: 0 = 23.976, 1 = 24, 2 = 25, 3 = 30, 4 = 50,
// 5 = 60 (each within 0.01, single precision), 6 = custom.
int32_t FpsPresetIndex(float rate);

// Why the added file is not shown as its extension says; empty for no notice.
// `content` is what the content check filed for the path, when anything.
std::string FileKindNotice(const std::optional<ContentFacts>& content, const ClipProbeFacts& facts,
                           const std::string& path);

// A row made and probed, ready to be placed; made without RowMutex.
struct PreparedMediaRow {
    PlaylistItem row;
    std::string notice;          // empty for none
    bool probe_pending = false;  // made without its clip probe, which is still to run
};

// Everything of adding a file that reads the disk: Flash rendering, the
// single-picture decision, the content check and the clip probe. A path that
// is neither a regular file, a folder nor missing (a pipe, device or socket),
// and a web address, is never opened: it becomes an unprobed row with a
// notice saying why.
PreparedMediaRow PrepareMediaRow(const std::string& path);

// PrepareMediaRow without the clip probe, for a row whose facts may come
// later: the row's kind is its extension's and the row is marked
// `probe_pending` (frames 0: unknown until the probe lands); the file is not
// opened. Its probe's content check (ProbeClip) finds a file that is another
// kind than its name says. `type` is what the entry is, links followed, as
// the caller just read it. A refused path and a Flash file are prepared
// whole, as PrepareMediaRow does.
PreparedMediaRow PrepareUnprobedMediaRow(const std::string& path, FileEntryType type);

// The reason the path is not to be opened at all; None for a path that may be
// probed. Looks at the entry's type only, never opens it.
MediaPathRefusal MediaPathRefusalOf(const std::string& path);
// The same for an entry whose type (links followed) was just read.
MediaPathRefusal MediaPathRefusalOf(const std::string& path, FileEntryType type);
