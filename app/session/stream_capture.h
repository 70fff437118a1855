#pragma once
// The main loop's part of the guest stream: the writer's tick, the capture of
// the viewer's picture once per drawn frame, and the wake the stream needs.
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;
struct ViewportPictureState;

// Once per tick, before the interface frame.
void TickViewportStream();
// After the interface frame is built: draws the viewer's picture into the
// stream's framebuffer (only while the stream is on) and asks the loop to
// wake when the stream needs it.
void PublishShownFrame(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& frames,
                       const ViewportPictureState& picture, double fps);
