#pragma once
// What a decoder's pictures in flight may cost. A codec context decoding
// ahead holds about two pictures of its own (the one it decodes and one it
// has handed out or still refers to), so a context more costs two pictures:
// at 4K a few contexts more than the fixed few would take hundreds of
// megabytes a track.
#include <cstdint>

struct AVCodecParameters;

// The bytes the contexts decoding a clip at once may hold in their pictures.
inline constexpr int64_t kPicturesInFlightBytes = int64_t{192} << 20;

// Up to 8 frame threads whatever the picture; more, up to `decodeThreads`,
// while two pictures of `pictureBytes` a thread fit in
// kPicturesInFlightBytes. Never more than `decodeThreads`.
int32_t FrameThreadsFor(int32_t decodeThreads, int64_t pictureBytes);

// The bytes of one decoded picture of the stream; with its sample format
// unknown, the largest the codecs give (four planes of 16 bits) is assumed.
int64_t StreamPictureBytes(const AVCodecParameters& parameters);
