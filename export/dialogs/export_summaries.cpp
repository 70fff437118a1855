/*
 * Turns an export job and a few facts about its source into the short texts the dialogs show: the
 * encoder note, the target size, the parts of a file name, the files made and the footer line. The
 * functions keep no state and change none of their arguments, so they can be called every frame.
 * Unknown input, such as a source size of 0 or an empty clip name, leads to a more general wording
 * instead of an error.
 */
#include "export/dialogs/export_summaries.h"

#include <algorithm>
#include <cmath>

#include "export/output_names.h"
#include "export/video_encoders.h"

namespace {

const std::string kTimes = " \xC3\x97 ";
// Carries a space after it only: SizeSummary adds the one before, while OutputSummary starts its
// line with the arrow.
const std::string kArrow = "\xE2\x86\x92 ";

// The size test keeps the subtraction from wrapping below zero. It is strict, so a text that is
// nothing but the ending does not match.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsCandidate(int32_t codec, const std::string& name) {
    const std::vector<std::string> candidates = CandidateVideoEncoders(codec);
    return std::find(candidates.begin(), candidates.end(), name) != candidates.end();
}

// Graphics-card encoders by their family; the software ones of the system's FFmpeg by name.
std::string ShortEncoderName(const std::string& name, bool& software) {
    // Whatever lacks the three endings counts as software, and an unlisted name is shown
    // unchanged. "h264_nvenc" gives "NVENC" with software false, "libx264" gives "x264" with
    // software true.
    software = false;
    if (EndsWith(name, "_nvenc")) return "NVENC";
    if (EndsWith(name, "_qsv")) return "Quick Sync";
    if (EndsWith(name, "_vaapi")) return "VA-API";
    software = true;
    if (name == "libx264") return "x264";
    if (name == "libx265") return "x265";
    return name;
}

std::string VendorName(const std::string& name) {
    if (EndsWith(name, "_vaapi")) return "VA-API";
    return VideoEncoderFamilyName(name);
}

}  // namespace

// Decides in order: no note for other codecs, a warning when nothing is offered, the encoder that
// opened last if it is known, and otherwise the list of those offered.
EncoderNoteText EncoderNote(int32_t codec, const std::string& chroma, const std::vector<std::string>& offered,
                            const std::string& last) {
    if (codec != kCodecH264 && codec != kCodecH265) return {};
    if (offered.empty()) return {EncoderAvailabilityMessage(codec, NormalizeChroma(chroma), {}), true};
    const std::string codec_name = codec == kCodecH265 ? "HEVC" : "H.264";
    // A remembered name that is not among this codec's candidates is passed over, and the note
    // falls back to the list.
    if (!last.empty() && IsCandidate(codec, last))
        return {"Encoded by " + VendorName(last) + " (" + last + "), the encoder the last " + codec_name +
                    " export opened on this machine.",
                false};
    std::string names;
    bool card = false, software = false;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        bool is_software = false;
        const std::string shown = ShortEncoderName(offered[i], is_software);
        (is_software ? software : card) = true;
        // Joins with commas and a final "or": three encoders read "NVENC, Quick Sync or x264", two
        // read "NVENC or x264".
        if (i > 0) names += i + 1 == offered.size() ? " or " : ", ";
        names += shown;
    }
    const std::string lead = card && software ? "Encoded on the graphics card or in software"
                             : card           ? "Encoded on the graphics card"
                                              : "Encoded in software";
    return {lead + " (" + names + (offered.size() > 1 ? ", whichever opens first)." : ", the one that opened here)."),
            false};
}

std::string SizeTargetText(int32_t sw, int32_t sh, const ExportJob& job) {
    int64_t w = job.resize_w, h = job.resize_h;
    // Without a source size the missing side cannot be worked out, so only the sides that are set
    // are named, with no rounding to even numbers.
    if (sw <= 0 || sh <= 0) {
        if (w <= 0 && h <= 0) return "source size";
        if (w <= 0) return std::to_string(h) + " high";
        if (h <= 0) return std::to_string(w) + " wide";
        return std::to_string(w) + kTimes + std::to_string(h);
    }
    if (w <= 0 && h <= 0) {
        w = sw;
        h = sh;
    } else if (w <= 0) {
        w = std::lround(static_cast<double>(sw) * h / std::max(sh, 1));
    } else if (h <= 0) {
        // The missing side follows the source's aspect: 3840 by 2160 with a width of 1920 gives
        // 2160 * 1920 / 3840 = 1080. The product is taken in double, so it cannot overflow an
        // integer.
        h = std::lround(static_cast<double>(sh) * w / std::max(sw, 1));
    }
    // For movies the lowest bit is cleared, which rounds an odd side down: 817 becomes 816.
    if (IsMovieExportFormat(job.format)) {
        w &= ~int64_t{1};
        h &= ~int64_t{1};
    }
    // No side is shown smaller than 2, for sequences as well as movies; this also catches a side
    // that rounded to 0.
    w = w < 3 ? 2 : w;
    h = h < 3 ? 2 : h;
    return std::to_string(w) + kTimes + std::to_string(h);
}

