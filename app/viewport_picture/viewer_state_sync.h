#pragma once
// The viewer's draw record brought up to the live compare, wipe and channel
// settings. Called right before anything reads the record: the viewport
// before it adds the viewer's draw callback, the guest stream before it
// draws its picture. Main thread.
struct MainLoopState;
struct DisplayedFramesState;

void SyncViewerDrawState(const MainLoopState& state, const DisplayedFramesState& shown);
