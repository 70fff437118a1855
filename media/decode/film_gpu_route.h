#pragma once
// The GPU route of a frame a film thread decoded: a planes buffer this
// decoder packed becomes a "GYU1" frame for the card's converter, anything
// else stays RGB, and the film's route and reason are recorded for the status.
// The decoder is armed here for its next frames while the feature wants planes.
struct FrameData;
class FFmpegDecoder;

void RouteDecodedFrame(FrameData& frame, FFmpegDecoder& decoder);

// Arms a decoder that has not decoded yet, so that its first frame already
// comes as planes while the feature wants them (a fill worker's first frame
// would otherwise go out as RGB and mark its clip "not armed yet").
void ArmDecoderForGpuYuv(FFmpegDecoder& decoder);
