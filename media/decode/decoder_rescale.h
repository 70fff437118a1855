#pragma once
// Changing the proxy scale of an open movie without opening it again: only
// the size of the pictures handed out changes, so the codec, its position
// and its threads stay; the converters are made again for the new size on
// the next picture. The film threads use it when only a clip's tier changes.
class FFmpegDecoder;

// For an open FFmpeg clip (no camera-raw back end) decoded on the processor
// without a direct packet path, with a scale above 0: sets the output size
// from the coded size at `scale`, drops the converters and answers true.
// False, with the decoder untouched, otherwise (the caller opens the clip again).
bool RescaleDecoderInPlace(FFmpegDecoder& decoder, float scale);
