/*
 * Works out the words and choices the settings grid shows, from the job, the clip and the form
 * alone; nothing is drawn here and no state is kept between calls. The grid asks again every
 * frame: a press goes through ApplySizeChoice or ApplyRangeMode into the job, and
 * CurrentSizeChoice or ExportRangeMode then reads the choice back from the job's numbers. Negative
 * in and out frames mean "not set", and a resize of 0 by 0 means the source size. ResolveClipRange
 * turns unset ends into real frames for the header, the frame count and the range bar.
 */
#include "export/dialogs/export_grid_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "export/burnin/watermark_segments.h"
#include "export/dialogs/export_form.h"
#include "export/video_encoders.h"
#include "foundation/text.h"

namespace {

// A std::string and not a plain literal, so that expressions such as "Depth" + kDot compile.
const std::string kDot = " \xC2\xB7 ";
const std::string kEnDash = " \xE2\x80\x93 ";

std::string Lower(std::string text) {
    // The cast is needed because tolower is undefined for negative values, which bytes of
    // non-ASCII text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A job that names no compression is shown as zip.
std::string CompressionShown(const std::string& compression) {
    return ToUpperAscii(compression.empty() ? "zip" : Lower(compression));
}

bool IsH26x(int32_t codec) { return codec == kCodecH264 || codec == kCodecH265; }

// Steps below 1 read as 1, in line with the frame counts, which never divide by less than 1.
std::string StepText(const ExportJob& job) { return "step " + std::to_string(job.step < 2 ? 1 : job.step); }

}  // namespace

// "420" reads "4:2:0"; an unset or unreadable chroma reads as the codec's own.
std::string ChromaLabel(const ExportJob& job) {
    std::string chroma = NormalizeChroma(job.chroma);
    if (chroma.empty() || chroma == "?") chroma = DefaultChroma(job.codec, job.format);
    return ColonChroma(chroma);
}

std::string ExportFormatLabel(int32_t format) {
    static const char* const kLabels[] = {"EXR sequence", "DPX sequence", "TIFF sequence", "JPEG sequence",
                                          "PNG sequence", "KVOR (.kvbx)", "MOV",           "MP4"};
    // The format is the index into the labels, so their order has to follow the format constants
    // and kExportMp4 has to stay the last. A number outside them reads as the EXR label.
    return kLabels[format >= 0 && format <= kExportMp4 ? format : 0];
}

std::string ExportSecondCardTitle(int32_t format) {
    switch (format) {
        case kExportMov:
        case kExportMp4: return "Codec";
        case kExportJpg: return "Chroma";
        case kExportDpx:
        case kExportPng:
        case kExportKvbx: return "Depth";
        // EXR and TIFF end up here, the two whose preview shows a compression after the depth.
        default: return "Depth" + kDot + "compression";
    }
}

// A bit depth of 0 means unset and shows the format's usual one: 10 for DPX, 16 for TIFF. A TIFF
// job with depth 0 and no compression reads "16-bit · ZIP". EXR and KVOR only tell 32 from the
// rest, which reads as half float.
std::string ExportDetailPreview(const ExportJob& job) {
    switch (job.format) {
        case kExportMov:
        case kExportMp4: return ExportCodecLabel(job.codec);
        case kExportDpx: return std::to_string(job.bit_depth == 0 ? 10 : job.bit_depth) + "-bit";
        case kExportTiff:
            return (job.bit_depth == 32 ? std::string("32-bit float")
                                        : std::to_string(job.bit_depth == 0 ? 16 : job.bit_depth) + "-bit") +
                   kDot + CompressionShown(job.compression);
        case kExportJpg: {
            // Here every chroma other than 422 and 420 reads 4:4:4, an unset one too; the codec
            // default that ChromaLabel falls back on plays no part.
            const std::string chroma = NormalizeChroma(job.chroma);
            return chroma == "422" ? "4:2:2" : chroma == "420" ? "4:2:0" : "4:4:4";
        }
        case kExportPng: return "8-bit";
        case kExportKvbx: return job.bit_depth == 32 ? "Float" : "Half float";
        default:
            return std::string(job.bit_depth == 32 ? "Float" : "Half float") + kDot + CompressionShown(job.compression);
    }
}

std::string ExportAudioLabel(int32_t audio, bool movie) {
    // Image sequences carry no sound, so the job's audio setting is ignored for them.
    if (!movie) return "None";
    return audio == kAudioPcm ? "PCM 24-bit" : audio == kAudioAac ? "AAC" : "No audio";
}

bool ContainerOffersCodec(int32_t format, int32_t codec) {
    if (format == kExportMp4) return IsH26x(codec) || codec == kCodecMjpeg;
    // Leans on the order of the codec constants: all from kCodecProresProxy to kCodecMjpeg count
    // as offered. Any format but MP4 gets this answer.
    return codec >= kCodecProresProxy && codec <= kCodecMjpeg;
}

// True in just the cases where FormatOptionsSummary has something to list, so the two have to
// change together. A ProRes movie without custom colour has no options.
bool HasFormatOptions(const ExportJob& job) {
    return job.color == kColorCustom || !IsMovieExportFormat(job.format) || IsH26x(job.codec) ||
           job.codec == kCodecMjpeg;
}

// Lists the parts that matter for the format. A JPEG job with quality 90, start number 1001 and
// padding 4 gives "q90 · from 1001 · 4 digits".
std::string FormatOptionsSummary(const ExportJob& job) {
    std::vector<std::string> parts;
    const bool movie = IsMovieExportFormat(job.format);
    if (job.format == kExportJpg) parts.push_back("q" + std::to_string(job.quality));
    if (!movie) {
        parts.push_back("from " + std::to_string(job.start_number));
        parts.push_back(std::to_string(job.padding) + " digits");
    } else if (IsH26x(job.codec)) {
        // A bitrate above 0 takes the place of the CRF value; at 0 the CRF is what is shown.
        parts.push_back(job.bitrate_kbps > 0 ? std::to_string(job.bitrate_kbps) + " kb/s"
                                             : "CRF " + std::to_string(job.crf));
        parts.push_back(ChromaLabel(job));
    } else if (job.codec == kCodecMjpeg) {
        parts.push_back("q" + std::to_string(job.quality));
        parts.push_back(ChromaLabel(job));
    }
    if (job.color == kColorCustom) parts.push_back("CC");
    std::string summary;
    // The dot goes before every part but the first, so a single part stands alone and no parts
    // give an empty text.
    for (const std::string& part : parts) summary += (summary.empty() ? "" : kDot) + part;
    return summary;
}

std::string ExportOutputPlaceholder(int32_t format) {
    return IsMovieExportFormat(format) ? "~/exports/<clip>_<version>.mov" : "a folder, or ~/exports/<clip>.####.exr";
}

std::string ExportColourModeLabel(int32_t mode) {
    switch (mode) {
        case kColorViewer: return "Grade as shown";
        case kColorClip: return "The clip's saved grade";
        case kColorCustom: return "Custom CC values";
        default: return "Source, no grade";
    }
}

// -1 lights no segment; it stands for the clip's grade, custom values and unknown modes.
int32_t ColourSegmentOf(int32_t mode) { return mode == kColorViewer ? 0 : mode == kColorSource ? 1 : -1; }

std::string ExportSizeChoiceKey(int32_t choice) {
    switch (choice) {
        case kSizeSource: return "source";
        case kSize1920Wide: return "1920_wide";
        case kSizeHalf: return "half";
        default: return "custom";
    }
}

ExportSizeSource SizeSourceOf(const ExportClipInfo& clip, bool whole_playlist) {
    ExportSizeSource source;
    if (clip.present && !whole_playlist) {
        source.width = clip.width;
        source.height = clip.height;
    }
    // A playlist has no single width to halve, and widths under 4 are too small for it.
    source.half_disabled = source.width < 4 || whole_playlist;
    return source;
}

// Derives the choice from the numbers, so it can change with the clip: a width of 1024 is Half for
// a 2048-wide source but Custom for a 4096-wide one.
int32_t CurrentSizeChoice(bool custom_chosen, const ExportJob& job, const ExportSizeSource& source) {
    // Comes first, so typing 1920 into the W field doesn't close the fields under the user's
    // hands.
    if (custom_chosen) return kSizeCustom;
    const int32_t w = job.resize_w, h = job.resize_h;
    if (w == 0 && h == 0) return kSizeSource;
    // Tested before Half: a 3840-wide source halved is "1920 wide" too.
    if (w == 1920 && h == 0) return kSize1920Wide;
    // Uses the same integer division as ApplySizeChoice, so an odd width such as 4095 is stored
    // and recognised as 2047 alike.
    if (h == 0 && !source.half_disabled && w == source.width / 2) return kSizeHalf;
    return kSizeCustom;
}

void ApplySizeChoice(int32_t clicked, ExportForm& form, const ExportSizeSource& source) {
    // In a frame without a click the index is negative and nothing may change, the custom flag
    // included.
    if (clicked < kSizeSource || clicked > kSizeCustom) return;
    if (clicked == kSizeHalf && source.half_disabled) return;
    form.custom_size = clicked == kSizeCustom;
    ExportJob& job = form.job;
    switch (clicked) {
        case kSizeSource: job.resize_w = job.resize_h = 0; break;
        case kSize1920Wide: job.resize_w = 1920, job.resize_h = 0; break;
        // Only the width is set; a height of 0 keeps the aspect.
        case kSizeHalf: job.resize_w = source.width / 2, job.resize_h = 0; break;
        default: break;  // Custom keeps what is set
    }
}

void KeepSizeFieldsValid(ExportJob& job) {
    job.resize_w = std::max(job.resize_w, 0);
    job.resize_h = std::max(job.resize_h, 0);
}

// Each end comes from the job if set, else from the clip's own point, else from the clip's first
// or last frame. For 100 frames with an in point of 10 and no out point, an unset job gives 10 to
// 99. Frames past the end are pulled back to the last one, but the ends are not put in order: in
// 50 with out 20 is returned as it is.
ExportFooterRange ResolveClipRange(const ExportJob& job, const ExportClipInfo& clip) {
    if (!clip.present || clip.frame_count <= 0) return {};
    const int32_t last_frame = clip.frame_count - 1;
    int32_t first = job.in >= 0 ? job.in : std::max(clip.in_point, 0);
    int32_t last = job.out >= 0 ? job.out : clip.out_point >= 0 ? clip.out_point : last_frame;
    first = std::min(first, last_frame);
    last = std::min(last, last_frame);
    return {first, last, true};
}

namespace {

// Three decimals at most, without trailing zeros: 23.976, 24, 29.97.
std::string RateText(double fps) {
    char text[32];
    // Three decimals put a point in the text, which is where stripping the zeros stops: 120 is
    // written as 120.000, cut to "120." and then to "120", keeping its own zero.
    std::snprintf(text, sizeof text, "%.3f", fps);
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

std::string ExportHeaderSummary(const ExportClipInfo& clip, const ExportJob& job, bool whole_playlist,
                                int32_t clip_count) {
    const std::string dot = " \xC2\xB7 ";
    if (whole_playlist)
        return std::to_string(clip_count) + (clip_count == 1 ? " clip" : " clips") + dot +
               (IsMovieExportFormat(job.format) ? "one file each" : "one sequence each");
    std::string text = clip.name.empty() ? "no clip on screen" : clip.name;
    if (!clip.present) return text;
    const ExportFooterRange range = ResolveClipRange(job, clip);
    // The job counts frames from 0 while people read the clip's own numbering: frames 10 to 99 of
    // a clip starting at 1001 show as 1011–1100.
    if (range.known)
        text += dot + std::to_string(range.first + clip.first_frame_number) + "\xE2\x80\x93" +
                std::to_string(range.last + clip.first_frame_number);
    if (clip.width > 0 && clip.height > 0)
        text += dot + std::to_string(clip.width) + "\xC3\x97" + std::to_string(clip.height);
    if (clip.fps > 0.0) text += dot + RateText(clip.fps) + " fps";
    return text;
}

// A playlist or an unknown range counts as 1, and ends in the wrong order as 0. Both ends are
// included: 10 to 19 with step 4 gives 9 / 4 + 1 = 3, the frames 10, 14 and 18.
int32_t FramesOfOneClip(const ExportJob& job, const ExportClipInfo& clip, bool whole_playlist) {
    const ExportFooterRange range = ResolveClipRange(job, clip);
    if (whole_playlist || !range.known) return 1;
    if (range.last < range.first) return 0;
    return (range.last - range.first) / std::max(job.step, 1) + 1;
}

int32_t ExportRangeMode(const ExportJob& job, int32_t frame_count) {
    if (job.in < 0 && job.out < 0) return 0;
    // The count is checked because with 0 frames an unset out of -1 would equal frame_count - 1
    // and pass for the whole clip.
    if (frame_count >= 1 && job.in == 0 && job.out == frame_count - 1) return 1;
    return 2;
}

bool RangeControlsShown(const ExportClipInfo& clip, bool whole_playlist) {
    return !whole_playlist && clip.present && clip.frame_count >= 1;
}

void ApplyRangeMode(int32_t mode, ExportJob& job, int32_t frame_count) {
    if (mode == 0) {
        // Unset ends make the range follow the clip's own in and out points again, even if those
        // move later.
        job.in = job.out = -1;
    } else if (mode == 1 && frame_count >= 1) {
        job.in = 0;
        job.out = frame_count - 1;
    }
}

// Has three forms: a playlist, a clip with frames, and no usable clip, where the job's raw numbers
// are shown. In 10, out 19, step 4 and a first number of 1001 read "1011–1020 · 3 frames · step
// 4".
std::string ExportRangeSummary(const ExportJob& job, const ExportClipInfo& clip, bool whole_playlist) {
    if (whole_playlist) return "each clip's own in and out" + kDot + StepText(job);
    if (clip.present && clip.frame_count >= 1) {
        const int32_t last_frame = clip.frame_count - 1;
        const int32_t start = std::min(job.in >= 0 ? job.in : clip.in_point < 1 ? 0 : clip.in_point, last_frame);
        const int32_t end = std::min(job.out >= 0          ? job.out
                                     : clip.out_point >= 0 ? clip.out_point
                                                           : last_frame,
                                     last_frame);
        // The same count as in FramesOfOneClip; a change to one belongs in the other.
        const int32_t count = end >= start ? (end - start) / std::max(job.step, 1) + 1 : 0;
        return std::to_string(start + clip.first_frame_number) + kEnDash +
               std::to_string(end + clip.first_frame_number) + kDot + std::to_string(count) +
               (count == 1 ? " frame" : " frames") + kDot + StepText(job);
    }
    if (job.in < 0 && job.out < 0) return "the whole clip" + kDot + StepText(job);
    return "frames " + (job.in < 0 ? std::string("start") : std::to_string(job.in)) + kEnDash +
           (job.out < 0 ? std::string("end") : std::to_string(job.out)) + kDot + StepText(job);
}

const char* const kPlatesStayClean = "Watermarks are for review formats; plates stay clean";

bool WatermarkAllowedFor(int32_t format) { return format == kExportJpg || IsMovieExportFormat(format); }

// Where the format takes no watermark, the reason is shown instead of the job's watermark, which
// stays untouched.
std::string WatermarkRowLine(const ExportJob& job) {
    return WatermarkAllowedFor(job.format) ? WatermarkRowText(job.watermark) : kPlatesStayClean;
}
