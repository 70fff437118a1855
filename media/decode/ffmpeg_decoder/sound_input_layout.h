#pragma once
// The channel layout the resampler reads a clip's sound in.
extern "C" {
#include <libavutil/channel_layout.h>
}

// The decoder's layout, else the stream's, else stereo: a copy of its own,
// which the caller uninitialises.
AVChannelLayout SoundInputLayout(const AVChannelLayout& decoded, const AVChannelLayout& stream);
