/*
 * Turns a codec number and a chroma into an opened FFmpeg encoder context. ChooseVideoEncoder
 * walks the candidate names in order; for each one OpenVideoEncoder picks a pixel format and hands
 * an Attempt the search for options that open. The first name that opens wins. For H.264 and HEVC
 * a failure only adds its reason to a list that ends up in the final message, while for the other
 * codecs the failure itself is the answer. The private options noted along the way travel out with
 * the context.
 */
#include "export/video_encoders.h"

#include <algorithm>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "export/export_job.h"

namespace {

// The text must be longer than the suffix, so a bare "_nvenc" does not match. The size test also
// runs first to keep the subtraction from wrapping below zero.
bool EndsWithSuffix(const std::string& text, const std::string& suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsH264OrHevc(int32_t codec) { return codec == kCodecH264 || codec == kCodecH265; }

// The codec number is the index into the table, so the names must stay in the order of the codec
// constants. Null means that no profile is set.
const char* ProfileOption(int32_t codec) {
    static constexpr const char* kProfiles[] = {"proxy",    "lt",       "standard", "hq",        "4444",
                                                "dnxhr_lb", "dnxhr_sq", "dnxhr_hq", "dnxhr_hqx", "dnxhr_444"};
    return codec >= 0 && codec <= kCodecDnxhr444 ? kProfiles[codec] : nullptr;
}

// The format for codecs other than H.264 and HEVC, chosen without asking the encoder, so it never
// returns AV_PIX_FMT_NONE. The chroma counts only for MJPEG; elsewhere the codec fixes it. The
// default covers the remaining codecs with 10-bit 4:2:2.
AVPixelFormat FixedPixelFormat(int32_t codec, const std::string& chroma) {
    switch (codec) {
        case kCodecProres4444:
        case kCodecDnxhr444: return AV_PIX_FMT_YUV444P10LE;
        case kCodecDnxhrLb:
        case kCodecDnxhrSq:
        case kCodecDnxhrHq: return AV_PIX_FMT_YUV422P;
        // The YUVJ formats are full range, which agrees with the AVCOL_RANGE_JPEG that MakeContext
        // sets. Any chroma but 444 and 420 becomes 4:2:2.
        case kCodecMjpeg:
            if (chroma == "444") return AV_PIX_FMT_YUVJ444P;
            return chroma == "420" ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUVJ422P;
        default: return AV_PIX_FMT_YUV422P10LE;
    }
}

bool Declares(const AVCodec* encoder, AVPixelFormat format) {
    // The list ends with AV_PIX_FMT_NONE. An encoder without a list counts as declaring nothing,
    // so it is turned down instead of being tried blindly.
    if (encoder->pix_fmts == nullptr) return false;
    for (const AVPixelFormat* p = encoder->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == format) return true;
    }
    return false;
}

// The H.264 and HEVC pixel format for the chroma among those the encoder declares.
AVPixelFormat DeclaredPixelFormat(const AVCodec* encoder, const std::string& chroma) {
    // Each pair holds the planar layout and then the semi-planar one with the same chroma. Planar
    // is preferred; an encoder that declares only NV12 for 4:2:0 gets NV12.
    std::pair<AVPixelFormat, AVPixelFormat> choices{AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12};
    if (chroma == "422") choices = {AV_PIX_FMT_YUV422P, AV_PIX_FMT_NV16};
    if (chroma == "444") choices = {AV_PIX_FMT_YUV444P, AV_PIX_FMT_NV24};
    if (Declares(encoder, choices.first)) return choices.first;
    if (Declares(encoder, choices.second)) return choices.second;
    return AV_PIX_FMT_NONE;
}

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Options worth having but not essential, since some cards or drivers refuse some of them.
// SearchOptions adds them in this order when the full set does not open. An empty list means a
// single attempt.
OptionList EncoderOptionCandidates(const std::string& name) {
    if (!EndsWithSuffix(name, "_nvenc")) return {};
    return {{"preset", "p7"},       {"tune", "hq"},           {"spatial-aq", "1"},     {"temporal-aq", "1"},
            {"rc-lookahead", "32"}, {"multipass", "fullres"}, {"b_ref_mode", "middle"}};
}

// Sets a private option and notes its text when the encoder takes it.
void SetPrivate(AVCodecContext* context, const std::string& key, const std::string& value,
                std::vector<std::string>& accepted) {
    // A negative result means an unknown option or a refused value; it is not an error here, the
    // option just stays off the list. An accepted option can still make avcodec_open2 fail later.
    if (context->priv_data != nullptr && av_opt_set(context->priv_data, key.c_str(), value.c_str(), 0) >= 0)
        accepted.push_back(key + "=" + value);
}

// Constant quality from `crf`, or a bit rate when one is asked.
void ApplyRateControl(AVCodecContext* context, const std::string& name, const ExportJob& job,
                      std::vector<std::string>& accepted) {
    const int q = std::clamp(job.crf, 0, 51);
    // Widened before the multiplication, because 3000000 kbps times 1000 no longer fits 32 bits.
    // Zero or a negative rate gives 0, which selects constant quality in the branches below.
    const int64_t bit_rate = job.bitrate_kbps > 0 ? static_cast<int64_t>(job.bitrate_kbps) * 1000 : 0;
    if (EndsWithSuffix(name, "_nvenc")) {
        // Writing 0 matters too: a new context starts with a default bit rate, which would
        // otherwise remain beside the constant quality.
        context->bit_rate = bit_rate;
        SetPrivate(context, "rc", bit_rate > 0 ? "vbr" : "constqp", accepted);
        if (bit_rate == 0) SetPrivate(context, "qp", std::to_string(q), accepted);
    } else if (EndsWithSuffix(name, "_qsv")) {
        SetPrivate(context, "preset", "medium", accepted);
        context->bit_rate = bit_rate;
        // A quality of 0 reads as not set, so a crf of 0 is sent as 1, the best value this mode
        // takes.
        if (bit_rate == 0) context->global_quality = std::max(q, 1);
    } else if (name == "libx264" || name == "libx265") {
        context->bit_rate = bit_rate;
        if (bit_rate == 0) SetPrivate(context, "crf", std::to_string(q), accepted);
        if (name == "libx265") SetPrivate(context, "x265-params", "log-level=error", accepted);
    } else {
        context->bit_rate = bit_rate;
    }
}

// The search for a context that opens, for one encoder name. `kept` belongs to the last successful
// Try and stays null until one succeeds. There is no destructor, so after a success the context
// must be handed on or freed. `request` is a reference and must outlive the struct.
struct Attempt {
    const VideoEncoderRequest& request;
    const AVCodec* encoder;
    AVPixelFormat pixel_format;
    std::string name;
    OptionList candidates;
    int last_error = 0;
    AVCodecContext* kept = nullptr;
    std::vector<std::string> kept_options;

