#pragma once
// The short lines the Export window explains its choices with: which encoder
// will write an H.264 or HEVC movie, what size the frames get, which files
// the export writes, how the output name is built, and the colour fields.
// Pure: they read their arguments and give text.
#include <cstdint>
#include <string>
#include <vector>

#include "export/export_job.h"

struct EncoderNoteText {
    std::string text;
    bool warning = false;  // no encoder can write the codec here
};

// The note for H.264 and HEVC; empty for the other codecs. `offered` is what
// opened in this machine's probe, `last` the encoder the last export of that
// codec opened (empty when none).
EncoderNoteText EncoderNote(int32_t codec, const std::string& chroma, const std::vector<std::string>& offered,
                            const std::string& last);

// "w × h" of the frames for a source of that size (0 when unknown).
std::string SizeTargetText(int32_t source_width, int32_t source_height, const ExportJob& job);
// The line under the Size card.
std::string SizeSummary(int32_t source_width, int32_t source_height, const ExportJob& job);
// "In · ACEScg", "Out · as the grade".
std::string SpaceFieldLabel(const std::string& field, const std::string& space);

struct NameSegment {
    std::string text;  // plain text, or "clip", "version", "recipient"
    bool is_token = false;
    bool operator==(const NameSegment&) const = default;
};
// The output name split at "<clip>", "<version>" and "<recipient>".
std::vector<NameSegment> SplitNameTokens(const std::string& name);

// "→ sh010_take2.mov", "→ 12 files, e.g. ...", "→ a.1001.exr ... a.1095.exr";
// empty without an output.
std::string OutputSummary(const ExportJob& job, const std::string& clip, const std::string& version, int32_t frames,
                          bool whole_playlist, int32_t clips);

// The frames the footer counts: first and last of one clip, when resolved.
struct ExportFooterRange {
    int32_t first = 0, last = -1;
    bool known = false;
};
// "Custom · 1920 wide · 3 clips · burn-in on", "dailies · source size · 48 frames · no burn-in".
std::string ExportFooterSummary(const std::string& preset_label, const std::string& size_text, bool whole_playlist,
                                int32_t clip_count, const ExportFooterRange& range, int32_t step, bool burn_in);
