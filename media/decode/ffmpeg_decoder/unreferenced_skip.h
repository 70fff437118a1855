#pragma once
// Reading one frame by number decodes forward from a key frame, and most of
// the pictures on the way are only there to be predicted from. Pictures that
// no later picture predicts from need not be decoded at all: the wanted
// picture's pixels come out the same without them. FFmpeg drops a codec's
// unreferenced pictures with AVDISCARD_NONREF; this says for which codecs
// that drops only pictures nothing refers to.
struct AVCodecContext;

// H.264 always (a picture marked unreferenced is never predicted from);
// HEVC only when the stream's configuration record says it has one temporal
// layer (a picture HEVC marks unreferenced may still be predicted from by a
// higher layer's); every other codec never.
bool SkipsUnreferencedExactly(const AVCodecContext& codec);
