#pragma once
// The GPU route of a frame a film thread decoded: a planes buffer this
// decoder packed becomes a "GYU1" frame for the card's converter, anything
// else stays RGB, and the film's route and reason are recorded for the status.
// Every decoder whose frames take this route is armed when it opens a clip.
struct FrameData;
class FFmpegDecoder;

void RouteDecodedFrame(FrameData& frame, FFmpegDecoder& decoder);

// Arms a decoder that has just opened its clip, so that its first frame
// already comes as planes while the feature wants them (otherwise the first
// frame of each film thread and fill worker went out as RGB and marked its
// clip "not armed yet"). The frame's own verdict still arms a decoder opened
// before the feature was ready.
void ArmDecoderForGpuYuv(FFmpegDecoder& decoder);
