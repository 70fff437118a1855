#pragma once
// Frees a frame-threaded decoder off the caller's thread: its worker threads
// may take a while to end, and nothing of the decoder waits for them. The
// frees run one at a time on one owned worker, "qj-codec-free", which the
// close joins (JoinOwnedThreadsAtClose), so a clip change that closes many
// decoders at once never starts a thread for each.
struct AVCodecContext;

// Takes the context; frees it here when no thread can be had.
void FreeCodecOffThread(AVCodecContext* codec);
