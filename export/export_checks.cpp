/*
 * Collects everything wrong with an export job as a list of sentences, and works out which grade
 * the job applies. CheckExportJob tests the settings common to all formats, hands over to either
 * the movie or the still checks, and ends with colour. Each helper appends to the same list and
 * leaves the job unchanged, so the order of the calls is the order of the messages. The two grade
 * functions are also open to other callers, and the colour check uses one of them to decide
 * whether grading must be available.
 */
#include "export/export_checks.h"

#include <array>
#include <cmath>
#include <string_view>

#include "colour/builtin_colour_spaces.h"
#include "export/burnin/watermark_record.h"
#include "export/export_job.h"
#include "export/frame_operations.h"
#include "export/output_names.h"
#include "export/video_encoders.h"
#include "foundation/text.h"

namespace {

constexpr std::array<std::string_view, 10> kExrCompressions = {"none",  "rle", "zip",  "zips", "piz",
                                                               "pxr24", "b44", "b44a", "dwaa", "dwab"};
constexpr std::array<std::string_view, 4> kKvbxCompressions = {"htj2k", "wavelet", "lossless", "raw"};
constexpr std::array<std::string_view, 5> kTiffCompressions = {"none", "lzw", "zip", "deflate", "packbits"};

// The comparison is case-sensitive and the tables are lower case, so callers pass a name that is
// already lowered.
template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, const std::string& name) {
    for (std::string_view allowed : names) {
        if (name == allowed) return true;
    }
    return false;
}

// Relies on the codec numbering: ProRes and DNxHR fill 0 to 9 without a gap, while H.264, HEVC and
// MJPEG follow at 10 to 12. A codec numbered inside that range would be held to a single chroma as
// well.
bool SingleChromaCodec(int32_t codec) { return codec >= kCodecProresProxy && codec <= kCodecDnxhr444; }

void CheckChroma(const ExportJob& job, std::vector<std::string>& problems) {
    const std::string chroma = NormalizeChroma(job.chroma);
    // No chroma named means the job takes the default, which needs no check.
    if (chroma.empty()) return;
    // A question mark is how the normalised form marks a value it does not know. It must be caught
    // before the comparisons below, which would take it for a real chroma.
    if (chroma == "?") {
        problems.push_back("chroma is 444, 422 or 420");
        return;
    }
    if (IsMovieExportFormat(job.format)) {
        const std::string profile = DefaultChroma(job.codec, job.format);
        // The advice follows the wish, not the codec: a job asking for 444 is pointed to the 4444
        // and 444 codecs, any other mismatch to a 422 profile. H.264, HEVC and MJPEG pass here
        // with each known chroma.
        if (SingleChromaCodec(job.codec) && chroma != profile) {
            problems.push_back("codec " + ExportCodecKey(job.codec) + " is " + ColonChroma(profile) +
                               " by profile: pick " + (chroma == "444" ? "prores_4444 or dnxhr_444" : "a 422 profile") +
                               " or drop chroma");
        }
        return;
    }
    // Asking for 444 is accepted for every still format, since it only states what the other
    // stills hold anyway.
    if (job.format != kExportJpg && chroma != "444")
        problems.push_back("chroma subsampling only applies to JPG (and the movie codecs); other stills are 4:4:4");
}

