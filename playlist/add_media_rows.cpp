#include "playlist/add_media_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "media/readers/image_sequence.h"
#include "platform/file_identity.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/sequence_files.h"
#include "settings/preference_store.h"

namespace {

// The file name without its last extension, as the file system splits it: a
// name that starts with its only dot keeps it.
std::string StemOf(const std::string& slashed_path) {
    return std::filesystem::path(slashed_path).filename().stem().string();
}

std::string VersionLabelOf(const std::string& path) {
    std::size_t pos = 0;
    std::size_t length = 0;
    if (!FindVersionToken(path, pos, length)) return {};
    return ToLowerAscii(std::string_view(path).substr(pos, length));
}

// Written to standard output only: the exporter already showed the user its own notice.
void WriteSwfNotRendered(const std::string& reason) {
    const std::string line = "[Playlist] SWF not rendered: " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// A Flash file the movie decoder cannot play is rendered to numbered pictures,
// and the row then plays those. True when the row now names the pictures.
bool RenderFlashRow(const std::string& path, PlaylistItem& row) {
    {
        FFmpegDecoder decoder;
        if (decoder.Open(path, 1, 1.0f, false)) return false;  // plays as any movie
    }
    std::string first_frame;
    int32_t frame_count = 0;
    double frame_rate = 24.0;
    std::string error;
    if (!RenderSwfThroughHook(path, first_frame, frame_count, frame_rate, error)) {
        WriteSwfNotRendered(error);
        return false;
    }
    row.source_swf = NormalizePathKey(path);
    row.path = NormalizePathKey(first_frame);
    row.is_video = false;
    row.duration = std::max(frame_count, 0);
    row.custom_fps = static_cast<float>(frame_rate);
    row.target_fps_idx = FpsPresetIndex(row.custom_fps);
    return true;
}

std::string ContentNoticeOf(const ContentFacts& content, const std::string& path) {
    FileKindProbe probe;
    if (content.action >= 1 && content.action <= 3) probe.verdict = static_cast<FileKindVerdict>(content.action);
    probe.content_kind = content.content_kind;
    probe.empty = content.empty;
    probe.refusal = content.refusal;
    return FileKindNoticeText(probe, path);
}

}  // namespace

PlaylistItem MakeRowFromPath(const std::string& path) {
    PlaylistItem row;
    row.path = NormalizePathKey(path);
    // The interface and the playlist document need well-formed text; the
    // path keeps its bytes, since they are what opens the file.
    row.display_name = SanitizeUtf8(StemOf(row.path));
    row.version_label = VersionLabelOf(row.path);
    row.is_video = IsMovieExtension(LowerExtensionOf(row.path));
    row.target_fps_idx = 1;
    row.custom_fps = 24.0f;
    return row;
}

void ResolveSingleFrame(PlaylistItem& row) {
    const AddContext context = std::exchange(CurrentAddContext(), AddContext{});
    const std::string name = FileNameAfterSeparator(row.path, false);
    std::size_t pos = 0;
    std::size_t length = 0;
    const bool numbered = FindSequenceFrameDigits(name, pos, length);
    const bool context_decides = context.single_frame >= 0 && NormalizePathKey(context.path) == row.path;
    const bool as_sequence = context_decides ? context.single_frame == 0 : Preferences().auto_detect_sequence.Load();
    row.single_frame = !as_sequence && !row.is_video && numbered;
    // A sequence is named for all its frames, not for the first one found;
    // a name the user or a tracker gave stays.
    if (!row.is_video && numbered && as_sequence && row.display_name == SanitizeUtf8(StemOf(row.path)))
        row.display_name = SanitizeUtf8(SequenceNameOfFile(name));
    SetSinglePicturePath(row.path, row.single_frame);
}

void ApplyProbedClipFacts(PlaylistItem& row, const ClipProbeFacts& facts) {
    row.media_missing = facts.missing;
    if (!facts.is_video) {
        row.duration = std::max(facts.frame_count, 0);
        if (!facts.first_file.empty()) row.frame_number_text = FrameNumberTextOfPath(facts.first_file);
        if (facts.quarter_turns != 0 && !row.has_saved_settings) {
            row.rotation = facts.quarter_turns;
            row.has_saved_settings = true;
        }
    } else if (facts.ok) {
        row.duration = std::max(facts.frame_count, 0);
    }
}

void ApplyClipProbe(PlaylistItem& row, const ClipProbeFacts& facts) {
    ApplyProbedClipFacts(row, facts);
    if (!facts.is_video) {
        row.custom_fps = Preferences().sequence_default_fps.Load();
        row.target_fps_idx = FpsPresetIndex(row.custom_fps);
    } else if (facts.ok) {
        row.custom_fps = static_cast<float>(facts.frame_rate);
        row.target_fps_idx = FpsPresetIndex(row.custom_fps);
    }
}

int32_t FpsPresetIndex(float rate) {
    static constexpr float kPresets[] = {23.976f, 24.0f, 25.0f, 30.0f, 50.0f, 60.0f};
    for (int32_t i = 0; i < 6; ++i) {
        if (std::fabs(rate - kPresets[i]) < 0.01f) return i;
    }
    return 6;
}

std::string FileKindNotice(const std::optional<ContentFacts>& content, const ClipProbeFacts& facts,
                           const std::string& path) {
    // An empty or refused file says so, rather than that it cannot be read.
    if (content && (content->empty || content->refusal != MediaPathRefusal::None)) {
        return ContentNoticeOf(*content, path);
    }
    // Media a shot list or a playlist names that is not on disk still becomes
    // a row; the notice says which file is missing.
    if (facts.missing) return MissingFileText(path);
    if (facts.is_video && !facts.ok && !IsSwfPath(path)) return NotReadableText(path);
    if (content) return ContentNoticeOf(*content, path);
    return {};
}

MediaPathRefusal MediaPathRefusalOf(const std::string& path) {
    return MediaPathRefusalOf(path, ReadFileIdentity(path).type);
}

MediaPathRefusal MediaPathRefusalOf(const std::string& path, FileEntryType type) {
    if (IsWebAddress(path)) return MediaPathRefusal::WebAddress;
    if (type == FileEntryType::Other) return MediaPathRefusal::NotRegularFile;
    return MediaPathRefusal::None;
}

namespace {

// Everything of an add before the clip probe. False when the row is complete
// without one: a path never to be opened, or a Flash file rendered to frames.
bool PrepareBeforeProbe(const std::string& path, MediaPathRefusal refusal, PreparedMediaRow& prepared) {
    PlaylistItem& row = prepared.row;
    row = MakeRowFromPath(path);

    if (refusal != MediaPathRefusal::None) {
        ResolveSingleFrame(row);
        ContentFacts refused;
        refused.action = 3;
        refused.refusal = refusal;
        prepared.notice = FileKindNotice(refused, ClipProbeFacts{}, path);
        return false;
    }

    if (row.is_video && IsSwfPath(path) && RenderFlashRow(path, row)) {
        CurrentAddContext() = AddContext{};  // the context served this add, unused
        return false;
    }

    // Before the probe, so that the probe's sequence listing already knows a
    // numbered picture that is to stand alone.
    ResolveSingleFrame(row);
    return true;
}

}  // namespace

PreparedMediaRow PrepareMediaRow(const std::string& path) {
    PreparedMediaRow prepared;
    if (!PrepareBeforeProbe(path, MediaPathRefusalOf(path), prepared)) return prepared;
    MarkForContentCheck(path);
    PlaylistItem& row = prepared.row;
    const ClipProbeFacts facts = ProbeClip(path, row.is_video);
    row.is_video = facts.is_video;
    ApplyClipProbe(row, facts);

    std::optional<ContentFacts> content;
    if (ContentFacts filed; TakeContentFacts(path, filed)) content = std::move(filed);
    prepared.notice = FileKindNotice(content, facts, path);
    return prepared;
}

PreparedMediaRow PrepareUnprobedMediaRow(const std::string& path, FileEntryType type) {
    PreparedMediaRow prepared;
    if (!PrepareBeforeProbe(path, MediaPathRefusalOf(path, type), prepared)) return prepared;
    // The row stands as its name says until its probe: the probe's content
    // check (marked as the probe goes out) reads the first bytes off the
    // loop, and a file that is another kind than its name comes back as that
    // kind. Read here, a long list's files were each opened before its first
    // picture.
    prepared.probe_pending = true;
    return prepared;
}
