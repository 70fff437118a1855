#pragma once
// A QuickTime or MP4 movie's picture facts (its pixel format, range, colours,
// pixel aspect, profile) learnt from its first picture on the processors'
// threads. FFmpeg's stream-facts pass learns them by decoding that picture on
// one thread: 35 ms of a 1080p H.264 clip's opening, a tenth of a second of a
// 4K one. An intra-only picture decodes here on slice threads; H.264 and
// ProRes pictures need no decoding at all, as every fact is in their headers
// (an H.264 picture's sequence and slice headers, a ProRes frame header), so
// only those are read. With the played stream's parameters complete
// beforehand, the pass decodes no picture and works out the rest (the
// timings, the rates, the sound) as it always does.
#include <cstdint>

struct AVFormatContext;

enum class PictureFacts {
    kLearned,  // the played stream's codec parameters set as the pass's decode would set them
    kNotSuch,  // another container or codec, or a first picture that tells nothing:
               // the pass learns it all, from the start
    kUnwound,  // a picture was read and the demuxer could not seek back to the start
};

// Learns the facts (intra pictures on `threads` slice threads) and rewinds to the first packet.
PictureFacts LearnFirstPictureFacts(AVFormatContext& context, int32_t threads);
