#pragma once
// How many frame threads a decoder runs. Each frame thread holds about two
// pictures of its own (the one it decodes and one it has handed out or still
// refers to), so the threads' memory grows with the picture: a few threads
// more than the processors' share of a large picture would cost hundreds of
// megabytes a track.
#include <cstdint>

struct AVCodecParameters;

// Up to 8 frame threads whatever the picture; more, up to `decodeThreads`,
// while two pictures of `pictureBytes` a thread fit in 256 MB. Never more
// than `decodeThreads`.
int32_t FrameThreadsFor(int32_t decodeThreads, int64_t pictureBytes);

// The bytes of one decoded picture of the stream; with its sample format
// unknown, the largest the codecs give (four planes of 16 bits) is assumed.
int64_t StreamPictureBytes(const AVCodecParameters& parameters);
