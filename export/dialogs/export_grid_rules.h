#pragma once
// The rules of the Export window's settings grid, apart from its drawing: the
// clip facts it reads, the labels of its cards, the size and range choices it
// works out from the job and writes back, and which watermark a format may
// carry. Pure: they read their arguments, and the Apply functions change only
// the job and form they are given.
#include <cstdint>
#include <string>

#include "export/dialogs/export_summaries.h"
#include "export/export_job.h"

struct ExportForm;

// What the window knows of the clip an export covers. `present` only for the
// clip on screen: a clip named by path has no size, range or numbering here.
struct ExportClipInfo {
    bool present = false;
    std::string name, clip_name, version;
    int32_t width = 0, height = 0;  // 0 when unknown
    double fps = 0.0;
    int32_t frame_count = 0;
    int32_t in_point = 0, out_point = -1;  // -1: none
    int32_t current_frame = 0;
    int32_t first_frame_number = 0;
    // The clip on screen is known to have no sound (an image sequence, or a
    // movie without an audio stream): a movie made of it is silent.
    bool silent = false;
};

// "EXR sequence" ... "MOV", "MP4"; an unknown number reads as EXR.
std::string ExportFormatLabel(int32_t format);
// The second card's title: "Codec", "Chroma", "Depth · compression" or "Depth".
std::string ExportSecondCardTitle(int32_t format);
// What the second card shows closed: "ProRes 422 HQ", "Half float · ZIP", "10-bit" ...
std::string ExportDetailPreview(const ExportJob& job);
// "No audio", "PCM 24-bit", "AAC" for a movie; "None" for a sequence.
std::string ExportAudioLabel(int32_t audio, bool movie);
// Whether the container offers the codec (MP4: H.264, HEVC and MJPEG only).
bool ContainerOffersCodec(int32_t format, int32_t codec);
// Whether the "Format options" section is shown, and its one-line summary.
bool HasFormatOptions(const ExportJob& job);
std::string FormatOptionsSummary(const ExportJob& job);
// The output field's placeholder for the format.
std::string ExportOutputPlaceholder(int32_t format);

// Colour modes as the menu names them: "Grade as shown", "Source, no grade" ...
std::string ExportColourModeLabel(int32_t mode);
// The selected segment of the two colour segments: 0 grade as shown, 1
// source, -1 for the modes that have no segment.
int32_t ColourSegmentOf(int32_t mode);

enum ExportSizeChoice : int32_t { kSizeSource = 0, kSize1920Wide = 1, kSizeHalf = 2, kSizeCustom = 3 };
// "source", "1920_wide", "half", "custom".
std::string ExportSizeChoiceKey(int32_t choice);

// The source size the Size card works from: the clip on screen's for one
// clip, unknown (0 x 0) for the whole playlist.
struct ExportSizeSource {
    int32_t width = 0, height = 0;
    bool half_disabled = true;
};
ExportSizeSource SizeSourceOf(const ExportClipInfo& clip, bool whole_playlist);
// The segment shown selected.
int32_t CurrentSizeChoice(bool custom_chosen, const ExportJob& job, const ExportSizeSource& source);
// A clicked segment: the custom flag follows the click, the job's size the choice.
void ApplySizeChoice(int32_t clicked, ExportForm& form, const ExportSizeSource& source);
// Custom width and height below 1 mean "keep": 0.
void KeepSizeFieldsValid(ExportJob& job);

// The first and last frame of one clip the job exports, capped to the clip;
// unknown without a clip on screen that reports frames.
ExportFooterRange ResolveClipRange(const ExportJob& job, const ExportClipInfo& clip);
// The header's line: "3 clips · one file each", or the clip's name, its
// frame numbers, size and rate ("sh010 · 1001–1100 · 1920×1080 · 23.976 fps").
std::string ExportHeaderSummary(const ExportClipInfo& clip, const ExportJob& job, bool whole_playlist,
                                int32_t clip_count);
// The frames one clip writes after the step: 1 when unknown or for a playlist.
int32_t FramesOfOneClip(const ExportJob& job, const ExportClipInfo& clip, bool whole_playlist);
// 0 the clip's in/out, 1 the whole clip, 2 a custom range.
int32_t ExportRangeMode(const ExportJob& job, int32_t frame_count);
// The range buttons and bar need one clip on screen with frames.
bool RangeControlsShown(const ExportClipInfo& clip, bool whole_playlist);
// "Use In / Out" (mode 0) or "Whole Clip" (mode 1) clicked.
void ApplyRangeMode(int32_t mode, ExportJob& job, int32_t frame_count);
// "4:2:2": the job's chroma, or its codec's own when unset or unreadable.
std::string ChromaLabel(const ExportJob& job);
// "in–out of n", "whole clip · n frames" ...: the Range card's line.
std::string ExportRangeSummary(const ExportJob& job, const ExportClipInfo& clip, bool whole_playlist);

// A watermark is for review formats: JPEG sequences, MOV and MP4.
bool WatermarkAllowedFor(int32_t format);
extern const char* const kPlatesStayClean;
// The watermark row's subtitle: the watermark's text, or why plates have none.
std::string WatermarkRowLine(const ExportJob& job);
