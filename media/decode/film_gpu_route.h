#pragma once
// The GPU route of a frame a film thread decoded: a planes buffer this
// decoder packed becomes a "GYU1" frame for the card's converter, anything
// else stays RGB, and the film's route and reason are recorded for the status.
// The decoder is armed here for its next frames while the feature wants planes.
struct FrameData;
class FFmpegDecoder;

void RouteDecodedFrame(FrameData& frame, FFmpegDecoder& decoder);