    // Builds an unopened context for one try; a context whose opening failed is not used again, so
    // each try starts here. Returns null when the allocation fails. `accepted` receives the rate
    // control options that were taken.
    AVCodecContext* MakeContext(std::vector<std::string>& accepted) const {
        AVCodecContext* context = avcodec_alloc_context3(encoder);
        if (context == nullptr) return nullptr;
        const ExportJob& job = *request.job;
        context->width = request.width;
        context->height = request.height;
        context->pix_fmt = pixel_format;
        // The time base is the inverse of the frame rate, so one tick is one frame: 24000/1001
        // frames per second gives 1001/24000.
        context->time_base = AVRational{request.rate_den, request.rate_num};
        context->framerate = AVRational{request.rate_num, request.rate_den};
        // Zero lets FFmpeg choose the number of threads.
        context->thread_count = 0;
        // H.264 and HEVC get a key frame at least every 12 frames; the other codecs here code
        // every picture by itself.
        context->gop_size = IsH264OrHevc(job.codec) ? 12 : 1;
        // The pixels are converted with BT.709 coefficients, so the movie
        // says so: a player must never read it as BT.601. JPEG pictures are
        // BT.601 by their own standard, which every decoder assumes.
        context->color_primaries = AVCOL_PRI_BT709;
        context->color_trc = AVCOL_TRC_BT709;
        context->colorspace = job.codec == kCodecMjpeg ? AVCOL_SPC_BT470BG : AVCOL_SPC_BT709;
        context->color_range = job.codec == kCodecMjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        // Puts the stream headers in the context's extradata instead of in the packets, for
        // containers that keep them apart. It has to be set before the encoder is opened.
        if (request.global_header) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const char* profile = ProfileOption(job.codec)) av_opt_set(context->priv_data, "profile", profile, 0);
        // The comparison relies on the ProRes codecs having the lowest codec numbers.
        if (job.codec <= kCodecProres4444) av_opt_set(context->priv_data, "vendor", "apl0", 0);
        if (job.codec == kCodecMjpeg) {
            const int v = std::clamp(job.quality, 1, 100);
            context->flags |= AV_CODEC_FLAG_QSCALE;
            // Maps quality 100..1 onto the JPEG quantiser scale, where lower is better. Quality
            // 100 gives 2, 50 gives 2 + 1450 / 100 = 16 and 1 gives 2 + 2871 / 100 = 30, with
            // integer division. FF_QP2LAMBDA converts to the unit global_quality uses, and the
            // QSCALE flag makes the encoder heed it.
            context->global_quality = FF_QP2LAMBDA * (2 + (29 * (100 - v)) / 100);
        }
        if (IsH264OrHevc(job.codec)) ApplyRateControl(context, name, job, accepted);
        return context;
    }