bool OnlyBlanks(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

void CheckWatermark(const ExportJob& job, bool strict, std::vector<std::string>& problems) {
    const ExportWatermark& mark = job.watermark;
    // The settings of a watermark that is switched off are not looked at, so leftovers in them
    // cannot block an export.
    if (!mark.enabled) return;
    if (job.format != kExportJpg && !IsMovieExportFormat(job.format))
        problems.push_back(
            "watermark refused: Watermarks are for review formats; plates stay clean (MOV, MP4 and JPEG take one)");
    if (mark.opacity < 10 || mark.opacity > 100) problems.push_back("watermark opacity is 10 to 100 (percent)");
    // Stated as "not inside the range" so that NaN is reported too; testing for below 1 or above
    // 20 would let it through.
    if (!(mark.size >= 1.0f && mark.size <= 20.0f))
        problems.push_back("watermark size is 1 to 20 (percent of the height)");
    if (OnlyBlanks(mark.text)) problems.push_back("the watermark has no text");
    // Only a job about to run needs the recipient; a preset or draft can be checked before anyone
    // is named.
    if (strict && WatermarkUsesRecipient(mark.text) && job.identity.recipient.empty())
        problems.push_back("the watermark prints {recipient}: say who receives the export");
}

void CheckKvbx(const ExportJob& job, std::vector<std::string>& problems) {
    const int32_t depth = job.bit_depth;
    const std::string compression = ToLowerAscii(job.compression);
    // Depth 0 means none was chosen and passes for every format; the same holds in the still
    // checks.
    if (depth != 0 && depth != 16 && depth != 32) problems.push_back("KVBX bit depth is 16 (half) or 32 (float)");
    if (!compression.empty() && !IsOneOf(kKvbxCompressions, compression))
        problems.push_back("KVBX compression: htj2k, wavelet, lossless or raw");
    if (job.temporal_gop < 0 || job.temporal_gop > 64) problems.push_back("KVBX temporal_gop: 0 (off) to 64");
    // Lengths 0 and 1 go with any profile. From 2 on the profile must be named: an empty
    // compression does not count as htj2k and is reported.
    if (job.temporal_gop > 1 && compression != "htj2k")
        problems.push_back("KVBX temporal prediction needs the htj2k profile");
    if (job.quality < 1 || job.quality > 100) problems.push_back("kvbx quality is 1..100");
    const float lo = job.noise_floor_fade_lo;
    const float hi = job.noise_floor_fade_hi;
    // Two exact zeros are the stored form of "off" and skip the range test, which would refuse
    // them because hi must be greater than lo.
    const bool off = lo == 0.0f && hi == 0.0f;
    // The defaults 0 and 0.5 pass; 5 and 5 fail because the fade would have no width, and 21 and
    // 30 fail because lo is above 20.
    if (!off && !(std::isfinite(lo) && std::isfinite(hi) && lo >= 0.0f && lo <= 20.0f && hi > lo && hi <= 41.0f))
        problems.push_back("KVBX noise_floor_fade: 0 <= lo <= 20 and lo < hi <= 41 (grain sigmas), or \"off\"");
}

void CheckStill(const ExportJob& job, std::vector<std::string>& problems) {
    const int32_t depth = job.bit_depth;
    const std::string compression = ToLowerAscii(job.compression);
    switch (job.format) {
        case kExportExr:
            if (depth != 0 && depth != 16 && depth != 32)
                problems.push_back("EXR bit depth is 16 (half) or 32 (float)");
            break;
        case kExportDpx:
            if (depth != 0 && depth != 10 && depth != 12 && depth != 16)
                problems.push_back("DPX bit depth is 10, 12 or 16");
            break;
        case kExportTiff:
            if (depth != 0 && depth != 8 && depth != 16 && depth != 32)
                problems.push_back("TIFF bit depth is 8, 16 or 32");
            break;
        case kExportJpg:
        case kExportPng:
            if (depth != 0 && depth != 8) problems.push_back("JPG and PNG are 8-bit");
            break;
        case kExportKvbx: CheckKvbx(job, problems); break;
        default: break;
    }
    // KVBX has its own quality check with the same range; for the remaining still formats the
    // value is not tested.
    if (job.format == kExportJpg && (job.quality < 1 || job.quality > 100)) problems.push_back("jpg quality is 1..100");
    // An empty name leaves the choice to the writer. Past this point only EXR and TIFF names are
    // compared, as KVBX has already been handled in the switch.
    if (compression.empty()) return;
    if (job.format == kExportExr && !IsOneOf(kExrCompressions, compression))
        problems.push_back("EXR compression: none, rle, zip, zips, piz, pxr24, b44, b44a, dwaa or dwab");
    if (job.format == kExportTiff && !IsOneOf(kTiffCompressions, compression))
        problems.push_back("TIFF compression: none, lzw, zip or packbits");
}

void CheckMovie(const ExportJob& job, std::vector<std::string>& problems) {
    const bool mp4_codec = job.codec == kCodecH264 || job.codec == kCodecH265 || job.codec == kCodecMjpeg;
    if (job.format == kExportMp4 && !mp4_codec)
        problems.push_back("codec " + ExportCodecKey(job.codec) + " does not go in mp4 (ProRes and DNxHR need MOV)");
    // The MP4 muxer refuses PCM sound at its header, which would leave an empty file.
    if (job.format == kExportMp4 && job.audio != kAudioNone && job.audio != kAudioAac)
        problems.push_back(
            "mp4 takes AAC sound or none, and the sound is PCM unless chosen: give --audio aac or "
            "--audio none (\"audio\": \"aac\" or \"none\" in a job), or write a mov for PCM");
    // The limit is tested only for the two codecs that use crf here, so a stale value does not
    // block a ProRes job.
    if ((job.codec == kCodecH264 || job.codec == kCodecH265) && (job.crf < 0 || job.crf > 51))
        problems.push_back("crf must be 0..51");
    if (job.fps < 0) problems.push_back("fps must not be negative");
    // The movie writer would store any rate it is given: a mistyped 1e9 is
    // a file no player can show.
    if (job.fps > kMaxExportFps) problems.push_back("fps must be at most 1000 (0 takes the source's rate)");
    if (HasFramePlaceholder(job.output)) problems.push_back("a movie output is one file, not a #### pattern");
}

void CheckColour(const ExportJob& job, std::vector<std::string>& problems) {
    // In source mode no grade is applied, so unknown space names and odd grade values have no
    // effect and are not reported.
    if (job.color == kColorSource) return;
    if (!job.input_space.empty() && BuiltinSpaceIndexOf(job.input_space, BuiltinInputSpaceNames()) < 0)
        problems.push_back("unknown input color space '" + job.input_space + "'");
    if (!job.display_space.empty() && BuiltinSpaceIndexOf(job.display_space, DisplaySpaceNames()) < 0)
        problems.push_back("unknown display color space '" + job.display_space + "'");
    for (const float value : {job.cc.exposure, job.cc.gamma, job.cc.contrast, job.cc.brightness, job.cc.saturation}) {
        if (!std::isfinite(value)) {
            problems.push_back("the grade holds a value that is not a number");
            // One sentence covers the whole grade, however many of its values are not finite.
            break;
        }
    }
    if (ExportGradeChangesPixels(job) && !ExportGradeAvailable())
        problems.push_back("grading is not available in this build: export with color source or a neutral grade");
}

}  // namespace

