#pragma once
// The player's decoder of one movie clip at a time. Every thread that needs
// movie frames owns its own instance and reuses it from clip to clip: open a
// path, read frames one after the other or by number, re-open in place when
// the hardware decode path changes, close. Camera-raw clips go to their SDK
// back ends; everything else is decoded with FFmpeg and converted to packed
// 8-bit RGB (RGBA when the source has alpha) at the proxy scale.
//
// Frame numbers are 0-based and come from timestamps: a frame's number is its
// time since the first video frame times the stream's average frame rate,
// rounded. A variable-frame-rate movie is numbered the same way, so its
// numbers may skip or repeat where frames are closer or further apart than
// the average.
//
// Messages go to standard output, one line each, beginning "[FFmpegDecoder] ".
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/gpu/prores_packet_frames.h"
#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"
#include "media/decode/ffmpeg_decoder/jpeg_row_decoder.h"
#include "media/decode/ffmpeg_decoder/picture_batch.h"
#include "media/kinds/media_kind.h"
#include "media/decode/camera_raw/camera_raw_backend.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

// Receives the sound met while decoding video: `count` stereo float frames at
// 48 kHz that start at sample `position`.
using AudioSink = std::function<void(const float* samples, int32_t count, int64_t position)>;

// Outcome codes of the last decode call (`lastReadStatus`).
inline constexpr int32_t kReadOk = 0;
inline constexpr int32_t kReadEndOfClip = 1;     // no more frames, or a frame number outside the clip
inline constexpr int32_t kReadFailed = 2;        // read or resource failure
inline constexpr int32_t kReadDecodeFailed = 3;  // decode or conversion failure (also of the card)

// Where the last SeekToFrame left the decoder (`seekLanding`). Whatever the
// landing, the held frame carries the number it really has.
inline constexpr int32_t kSeekLandedNowhere = -1;    // no seek yet, or it failed
inline constexpr int32_t kSeekLandedOnTarget = 0;    // the first frame numbered at or after the target
inline constexpr int32_t kSeekLandedOnKeyframe = 1;  // asked to stop at the key frame before the target
inline constexpr int32_t kSeekLandedShort = 2;       // the safety limit: the last frame decoded, before the target
inline constexpr int32_t kSeekLandedAtEnd = 3;       // the clip ended before the target: its last frame

// How `frameCount` was found (`frameCountSource`).
inline constexpr int32_t kCountFromStreamFrames = 1;
inline constexpr int32_t kCountFromStreamDuration = 2;
inline constexpr int32_t kCountFromContainerDuration = 3;
inline constexpr int32_t kCountFromPackets = 4;
inline constexpr int32_t kCountFromCameraRaw = 5;

class FFmpegDecoder {
public:
    FFmpegDecoder();
    ~FFmpegDecoder();
    FFmpegDecoder(const FFmpegDecoder&) = delete;
    FFmpegDecoder& operator=(const FFmpegDecoder&) = delete;

    // ---- Opening and closing ----------------------------------------------------------
    // Closes what was open, then opens the clip. `threads` 0 = automatic;
    // `scale` below 0.999999 shrinks the pictures. True when it can be read.
    bool Open(const std::string& clipPath, int32_t threads, float scale, bool hardwareDecode);
    // Reads of the open clip give up at `deadline` (see SetMediaContainerDeadline).
    void SetReadDeadline(std::chrono::steady_clock::time_point deadline);
    // Returns the decoder to its empty state; safe on a closed decoder.
    void Close();
    // Changes the proxy scale of an open movie without opening it again: the
    // codec, its position and its threads stay; the converters are made again
    // for the new size on the next picture. False, with the decoder untouched,
    // for a camera-raw back end, a card or direct packet path (they size their
    // pictures at open), no codec or frame, or a scale of 0 or less; the caller
    // then opens the clip again.
    bool SetOutputScale(float scale);
    // Open again with the stored arguments, keeping `audioSink`.
    bool Reopen();
    bool HasAudio() const;

    // Conversion threads the film threads give a decoder: processors / 2 in
    // 1..8; with other threads running at most processors - others - 2, at least 1.
    static int32_t ConversionThreadsFor(int32_t processors, int32_t otherThreads);
    // The allocation-refusal test hook: in frame-memory threads, every N-th call
    // throws std::bad_alloc when the test hook of refused allocations asks for it.
    static void CheckAllocationRefusal();