std::string SizeSummary(int32_t sw, int32_t sh, const ExportJob& job) {
    const bool set_w = job.resize_w > 0, set_h = job.resize_h > 0;
    // The aspect is kept only when exactly one side is set, since the other is then derived from
    // it.
    const std::string aspect = set_w != set_h ? ", aspect kept" : "";
    if (sw > 0 && sh > 0) {
        const std::string source = std::to_string(sw) + kTimes + std::to_string(sh);
        if (!set_w && !set_h) return source + ", as the source";
        return source + " " + kArrow + SizeTargetText(sw, sh, job) + aspect;
    }
    if (!set_w && !set_h) return "each clip's own size";
    return SizeTargetText(0, 0, job) + aspect;
}

std::string SpaceFieldLabel(const std::string& field, const std::string& space) {
    return field + " \xC2\xB7 " + (space.empty() ? "as the grade" : space);
}

// Cuts the name from left to right at the nearest token. "<clip>_<version>" gives the token
// "clip", the text "_" and the token "version"; an empty name gives no segments.
std::vector<NameSegment> SplitNameTokens(const std::string& name) {
    static const std::string kTokens[] = {"<clip>", "<version>", "<recipient>"};
    std::vector<NameSegment> segments;
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t found = std::string::npos;
        const std::string* token = nullptr;
        for (const std::string& candidate : kTokens) {
            const std::size_t place = name.find(candidate, at);
            // npos is the largest value, so a token that does not occur can never win this
            // comparison.
            if (place < found) {
                found = place;
                token = &candidate;
            }
        }
        if (token == nullptr) {
            segments.push_back({name.substr(at), false});
            break;
        }
        if (found > at) segments.push_back({name.substr(at, found - at), false});
        // The angle brackets are dropped from the shown text, and the flag is what tells a token
        // from plain text that reads the same.
        segments.push_back({token->substr(1, token->size() - 2), true});
        at = found + token->size();
    }
    return segments;
}

std::string OutputSummary(const ExportJob& job, const std::string& clip_name, const std::string& version,
                          int32_t frames, bool whole_playlist, int32_t clips) {
    if (job.output.empty()) return "";
    const std::string clip = clip_name.empty() ? "clip" : clip_name;
    const bool movie = IsMovieExportFormat(job.format);
    std::string first, last;
    if (movie) {
        first = ExportFileName(ExpandOutputNamePattern(job.output, clip, version));
    } else {
        first = ExportFileName(ExportFramePath(job.output, clip, job.format, job.start_number, job.padding));
        // frames is the count after the step, and the numbers keep the step's gaps: start 1001, 50
        // frames and step 2 end at 1001 + 49 * 2 = 1099. A single frame leaves last empty, and no
        // range is shown.
        if (frames > 1)
            last = ExportFileName(ExportFramePath(
                job.output, clip, job.format, job.start_number + (frames - 1) * std::max(job.step, 1), job.padding));
    }
    // Only the first name is given for a playlist, as an example next to the number of files or
    // sequences.
    if (whole_playlist) {
        const std::string unit = movie ? (clips == 1 ? " file" : " files") : (clips == 1 ? " sequence" : " sequences");
        return kArrow + std::to_string(clips) + unit + ", e.g. " + first;
    }
    return kArrow + first + (last.empty() ? "" : " ... " + last);
}

namespace {
constexpr const char* kSummaryMiddleDot = " \xC2\xB7 ";
}  // namespace

std::string ExportFooterSummary(const std::string& preset_label, const std::string& size_text, bool whole_playlist,
                                int32_t clip_count, const ExportFooterRange& range, int32_t step, bool burn_in) {
    std::string summary = (preset_label.empty() ? std::string("Custom") : preset_label) + kSummaryMiddleDot + size_text;
    if (whole_playlist) {
        summary += kSummaryMiddleDot + std::to_string(clip_count) + (clip_count == 1 ? " clip" : " clips");
    } else if (range.known) {
        // Both ends count: 1001 to 1100 with step 2 gives 99 / 2 + 1 = 50. A reversed range gives
        // 0, a step below 1 counts as 1, and the 64-bit difference cannot overflow for far-apart
        // ends.
        const int64_t frames =
            range.last < range.first ? 0 : (static_cast<int64_t>(range.last) - range.first) / std::max(step, 1) + 1;
        summary += kSummaryMiddleDot + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    } else {
        summary += kSummaryMiddleDot + std::string("the clip's range");
    }
    return summary + kSummaryMiddleDot + (burn_in ? "burn-in on" : "no burn-in");
}
