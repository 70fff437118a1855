/*
 * Serves thumbnail reads from one decoder that stays open between calls. Read has OpenFor switch
 * files only when the path changes, then decodes under a deadline and turns the bytes into a
 * thumbnail.
 */
#include "playlist/movie_thumbnail_reader.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "platform/file_identity.h"

MovieThumbnailReader::MovieThumbnailReader() : decoder_(std::make_unique<FFmpegDecoder>()) {}

MovieThumbnailReader::~MovieThumbnailReader() = default;

bool MovieThumbnailReader::OpenFor(const std::string& path) {
    if (path == open_path_) return true;
    // Forgotten before anything can fail, so a failed open is tried again at the next read instead
    // of passing for an open file.
    open_path_.clear();
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) {
        decoder_->Close();
        return false;
    }
    decoder_->noAudio = true;
    if (!decoder_->Open(path, 1, kMovieThumbnailScale, false)) return false;
    open_path_ = path;
    return true;
}

FloatThumbnail MovieThumbnailReader::Read(const std::string& path, int32_t frame,
                                          const std::function<bool()>& keep_going) {
    if (!OpenFor(path)) return {};
    // Counted from after the open, so time spent opening does not shorten the read.
    const auto deadline = std::chrono::steady_clock::now() + kThumbnailReadPatience;
    decoder_->SetReadDeadline(deadline);
    const auto in_time = [&keep_going, deadline] {
        return std::chrono::steady_clock::now() < deadline && (!keep_going || keep_going());
    };
    // Any negative frame means the middle: 101 frames give 50, and a count of 0 gives 0.
    if (frame < 0) frame = static_cast<int32_t>(std::max<int64_t>(0, decoder_->frameCount / 2));
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, number = -1;
    if (!decoder_->ReadFrameAt(frame, bytes, width, height, number, in_time) || width < 1 || height < 1) return {};
    const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The pixel size is told from the byte count: 160 x 90 needs 57600 bytes for 4 per pixel;
    // fewer are taken as 3.
    return ThumbnailFromDecodedBytes(bytes, width, height, bytes.size() >= area * 4 ? 4 : 3);
}

uint64_t MovieThumbnailReader::FramesDecoded() const { return decoder_->framesDecoded; }
