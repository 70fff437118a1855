#include "media/decode/ffmpeg_decoder/media_container.h"

#include "media/decode/quicktime/first_picture_facts.h"
#include "platform/threads.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace {

using Clock = std::chrono::steady_clock;

// Opening and reading the stream facts of a local file takes well under a
// second; a demuxer that still waits after this long waits for something
// that is not coming.
constexpr std::chrono::seconds kOpenPatience{15};

// Demuxers of files that hold their own pictures and sound. Those that fetch
// or wait for other inputs (playlists of segments, concat lists, numbered
// picture patterns, devices, network streams) are left out, so a text file
// that looks like a live playlist is refused instead of waited on for ever.
constexpr const char* kMovieDemuxers =
    "mov,matroska,avi,asf,flv,mpeg,mpegts,mpegvideo,ogg,mxf,dv,gif,swf,nut,ivf,wtv,rm,gxf,r3d,obu,av1,m4v,"
    "h264,hevc,vc1,dirac,dnxhd,mjpeg,mjpeg_2000,yuv4mpegpipe,apng,bink,cine,mlv,"
    "wav,w64,aiff,caf,mp3,aac,ac3,eac3,flac,wv,truehd,dts,dtshd,tta,ape,mpc,mpc8";

// The demuxer's I/O keeps a copy of the callback for the context's whole
// life, so the deadline lives in the context itself (its user field, in
// steady-clock ticks; 0 once the open is over) rather than on a stack.
int InterruptAfterDeadline(void* opaque) {
    const auto deadline = reinterpret_cast<intptr_t>(static_cast<const AVFormatContext*>(opaque)->opaque);
    return deadline != 0 && Clock::now().time_since_epoch().count() >= deadline ? 1 : 0;
}

void SetDeadline(AVFormatContext* context, intptr_t ticks) { context->opaque = reinterpret_cast<void*>(ticks); }

int ReadStreamFacts(AVFormatContext& context, ContainerRead read) {
    if (read == ContainerRead::kStreamFactsOnThreads) {
        const PictureFacts facts = LearnFirstPictureFacts(context, static_cast<int32_t>(UsableHardwareThreads()));
        if (facts == PictureFacts::kUnwound) return AVERROR(EIO);
    }
    return avformat_find_stream_info(&context, nullptr);
}

}  // namespace

bool OpenMediaContainer(const std::string& path, AVFormatContext** context, std::string& error, ContainerRead read,
                        const char* demuxer) {
    *context = nullptr;
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) {
        error = "the file does not exist or cannot be read";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "it is not a regular file; folders, devices and pipes are never opened as movies";
        return false;
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (opened == nullptr) {
        error = "out of memory";
        return false;
    }
    const Clock::time_point deadline = Clock::now() + kOpenPatience;
    static_assert(sizeof(intptr_t) >= sizeof(Clock::rep), "steady-clock ticks fit the user field");
    SetDeadline(opened, static_cast<intptr_t>(deadline.time_since_epoch().count()));
    opened->interrupt_callback = {InterruptAfterDeadline, opened};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kMovieDemuxers, 0);
    // The explicit protocol keeps a name such as "a:b.mov" a file name.
    const std::string url = "file:" + path;
    const AVInputFormat* format = demuxer != nullptr ? av_find_input_format(demuxer) : nullptr;
    int result = avformat_open_input(&opened, url.c_str(), format, &options);  // frees `opened` on failure
    av_dict_free(&options);
    if (result >= 0 && read != ContainerRead::kHeaderOnly) result = ReadStreamFacts(*opened, read);
    if (result < 0) {
        avformat_close_input(&opened);
        error = Clock::now() >= deadline ? "it did not open within " + std::to_string(kOpenPatience.count()) + " s"
                                         : FFmpegErrorText(result);
        return false;
    }
    SetDeadline(opened, 0);  // reads after the open take as long as they take
    *context = opened;
    return true;
}

void SetMediaContainerDeadline(AVFormatContext* context, Clock::time_point deadline) {
    if (context == nullptr) return;
    SetDeadline(context, static_cast<intptr_t>(deadline.time_since_epoch().count()));
}

std::string FFmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    if (av_strerror(code, text, sizeof(text)) < 0) return "FFmpeg error " + std::to_string(code);
    return text;
}

void WriteDecoderLine(const std::string& line) {
    const std::string whole = line + "\n";
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}