    // ---- Frames -------------------------------------------------------------------------
    // The next frame. On false `lastReadStatus` says why.
    bool DecodeNextFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber);
    // DecodeNextFrame for sequential reading, keeping track of the position.
    bool ReadNextFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber);
    // The picture of frame `frame`, decoding forward when that is cheaper than
    // a seek. `keepGoing` (may be empty) is asked between frames; false abandons.
    // A frame outside the clip is an error (status 1), never the nearest frame.
    // When no frame carries the number (a variable frame rate, or a frame lost
    // to damage), the next frame comes with its own number in `frameNumber`.
    // Pictures before it that nothing refers to are not decoded at all
    // (`skipUnreferencedEnabled`); the frame's pixels are the same.
    bool ReadFrameAt(int32_t frame, std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber,
                     const std::function<bool()>& keepGoing);
    // Positions the decoder so that the next DecodeNextFrame delivers `frame`,
    // or with `stopAtKeyframe` the key frame at or before it. `stop` (may be
    // empty) is asked between packets; true abandons the seek (false, status 0).
    // At most 300 frames are decoded: then, or when the clip ends first, the
    // seek answers true holding the last frame decoded under its own number,
    // with `seekLanding` kSeekLandedShort or kSeekLandedAtEnd (status 1).
    // Camera-raw clips hold the frame clamped to the clip. Callers that need
    // exactly `frame` compare the number the next read gives.
    bool SeekToFrame(int32_t frame, const std::function<bool()>& stop, bool stopAtKeyframe);
    // SeekToFrame for a caller that shows the one frame it lands on: the
    // pictures nothing refers to are left undecoded on the way where that
    // cannot change the landing, else it seeks again decoding every one.
    bool SeekToShownFrame(int32_t frame, const std::function<bool()>& stop);

    void BuildKeyframeIndex();
    int32_t KeyframeAtOrBefore(int32_t frame);
    int32_t FrameNumberOfPacket(const AVPacket* packet) const;
    // Delivers every audio frame waiting in the audio decoder to `audioSink`.
    void DrainAudio();
    // Converts an audio frame (none: flushes) into `audioSamples` as stereo
    // float at 48 kHz; the number of stereo frames produced.
    int32_t ResampleAudio(const AVFrame* audio);
    // Decodes one packet without FFmpeg's codec (GPU ProRes, or libjpeg for a
    // 4:4:4 Motion-JPEG picture of the clip's size) and hands the picture out;
    // false when the general decoder must take it.
    bool JpegFastPath(AVPacket* source, std::vector<uint8_t>& out, int32_t& width, int32_t& height);

    // ---- Conversion and hand-out --------------------------------------------------------
    // With `sendAhead` the next video packet goes to the codec while the
    // picture converts on the parallel threads (SendNextPacketAhead).
    bool ConvertFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, bool sendAhead = false);
    void TakeFramePixels(std::vector<uint8_t>& out, int32_t& width, int32_t& height);
    void ResizeFrameBuffer(std::size_t bytes);
    bool ScaleFrame(const AVFrame* source, int format, std::size_t bytes);
    bool ScaleFrameViaRgba(const AVFrame* source);
    const AVFrame* ConversionInput(const AVFrame* source);
    // A same-size frame of full (or halved-across) chroma converted without
    // swscale to the same bytes (full_chroma_rgb.h); false leaves it to swscale.
    bool ConvertFullChromaFrame(const AVFrame* source, bool sendAhead);
    bool PackYuvFrame(const AVFrame* source, uint64_t token, std::vector<uint8_t>& out);
    void SetConversionThreads(int32_t count);
    SwsContext* MakeScaler(int32_t sw, int32_t sh, int sourceFormat, int targetFormat, int flags);

    // ---- Clip description ---------------------------------------------------------------
    int32_t outWidth = 0;
    int32_t outHeight = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int64_t frameCount = 0;
    int32_t frameCountSource = 0;
    int32_t lastReadStatus = kReadOk;
    int32_t lastError = 0;
    int32_t pendingSeekFrame = -1;
    int32_t seekLanding = kSeekLandedNowhere;
    bool seekingDisabled = false;  // set by the owner: every seek re-opens and decodes from the start
    double frameRate = 24.0;
    std::map<std::string, std::string> metadata;
    int32_t nextFrameNumber = 0;
    int32_t frameAfterLastRead = 0;
    std::string path;
    int32_t decodeThreads = 0;
    float proxyScale = 1.0f;
    bool useHardwareDecode = false;
    bool frameCountCounted = false;
    bool holdingFrame = false;
    int32_t heldFrameNumber = 0;
    int64_t audioWritePosition = 0;
    AudioSink audioSink;

    // ---- Camera-raw back ends -----------------------------------------------------------
    // The back end of each kind, made when a clip of its kind first opens and
    // kept for the clips after it.
    std::array<std::unique_ptr<CameraRawBackend>, kCameraRawKindCount> cameraRawBackends;
    // The kind whose back end reads the open clip; None when FFmpeg reads it.
    CameraRawKind cameraRawOpen = CameraRawKind::None;
    int32_t cameraRawLastFrame = -1;
    bool CameraRawClipOpen() const { return cameraRawOpen != CameraRawKind::None; }
    // Camera-raw decodes serve playback; only the film threads set it.
    bool cameraRawPlaybackDecode = false;

    // ---- Timing and formats -------------------------------------------------------------
    double startSeconds = 0.0;
    int64_t lastAudioTimestamp;  // NOPTS when made
    int hwSurfaceFormat = -1;
    bool hasAlpha = false;
    bool highBitDepth = false;
    bool intraOnly = false;
    bool allowRgbaIntermediate = true;
    bool scaledJpegEnabled = true;
    bool fullChromaEnabled = true;  // off: every frame through swscale (the measures' reference)
    // ReadFrameAt and SeekToShownFrame leave the pictures nothing refers to
    // undecoded on their way to the wanted frame (unreferenced_skip.h); off:
    // they decode every one (the measures' reference; the wanted frame's
    // pixels are the same either way).
    bool skipUnreferencedEnabled = true;
    bool gpuYuvWanted = false;
    uint64_t gpuYuvToken = 0;
    uint8_t gpuYuvRefusal = 1;
    int gpuYuvSourceFormat = -1;
    GpuDecodeSlotState gpuSlot;
    ProResArming proResArming;  // packet frames for the card's ProRes decoder
    double nominalFrameRate = 24.0;
    bool noAudio = false;      // set by the owner before Open
    bool manyThreads = false;  // set by the owner before Open (the film threads)
    uint64_t framesDecoded = 0;
    uint64_t framesConverted = 0;
    int64_t startTimestamp;  // NOPTS when unknown

    // ---- Key-frame index ----------------------------------------------------------------
    std::vector<int32_t> keyframeNumbers;
    bool keyframeIndexBuilt = false;
    int32_t indexEntryCount = 0;
    int32_t lastIndexedFrame = -1;

    // ---- FFmpeg objects (owned; null when closed) ---------------------------------------
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVFrame* rgbFrame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    SwsContext* secondScaler = nullptr;
    AVFrame* rgbaFrame = nullptr;
    AVFrame* widenedFrame = nullptr;  // the frame's chroma at full width (widened_chroma.h)
    std::vector<uint8_t> rgbaPixels;
    int32_t conversionThreads = 1;
    bool fullChromaConverted = false;  // the last frame took the full-chroma converter
    bool threadedConversionFailed = false;
    bool scalerIsThreaded = false;
    int scalerFlags = 0;
    int32_t convertFromFrame = -1;

    // ---- Motion-JPEG fast path ----------------------------------------------------------
    JpegRowDecoder jpeg;  // the libjpeg decompressor and its counters
    bool scaledJpegAllowed = false;
    int32_t jpegScaleNumerator = 8;
    bool scaledJpegFailed = false;
    bool jpegFastPathUsed = false;  // a picture of the clip took the fast path
    AVPacket* heldPacket = nullptr;
    bool packetHeld = false;

    // ---- Pictures decoded several at once (Motion JPEG, ProRes; film threads) ----------
    PictureBatch pictureBatch;
    // A read's failure (or a send out of memory) met while filling the batch
    // or sending ahead, for the loop's next read.
    int batchReadResult = 0;

    // ---- Audio and streams --------------------------------------------------------------
    SwrContext* resampler = nullptr;
    std::vector<float> audioSamples;
    int32_t videoStream = -1;
    int32_t audioStream = -1;

    // ---- Output -------------------------------------------------------------------------
    std::vector<uint8_t> pixels;  // the last converted picture, plus 256 spare bytes
    int scalerSourceFormat = -1;
    int32_t scalerSourceWidth = -1;
    int32_t scalerSourceHeight = -1;
    int outputFormat;  // RGB24 or RGBA; RGBA when made

