/*
 * Encodes pictures and stereo sound through FFmpeg into an MP4 or MOV file. Open chooses the
 * encoder, adds the streams, writes the header and prepares the pixel conversion. Pictures may
 * then arrive as floats, 16-bit samples, planes or ready encoder pictures; all end in
 * ConvertAndSend, which fills a reusable picture and passes it to EncodeAndWrite, the path sound
 * also takes to the muxer. The data goes to a .part file that Finish renames only when all
 * succeeded and the caller keeps it. Finish also cleans up after a failed Open.
 */
#include "export/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "export/banded_scaler.h"
#include "export/planar_rgb_route.h"
#include "export/export_job.h"
#include "export/frame_operations.h"
#include "export/sample_conversions.h"
#include "export/video_encoders.h"
#include "platform/made_file_modes.h"

namespace {

constexpr int kMovieAudioRate = 48000;

}  // namespace

// A rate of zero, below zero or NaN becomes 24/1. Others become a fraction with terms up to
// 100000: 25.0 gives 25/1 and 29.97 gives 2997/100.
void MovieFrameRate(double fps, int32_t& numerator, int32_t& denominator) {
    const AVRational rate = av_d2q(fps > 0.0 ? fps : 24.0, 100000);
    numerator = rate.num > 0 ? rate.num : 24;
    denominator = rate.num > 0 && rate.den > 0 ? rate.den : 1;
}

// Owns every FFmpeg object of one movie. The two streams are the exception: they belong to the
// format context and go with it, so their pointers are only set to null. Open may fail halfway and
// leave some members null, which Finish has to accept.
struct MovieWriter::State {
    AVFormatContext* format = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    PlanarRgbRoute planar_route;
    BandedScaler scaler;
    AVFrame* samples_frame = nullptr;  // wraps the 16-bit samples handed to the scaler
    SwrContext* resampler = nullptr;
    // The pictures handed to the video encoder. An encoder with threads of its
    // own keeps a reference to a picture until it has coded it; the next
    // picture takes one that it has let go of, and a new one only when it
    // holds them all, so nothing is copied or allocated for a frame.
    std::vector<AVFrame*> pictures;
    // Stays -1 until Open knows the encoder's format; FreePicture needs it together with the size
    // below.
    int picture_format = -1;
    AVPacket* packet = nullptr;
    int32_t rate_num = 24;
    int32_t rate_den = 1;
    std::string encoder_name;
    std::vector<std::string> encoder_options;
    std::vector<uint16_t> staging;
    // Interleaved stereo floats waiting for a full encoder frame; two entries make one sample
    // frame.
    std::vector<float> audio_queue;
    int audio_frame_size = 1024;
    // Also the timestamp of the next picture, counted in frames.
    int64_t video_frames_sent = 0;
    // Also the timestamp of the next sound chunk, counted in units of 1/48000 second.
    int64_t audio_samples_sent = 0;
    int32_t width = 0;
    int32_t height = 0;
    int matrix = SWS_CS_ITU709;  // the encoder's, an SWS_CS_ value
    bool full_range = false;
    bool header_written = false;
    bool audio_dropped = false;
    std::string part_path;
    std::string final_path;