    // Opens a fresh context with the selected candidates, given as indexes. Success replaces
    // `kept` and its option list together; failure changes only `last_error`, so an earlier good
    // context survives a bad try.
    bool Try(const std::vector<std::size_t>& selection) {
        std::vector<std::string> accepted;
        AVCodecContext* context = MakeContext(accepted);
        if (context == nullptr) {
            last_error = AVERROR(ENOMEM);
            return false;
        }
        for (std::size_t index : selection)
            SetPrivate(context, candidates[index].first, candidates[index].second, accepted);
        // An encoder can be part of the build and still fail here, for example NVENC on a machine
        // without an NVIDIA card.
        const int opened = avcodec_open2(context, encoder, nullptr);
        if (opened < 0) {
            last_error = opened;
            avcodec_free_context(&context);
            return false;
        }
        // Does nothing on the first success, when `kept` is still null. Later it closes the
        // previous context, which stayed open until its successor had opened.
        avcodec_free_context(&kept);
        kept = context;
        kept_options = std::move(accepted);
        return true;
    }

    // All options, else none and then one at a time, keeping what opens.
    bool SearchOptions() {
        std::vector<std::size_t> all(candidates.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        if (Try(all)) return true;
        // Without candidates the first try was already the bare one, so repeating it is pointless.
        // If the bare encoder fails too, the options are not to blame and `last_error` holds the
        // bare failure.
        if (candidates.empty() || !Try({})) return false;
        std::vector<std::size_t> selection;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            selection.push_back(i);
            // A refused option is dropped and the next is tried without it. With three candidates
            // of which index 1 is refused, the tries are {}, {0}, {0, 1} and {0, 2}, and the last
            // one is kept.
            if (!Try(selection)) selection.pop_back();
        }
        return true;
    }

    // The H.264 and HEVC text leaves out the encoder's name because ChooseVideoEncoder puts it in
    // front.
    std::string FailureText() const {
        if (IsH264OrHevc(request.job->codec)) return "cannot open (" + AvErrorText(last_error) + ")";
        return "cannot open encoder " + name + ": " + AvErrorText(last_error);
    }
};

// Looks the name up, settles the pixel format and runs the option search. `opened` is written only
// on success; on failure `error` says why and no context is left allocated.
bool OpenVideoEncoder(const std::string& name, const VideoEncoderRequest& request, OpenedVideoEncoder& opened,
                      std::string& error) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str());
    if (encoder == nullptr) {
        error = "encoder " + name + " is not in this FFmpeg build";
        return false;
    }
    const int32_t codec = request.job->codec;
    const AVPixelFormat format =
        IsH264OrHevc(codec) ? DeclaredPixelFormat(encoder, request.chroma) : FixedPixelFormat(codec, request.chroma);
    // Only DeclaredPixelFormat returns this, so the text is for H.264 and HEVC and reads on from
    // the encoder name that the caller puts before it.
    if (format == AV_PIX_FMT_NONE) {
        error = "does not write " + ColonChroma(request.chroma);
        return false;
    }
    // Positional initialisation: the values must follow the order of Attempt's fields.
    Attempt attempt{request, encoder, format, name, EncoderOptionCandidates(name), 0, nullptr, {}};
    if (!attempt.SearchOptions()) {
        error = attempt.FailureText();
        return false;
    }
    // Ownership of the open context passes to `opened` here.
    opened.context = attempt.kept;
    opened.pixel_format = format;
    opened.name = name;
    opened.options = std::move(attempt.kept_options);
    return true;
}

}  // namespace