// A single difference is enough: a grade that is not the default one, a named input or display
// space, an active CDL or a viewer look that changes something. A named space counts even when it
// is not a built-in one.
bool ExportGradeChangesPixels(const ExportJob& job) {
    if (job.color == kColorSource) return false;
    return !(job.cc == GradingParams{}) || !job.input_space.empty() || !job.display_space.empty() || job.cdl_on ||
           job.viewer_look.Changes();
}

bool ExportJobGrade(const ExportJob& job, GradingParams& out) {
    if (job.color == kColorSource) return false;
    // The whole grade is copied first, because the lines below replace single members of that
    // copy.
    out = job.cc;
    // A channel view is for looking at the picture, never for what is written.
    out.mask = kMaskAll;
    // A name that is empty or not built in gives a negative index, and the space already held in
    // the job's grade stays. The same goes for the display space below.
    if (const int32_t input = BuiltinSpaceIndexOf(job.input_space, BuiltinInputSpaceNames()); input >= 0)
        out.input_space = input;
    if (const int32_t display = BuiltinSpaceIndexOf(job.display_space, DisplaySpaceNames()); display >= 0)
        out.display_space = display;
    return true;
}

// Never stops at the first problem, so a user can correct everything in one go. An empty list
// means the job is accepted.
std::vector<std::string> CheckExportJob(const ExportJob& job, bool strict) {
    std::vector<std::string> problems;
    if (strict && job.source.empty())
        problems.push_back("no source: give a video, RAW clip or a frame of an image sequence");
    if (job.output.empty())
        problems.push_back("no output: a file for a movie, a pattern (shot.####.exr) or a directory for a sequence");
    if (job.step < 1) problems.push_back("step must be at least 1");
    // -1 stands for the clip's own first or last frame; any other negative
    // frame is a typing slip, not a frame.
    if (job.in < -1) problems.push_back("in frame must be 0 or more (-1 takes the clip's first frame)");
    if (job.out < -1) problems.push_back("out frame must be 0 or more (-1 takes the clip's last frame)");
    // Compared only when both ends are given, as -1 is not a real frame number. In 20 with out 10
    // is refused; in 10 with out 10 is a single frame.
    if (job.in >= 0 && job.out >= 0 && job.out < job.in) problems.push_back("out frame is before in frame");
    // The negated range also catches NaN, as with the watermark size.
    if (!(job.proxy_scale > 0.0f && job.proxy_scale <= 1.0f)) problems.push_back("proxy_scale must be in (0, 1]");
    if (job.resize_w < 0 || job.resize_h < 0) problems.push_back("resize must not be negative");
    if (job.resize_w > kMaxExportSide || job.resize_h > kMaxExportSide)
        problems.push_back("resize sides are at most 16384 pixels");
    if (job.padding < 1 || job.padding > 10) problems.push_back("padding must be 1..10");
    CheckChroma(job, problems);
    if (job.burn_in && !std::isfinite(job.burn_in_spec.scale)) problems.push_back("burn-in scale must be a number");
    CheckWatermark(job, strict, problems);
    // The recipient is judged after sanitising, since a name made up only of characters that get
    // removed would leave the file name as blank as no recipient at all.
    if (strict && job.output.find("<recipient>") != std::string::npos &&
        SanitizeFileName(job.identity.recipient).empty())
        problems.push_back("the file name uses <recipient>: say who receives the export");
    if (IsMovieExportFormat(job.format)) {
        CheckMovie(job, problems);
    } else {
        CheckStill(job, problems);
    }
    CheckColour(job, problems);
    return problems;
}