    // Sends one frame and then takes out every packet the encoder has ready, so the encoder has
    // room again at the next send. A null input tells the encoder that no more frames come and
    // drains what it still holds.
    bool EncodeAndWrite(AVCodecContext* encoder, AVStream* stream, AVFrame* input, std::string& error) {
        int sent = avcodec_send_frame(encoder, input);
        // End of file here means the encoder was already told to finish, so the call goes on to
        // drain it.
        if (sent < 0 && sent != AVERROR_EOF) {
            error = "encode failed: " + AvErrorText(sent);
            return false;
        }
        while (true) {
            const int received = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants more input and end of file that it is drained; both
            // are the normal way out.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) {
                error = "encode failed: " + AvErrorText(received);
                return false;
            }
            // The encoder counts in its own time base, and the muxer may have chosen another for
            // the stream when the header was written, so the stream's value is read for each
            // packet.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0) {
                error = "write failed: " + AvErrorText(written);
                return false;
            }
        }
    }

    // Encodes whole chunks from the queue and leaves the rest for the next call. With 2500 sample
    // frames queued and a chunk of 1024, two chunks go out and 452 stay; a flush then sends those
    // 452 as a short last chunk, followed by the null frame that ends the stream.
    bool EncodeQueuedAudio(bool flush, std::string& error) {
        while (true) {
            const int64_t queued = static_cast<int64_t>(audio_queue.size() / 2);
            if (queued < audio_frame_size && !(flush && queued > 0)) {
                if (flush && queued == 0) return EncodeAndWrite(audio, audio_stream, nullptr, error);
                return true;
            }
            const int n = static_cast<int>(std::min<int64_t>(queued, audio_frame_size));
            AVFrame* chunk = av_frame_alloc();
            if (chunk == nullptr) {
                error = "cannot allocate an audio frame";
                return false;
            }
            chunk->format = audio->sample_fmt;
            chunk->sample_rate = kMovieAudioRate;
            chunk->nb_samples = n;
            av_channel_layout_copy(&chunk->ch_layout, &audio->ch_layout);
            // The buffer is sized from the format, layout and sample count, so these must be set
            // first.
            if (av_frame_get_buffer(chunk, 0) < 0) {
                av_frame_free(&chunk);
                error = "cannot allocate an audio frame";
                return false;
            }
            const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(audio_queue.data())};
            // Input and output have the same rate and both are stereo, so this changes only the
            // sample format and layout in memory.
            const int converted = swr_convert(resampler, chunk->data, n, input, n);
            if (converted < 0) {
                av_frame_free(&chunk);
                error = "audio conversion failed";
                return false;
            }
            chunk->nb_samples = converted;
            chunk->pts = audio_samples_sent;
            // Advances by what was really produced, so the timestamps stay continuous with the
            // sound.
            audio_samples_sent += converted;
            // Removes what was read, n sample frames or 2n floats, before encoding, so the queue
            // is already shortened if the encoder then fails.
            audio_queue.erase(audio_queue.begin(), audio_queue.begin() + static_cast<std::ptrdiff_t>(n) * 2);
            const bool ok = EncodeAndWrite(audio, audio_stream, chunk, error);
            av_frame_free(&chunk);
            if (!ok) return false;
        }
    }

    void FreeAudio() {
        swr_free(&resampler);
        avcodec_free_context(&audio);
        audio_stream = nullptr;
    }

    // The sound stream; a missing encoder or resampler leaves the movie silent,
    // which the caller reports.
    void OpenAudio(const ExportJob& job) {
        // Any audio choice other than AAC gives 24-bit PCM here; the caller has already excluded
        // no audio.
        const AVCodec* encoder = avcodec_find_encoder_by_name(job.audio == kAudioAac ? "aac" : "pcm_s24le");
        if (encoder == nullptr) {
            audio_dropped = true;
            return;
        }
        audio = avcodec_alloc_context3(encoder);
        if (audio == nullptr) {
            audio_dropped = true;
            return;
        }
        audio->sample_rate = kMovieAudioRate;
        av_channel_layout_default(&audio->ch_layout, 2);
        audio->sample_fmt = job.audio == kAudioAac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S32;
        // The PCM encoder takes 32-bit samples, of which 24 bits count.
        if (job.audio != kAudioAac) audio->bits_per_raw_sample = 24;
        audio->time_base = AVRational{1, kMovieAudioRate};
        if (job.audio == kAudioAac) audio->bit_rate = 256000;
        // Containers with this flag store the codec's setup data in their header and not in the
        // packets. The encoder must know this before it is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        // The chain stops at the first failure. What was made until then is released by FreeAudio,
        // and the movie goes on without sound.
        bool ok = avcodec_open2(audio, encoder, nullptr) >= 0 &&
                  swr_alloc_set_opts2(&resampler, &audio->ch_layout, audio->sample_fmt, kMovieAudioRate, &stereo,
                                      AV_SAMPLE_FMT_FLT, kMovieAudioRate, 0, nullptr) >= 0 &&
                  swr_init(resampler) >= 0;
        if (ok) {
            audio_stream = avformat_new_stream(format, nullptr);
            ok = audio_stream != nullptr && avcodec_parameters_from_context(audio_stream->codecpar, audio) >= 0;
        }
        if (!ok) {
            FreeAudio();
            audio_dropped = true;
            return;
        }
        audio_stream->time_base = AVRational{1, kMovieAudioRate};
        // An encoder that accepts chunks of any length, such as PCM, reports 0; 1024 then serves
        // as the chunk length.
        audio_frame_size = audio->frame_size > 0 ? audio->frame_size : 1024;
    }

    // The order matters: the streams must exist before the header is written, and the size and
    // picture format must be stored before FreePicture is called. On failure it returns at once
    // and leaves the release of what was made to Finish.
    bool Open(const ExportJob& job, const Settings& settings, std::string& error) {
        final_path = settings.path;
        // The partial file sits beside the final one, so the closing rename stays within one
        // folder and an existing movie is untouched until then.
        part_path = settings.path + ".part";
        std::vector<std::string> made;
        const std::string parent = std::filesystem::path(settings.path).parent_path().string();
        if (!parent.empty() && !MakeExportFolders(parent, made, error)) {
            error = "cannot make the folder " + parent + ": " + error;
            return false;
        }
        const char* container = job.format == kExportMp4 ? "mp4" : "mov";
        if (avformat_alloc_output_context2(&format, nullptr, container, part_path.c_str()) < 0 || format == nullptr) {
            error = std::string("cannot create ") + container;
            return false;
        }
        MovieFrameRate(settings.fps, rate_num, rate_den);
        std::string chroma = NormalizeChroma(job.chroma);
        // The default depends on both codec and container, and applies when the job's chroma text
        // normalizes to nothing.
        if (chroma.empty()) chroma = DefaultChroma(job.codec, job.format);
        VideoEncoderRequest request;
        request.job = &job;
        request.chroma = chroma;
        request.width = settings.width;
        request.height = settings.height;
        request.rate_num = rate_num;
        request.rate_den = rate_den;
        request.global_header = (format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
        request.leave_out = settings.leave_out;
        OpenedVideoEncoder opened;
        if (!ChooseVideoEncoder(request, opened, error)) return false;
        // From here the context belongs to this state, and Finish frees it.
        video = opened.context;
        encoder_name = opened.name;
        encoder_options = opened.options;
        video_stream = avformat_new_stream(format, nullptr);
        if (video_stream == nullptr) {
            error = "cannot allocate the video stream";
            return false;
        }
        if (avcodec_parameters_from_context(video_stream->codecpar, video) < 0) {
            error = "cannot copy the video parameters";
            return false;
        }
        video_stream->time_base = video->time_base;
        video_stream->avg_frame_rate = AVRational{rate_num, rate_den};
        // The sound stream has to be added before the header, which describes all streams. Its
        // failure does not fail Open.
        if (settings.with_audio && job.audio != kAudioNone) OpenAudio(job);
        if (!(format->oformat->flags & AVFMT_NOFILE)) {
            const int opened_file = avio_open(&format->pb, part_path.c_str(), AVIO_FLAG_WRITE);
            if (opened_file < 0) {
                error = "cannot create " + part_path + ": " + AvErrorText(opened_file);
                return false;
            }
        }
        const int header = avformat_write_header(format, nullptr);
        if (header < 0) {
            error = "cannot write the header: " + AvErrorText(header);
            return false;
        }
        // From now on Finish must flush the encoders and write the trailer.
        header_written = true;
        picture_format = opened.pixel_format;
        width = settings.width;
        height = settings.height;
        // Makes the first picture already, so that a lack of memory shows in Open; the picture
        // stays in the pool for the first frame.
        if (FreePicture() == nullptr) {
            error = "cannot allocate a frame";
            return false;
        }
        // Four 16-bit samples per pixel: a 1920 x 1080 movie needs 8,294,400 entries.
        staging.resize(static_cast<std::size_t>(settings.width) * settings.height * 4);
        // The planar route where it serves the encoder's format, else the packed samples in bands.
        const int matrix_id = job.codec == kCodecMjpeg ? SWS_CS_ITU601 : SWS_CS_ITU709;
        // Motion JPEG gets the BT.601 matrix with full range, the other codecs BT.709 with limited
        // range. Both conversion routes use these values, and TakesPicture compares against them.
        const int full_range = job.codec == kCodecMjpeg ? 1 : 0;
        matrix = matrix_id;
        this->full_range = full_range != 0;
        const auto make_any = [matrix_id, full_range](int in_width, int in_height, int in_format, int out_width,
                                                      int out_height, int out_format) {
            SwsContext* context =
                sws_getContext(in_width, in_height, static_cast<AVPixelFormat>(in_format), out_width, out_height,
                               static_cast<AVPixelFormat>(out_format),
                               SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            if (context == nullptr) return context;
            const int* matrix = sws_getCoefficients(matrix_id);
            // The first 1 marks the RGB input as full range. Brightness 0 with contrast and
            // saturation at 1 << 16, which is 1.0 in 16.16 fixed point, leaves the picture's
            // values unadjusted.
            sws_setColorspaceDetails(context, matrix, 1, matrix, full_range, 0, 1 << 16, 1 << 16);
            return context;
        };
        const auto make = [&](int in_height, int out_height) {
            return make_any(settings.width, in_height, AV_PIX_FMT_RGBA64LE, settings.width, out_height,
                            opened.pixel_format);
        };
        // An empty shell that is later pointed at the caller's samples. Only the packed route uses
        // it, so a failed allocation matters only when the planar route cannot be made.
        samples_frame = av_frame_alloc();
        if (!planar_route.Make(make_any, settings.width, settings.height, opened.pixel_format) &&
            (samples_frame == nullptr ||
             !scaler.Make(make, settings.height, settings.height, opened.pixel_format, true))) {
            error = "cannot set up the pixel conversion";
            return false;
        }
        packet = av_packet_alloc();
        if (packet == nullptr) {
            error = "cannot allocate a frame";
            return false;
        }
        return true;
    }

    // A picture the encoder no longer holds, filled by `convert` and sent.
    bool ConvertAndSend(const std::function<bool(AVFrame*)>& convert, std::string& error) {
        AVFrame* frame = FreePicture();
        if (frame == nullptr) {
            error = "frame not writable";
            return false;
        }
        if (!convert(frame)) {
            error = "cannot convert the frame for the encoder";
            return false;
        }
        // Numbered only after the conversion has succeeded, so a failed conversion does not leave
        // a gap in the timestamps.
        frame->pts = video_frames_sent++;
        return EncodeAndWrite(video, video_stream, frame, error);
    }

    // A picture the encoder no longer holds; null when none can be made.
    AVFrame* FreePicture() {
        for (AVFrame* picture : pictures) {
            // Writable means that no one else holds a reference to the buffers, so the encoder has
            // finished with this picture. Filling one it still holds would change a frame waiting
            // to be coded.
            if (av_frame_is_writable(picture)) return picture;
        }
        AVFrame* picture = av_frame_alloc();
        if (picture == nullptr) return nullptr;
        picture->format = picture_format;
        // Some encoders (ProRes) write the tags of the frame, not of the context.
        picture->color_primaries = video->color_primaries;
        picture->color_trc = video->color_trc;
        picture->colorspace = video->colorspace;
        picture->color_range = video->color_range;
        picture->width = width;
        picture->height = height;
        // As with sound, the format and size must be set before the buffers are made.
        if (av_frame_get_buffer(picture, 0) < 0) {
            av_frame_free(&picture);
            return nullptr;
        }
        pictures.push_back(picture);
        return picture;
    }

    // Drains the video encoder, then the sound encoder, then writes the trailer, which must come
    // after the last packet. The later steps run even if an earlier one failed. A sound error
    // replaces a video error, while a trailer error is reported only when nothing failed before
    // it.
    bool Flush(std::string& error) {
        bool ok = true;
        if (video != nullptr) ok = EncodeAndWrite(video, video_stream, nullptr, error);
        if (audio != nullptr) {
            std::string audio_error;
            if (!EncodeQueuedAudio(true, audio_error)) {
                ok = false;
                error = audio_error;
            }
        }
        const int trailer = av_write_trailer(format);
        if (trailer < 0 && ok) {
            ok = false;
            error = "cannot finish the movie: " + AvErrorText(trailer);
        }
        return ok;
    }

    // Completes or drops the movie and releases everything. A second call finds no format context,
    // touches no file and returns true, so the destructor can call it after a normal finish
    // without harming the movie.
    bool Finish(bool keep, std::string& error) {
        bool ok = true;
        std::string failure;
        // Runs before anything is released, since the flush needs the encoders, the packet and the
        // resampler. It runs for a movie being dropped too.
        if (format != nullptr && header_written) ok = Flush(failure);
        planar_route.Clear();
        scaler.Clear();
        av_frame_free(&samples_frame);
        swr_free(&resampler);
        for (AVFrame*& picture : pictures) av_frame_free(&picture);
        pictures.clear();
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // Read before the format context is freed; it decides below whether there is a partial
        // file to rename or remove.
        const bool had_file = format != nullptr && !(format->oformat->flags & AVFMT_NOFILE) && format->pb != nullptr;
        if (had_file) {
            // A full disk shows up here at the latest: the close flushes the
            // last buffered bytes.
            const int closed = avio_closep(&format->pb);
            if (closed < 0 && ok) {
                ok = false;
                failure = "cannot finish the movie: " + AvErrorText(closed);
            }
        }
        avformat_free_context(format);
        format = nullptr;
        video_stream = nullptr;
        audio_stream = nullptr;
        // Remembered before the reset, because a file without a header must not be renamed to the
        // final path.
        const bool wrote = header_written;
        header_written = false;
        if (!had_file) return ok;
        std::error_code code;
        // The movie is the user's: it gets the mode their umask gives.
        if (keep && ok && wrote && !GiveUserMode(part_path, failure)) {
            ok = false;
            failure = "cannot set the mode of " + part_path + ": " + failure;
        }
        if (keep && ok && wrote) {
            // The last step, done after the file is closed and has its mode, so the final path
            // receives only a finished movie.
            std::filesystem::rename(part_path, final_path, code);
            if (code) {
                ok = false;
                failure = "cannot rename " + part_path + " to " + final_path + ": " + code.message();
            }
        }
        // Covers a dropped movie, a failure at any step and a file whose header was not written. A
        // failed removal is not reported.
        if (!(keep && ok && wrote)) std::filesystem::remove(part_path, code);
        // The caller's text is changed only on failure.
        if (!ok) error = failure;
        return ok;
    }
};

MovieWriter::MovieWriter() : state_(std::make_unique<State>()) {}

MovieWriter::~MovieWriter() {
    std::string ignored;
    // A movie not finished by now is dropped and its partial file removed; after a normal Finish
    // this does nothing to the file.
    state_->Finish(false, ignored);
}

bool MovieWriter::Open(const ExportJob& job, const Settings& settings, std::string& error) {
    return state_->Open(job, settings, error);
}

bool MovieWriter::WriteVideoFrame(const ExportFrame& picture, std::string& error) {
    State& s = *state_;
    if (picture.width != s.width || picture.height != s.height) {
        error = "frame size changed mid-export";
        return false;
    }
    // The count comes from the staging buffer, so the picture must hold four floats for each pixel
    // of the movie's size.
    UnitFloatsToSamples(picture.pixels.data(), s.staging.data(), s.staging.size());
    return WriteVideoSamples(s.staging.data(), picture.width, picture.height, error);
}

bool MovieWriter::WriteVideoSamples(const uint16_t* rgba, int32_t width, int32_t height, std::string& error) {
    State& s = *state_;
    if (width != s.width || height != s.height) {
        error = "frame size changed mid-export";
        return false;
    }
    return s.ConvertAndSend(
        [&s, rgba](AVFrame* frame) {
            // Open has made one of the two routes ready. The packed route wraps the samples
            // without copying them, with a row of width x 8 bytes (four samples of two bytes):
            // 15360 bytes at a width of 1920.
            if (s.planar_route.Ready()) return s.planar_route.Convert(rgba, frame);
            // The scaler only reads the samples.
            return WrapPlane(s.samples_frame, reinterpret_cast<uint8_t*>(const_cast<uint16_t*>(rgba)), s.width * 8,
                             s.width, s.height, AV_PIX_FMT_RGBA64LE) &&
                   s.scaler.Convert(s.samples_frame, frame);
        },
        error);
}

bool MovieWriter::WriteVideoPlanes(const GbraPlanes& planes, std::string& error) {
    State& s = *state_;
    if (planes.width != s.width || planes.height != s.height) {
        error = "frame size changed mid-export";
        return false;
    }
    if (s.planar_route.Ready())
        return s.ConvertAndSend([&s, &planes](AVFrame* frame) { return s.planar_route.Convert(planes, frame); }, error);
    // Formats the route does not serve take the interleaved samples.
    const auto rows = static_cast<std::size_t>(s.height);
    // Each band fills its own rows of the staging buffer, so the bands can run at once without a
    // lock.
    RunExportRowBands(rows, ExportRowsPerBand(rows, 1), [&](std::size_t, std::size_t first, std::size_t count) {
        InterleaveGbraRows(planes, static_cast<int32_t>(first), static_cast<int32_t>(first + count), s.staging.data());
    });
    return WriteVideoSamples(s.staging.data(), s.width, s.height, error);
}

// Tells whether a picture can go to the encoder by plain copy. Matrix and range are checked beside
// format and size, because a copy converts nothing and a mismatch would shift the colours.
bool MovieWriter::TakesPicture(const AVFrame* picture) const {
    const State& s = *state_;
    return s.video != nullptr && picture != nullptr && picture->format == s.picture_format &&
           picture->width == s.width && picture->height == s.height && PictureMatrixOf(picture) == s.matrix &&
           PictureIsFullRange(picture) == s.full_range;
}

bool MovieWriter::WriteVideoPicture(const AVFrame* picture, std::string& error) {
    State& s = *state_;
    if (!TakesPicture(picture)) {
        error = "the picture does not fit the encoder";
        return false;
    }
    // Copies only the picture data, so the pooled picture keeps its own colour tags and receives
    // its timestamp from the frame counter.
    return s.ConvertAndSend([picture](AVFrame* frame) { return av_frame_copy(frame, picture) >= 0; }, error);
}

bool MovieWriter::WriteAudio(const float* samples, int64_t sample_frames, std::string& error) {
    State& s = *state_;
    // A movie without a sound stream accepts the samples and discards them, so the caller need not
    // treat a silent movie differently.
    if (s.audio == nullptr || s.audio_stream == nullptr) return true;
    // The count is in sample frames, so twice as many floats are read: 480 sample frames are 960
    // floats.
    s.audio_queue.insert(s.audio_queue.end(), samples, samples + sample_frames * 2);
    return s.EncodeQueuedAudio(false, error);
}

bool MovieWriter::Finish(bool keep, std::string& error) { return state_->Finish(keep, error); }
// Becomes false once Finish has run, so it must be asked before; the encoder's name and options
// and the dropped-sound flag remain readable afterwards.
bool MovieWriter::HasAudioStream() const { return state_->audio_stream != nullptr; }
const std::string& MovieWriter::EncoderName() const { return state_->encoder_name; }
const std::vector<std::string>& MovieWriter::EncoderOptions() const { return state_->encoder_options; }
// True only when sound was asked for and could not be set up; a movie meant to be silent gives
// false.
bool MovieWriter::AudioDropped() const { return state_->audio_dropped; }