std::string AvErrorText(int code) {
    char text[128] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Text that is not three characters long comes back unchanged, so "?" stays "?".
std::string ColonChroma(const std::string& digits) {
    return digits.size() == 3 ? std::string{digits[0], ':', digits[1], ':', digits[2]} : digits;
}

// The order is the order of preference. The range tests rely on the ProRes numbers being
// contiguous, and the DNxHR numbers likewise.
std::vector<std::string> CandidateVideoEncoders(int32_t codec) {
    if (codec >= kCodecProresProxy && codec <= kCodecProres4444) return {"prores_ks"};
    if (codec >= kCodecDnxhrLb && codec <= kCodecDnxhr444) return {"dnxhd"};
    if (codec == kCodecH264) return {"h264_nvenc", "h264_qsv", "libx264"};
    if (codec == kCodecH265) return {"hevc_nvenc", "hevc_qsv", "libx265"};
    if (codec == kCodecMjpeg) return {"mjpeg"};
    return {};
}

// Tells only that the build has the encoder, not that this machine can open it; that shows in
// avcodec_open2.
std::vector<std::string> AvailableVideoEncoders(int32_t codec) {
    std::vector<std::string> available;
    for (const std::string& name : CandidateVideoEncoders(codec)) {
        if (avcodec_find_encoder_by_name(name.c_str()) != nullptr) available.push_back(name);
    }
    return available;
}

std::string VideoEncoderFamilyName(const std::string& encoder) {
    if (EndsWithSuffix(encoder, "_nvenc")) return "NVIDIA NVENC";
    if (EndsWithSuffix(encoder, "_qsv")) return "Intel Quick Sync";
    if (encoder == "libx264") return "x264 (software)";
    if (encoder == "libx265") return "x265 (software)";
    return encoder;
}

// Gathers the digits and ignores everything between them: "4:2:2" gives "422", while "yuv420p10"
// gives "42010" and so "?". Text without digits also gives "?".
std::string NormalizeChroma(const std::string& chroma) {
    std::string digits;
    for (char c : chroma) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (chroma.empty()) return {};
    return digits == "444" || digits == "422" || digits == "420" ? digits : "?";
}

// Among the formats that are not movies only JPEG has a chroma; the others get an empty text.
std::string DefaultChroma(int32_t codec, int32_t format) {
    if (IsMovieExportFormat(format)) {
        if (codec == kCodecProres4444 || codec == kCodecDnxhr444) return "444";
        return IsH264OrHevc(codec) ? "420" : "422";
    }
    return format == kExportJpg ? "444" : "";
}

std::string EncoderAvailabilityMessage(int32_t codec, const std::string& chroma,
                                       const std::vector<std::string>& tried) {
    if (!IsH264OrHevc(codec)) return "No " + ExportCodecKey(codec) + " encoder in this FFmpeg build";
    const std::string name = codec == kCodecH265 ? "HEVC (H.265)" : "H.264";
    // The 4:2:0 advice at the end is given only when another chroma was asked for, since otherwise
    // 4:2:0 has just failed.
    const bool other_chroma = !chroma.empty() && chroma != "420";
    std::string message = "No " + name + " encoder available";
    if (other_chroma) message += " for " + ColonChroma(chroma);
    message += ": Dovrane Review encodes " + name +
               " with NVIDIA NVENC or Intel Quick Sync on the graphics card, or with the software " +
               (codec == kCodecH265 ? "x265" : "x264") +
               " of the system's FFmpeg, and none of them could write it on this machine. Export ProRes or DNxHR in "
               "MOV instead";
    if (other_chroma) message += ", or " + name + " in 4:2:0";
    message += ".";
    if (!tried.empty()) {
        message += " Tried: ";
        for (std::size_t i = 0; i < tried.size(); ++i) message += (i ? "; " : "") + tried[i];
        message += ".";
    }
    return message;
}

bool ChooseVideoEncoder(const VideoEncoderRequest& request, OpenedVideoEncoder& opened, std::string& error) {
    const int32_t codec = request.job->codec;
    std::vector<std::string> available = AvailableVideoEncoders(codec);
    // A name removed here gets no entry in `tried`, so the final message does not mention it.
    if (request.leave_out != nullptr) {
        std::erase_if(available, [&](const std::string& name) {
            return std::find(request.leave_out->begin(), request.leave_out->end(), name) != request.leave_out->end();
        });
    }
    std::vector<std::string> tried;
    // Encoders absent from the build are noted first, so in the message they stand before the ones
    // that failed to open.
    for (const std::string& name : CandidateVideoEncoders(codec)) {
        if (avcodec_find_encoder_by_name(name.c_str()) == nullptr) tried.push_back(name + ": not in this FFmpeg build");
    }
    for (const std::string& name : available) {
        std::string reason;
        if (OpenVideoEncoder(name, request, opened, reason)) return true;
        // These codecs have a single candidate, so its own reason says more than the general
        // message.
        if (!IsH264OrHevc(codec)) {
            error = reason;
            return false;
        }
        tried.push_back(name + ": " + reason);
    }
    // Reached when every H.264 or HEVC candidate failed or was absent, or when another codec has
    // no encoder to try; in that case the message ignores `tried`.
    error = EncoderAvailabilityMessage(codec, request.chroma, tried);
    return false;
}