private:
    friend struct DecoderSeek;

    bool OpenCameraRaw(bool& handled);
    bool OpenFFmpeg();
    void OpenAudioDecoder();
    void OpenContainerSound();
    // Whether an MJPEG clip decodes straight at the output size by libjpeg's DCT
    // scaling; answers the scale numerator (8, 4, 2, or 0 when none fits).
    int32_t ChooseScaledJpegDecode();
    bool DecodeCameraRawFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber);
    // The decode-path check before a decode or seek: may switch the clip
    // between the card and the processor (re-opening it).
    bool SwitchPathFor(int32_t wanted);
    bool DeliverHeldFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber);
    bool ArrivedFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber);
    bool FailOnTheCard();
    // Out of memory: the read fails and the next one starts again at the frame it was at.
    bool FailForMemory();
    bool DirectPathApplies(const AVPacket* source) const;
    // Opens the picture batch for a software Motion-JPEG or ProRes clip of the film threads.
    void OpenPictureBatch(const AVCodecParameters& parameters);
    void ClosePictureBatch();
    // Reads packets into the batch's free contexts, feeding the sound
    // packets met on the way, so that they decode while a picture converts.
    void FillPictureBatch();
    // Whether a picture of a sequential read may convert while the next
    // packet goes to the codec: the film threads' reads on the processor,
    // whose loop would next read a packet and send it (no batch, no direct
    // path, no skipping), with threads to convert on.
    bool SendAheadFits() const;
    // What the packet loop's next pass does before it receives again: reads
    // on to the next video packet and sends it, feeding the sound met on the
    // way, so that the codec's thread that just handed a picture out starts
    // on the next one at once. A read's failure, or a send out of memory, is
    // left for the loop's next read (the end of the clip is read again there).
    void SendNextPacketAhead();
    int32_t NumberOfFrame(const AVFrame* decoded, int64_t lastPacketDts) const;
    int32_t NumberOfTimestamp(int64_t timestamp) const;
    // Feeds a packet of the sound stream once: one the hand-over reads again is passed over.
    void FeedAudioPacket(AVPacket* audioPacket);
    bool SeekCameraRaw(int32_t target);
    // SeekToFrame with a limit of decoded frames (0: none); the packets its
    // last pass sent to the codec in `packetsSent` unless it is null.
    bool SeekWithin(int32_t target, const std::function<bool()>& stop, bool stopAtKeyframe, int64_t limit,
                    int64_t* packetsSent);
    // A seek that reaches `target` however far it lies (resuming after an error).
    bool SeekExactly(int32_t target);
    // Reads on from the current position to the first frame numbered at or
    // after `target`; the frames before it are decoded but not converted.
    bool ReadForwardTo(int32_t target, std::vector<uint8_t>& out, int32_t& width, int32_t& height, int32_t& frameNumber,
                       const std::function<bool()>& keepGoing);
    // ReadFrameAt's seek or forward read, with its skipping already chosen.
    bool ReadFrameByNumber(int32_t target, std::vector<uint8_t>& out, int32_t& width, int32_t& height,
                           int32_t& frameNumber, const std::function<bool()>& keepGoing);
    // While a read by number or a shown frame's seek runs, packets of frames
    // before `target` may skip their unreferenced pictures; ending it decodes
    // every picture again.
    void BeginUnreferencedSkip(int32_t target);
    void EndUnreferencedSkip();
    // Sets the codec's discard for the packet about to be sent.
    void ChooseSkipFor(const AVPacket* source);

    // Slice threads and frame threads (ffmpeg_decoder_threads.cpp).
    int32_t FrameThreadCount() const;
    static void FreeVideoCodec(AVCodecContext*& context);
    AVCodecContext* OpenThreadedCodec(int threadType, int32_t threadCount) const;
    void UseFrameThreads();
    void UseSliceThreads();
    // Frame threads from the start, the slice-threaded context freed.
    void KeepFrameThreadsOnly();
    // Before a seek's landing: slice threads when `target` lies near its key frame.
    void ChooseThreadsToLandOn(int32_t target);
    // Reading on after a picture from slice threads: frame threads take
    // over, with a seek to the next frame pending.
    void HandOverToFrameThreads();

    bool sliceThreadsNow_ = false;               // slice threads decode now, frame threads wanted for reading on
    bool sliceThreadsForSeeks_ = false;          // a seek beside a key frame may land on slice threads
    AVCodecContext* otherVideoCodec_ = nullptr;  // the kind of threads not decoding now, kept once made
    bool handingOver_ = false;                   // the pending seek is the hand-over's
    // While the hand-over's seek reads again sound already fed, packets up to
    // the last one fed (by decode timestamp; NOPTS: none yet) are passed over.
    bool resumingSound_ = false;
    int64_t lastFedAudioStamp_;
    bool switchingPath_ = false;           // a switch's own seek must not switch again
    int32_t skipUnreferencedBefore_ = -1;  // the frame a read by number wants; -1: skip nothing
    int64_t lastPacketDts_;                // the decode timestamp of the last video packet read
};
