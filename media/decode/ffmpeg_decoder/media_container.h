#pragma once
// Opening a movie file's container for FFmpeg. Media paths are files: only a
// regular file (links followed) is opened, and only through FFmpeg's "file"
// protocol, so a URL, a device or a pipe is refused and never touched.
#include <chrono>
#include <string>

struct AVFormatContext;

// How much of the file an open reads: its header alone (what the demuxer
// finds there, no picture decoded), or the stream facts too, which FFmpeg
// learns by decoding the first frames of each stream on one thread; or the
// same facts with a movie's first picture read on the processors' threads
// where it can be (first_picture_facts.h).
enum class ContainerRead { kHeaderOnly, kStreamFacts, kStreamFactsOnThreads };

// Opens `path` into `*context` and reads its header, then its stream facts
// unless told not to (null on failure, with the reason in `error`). A
// `demuxer` named (FFmpeg's short name) reads the file without guessing its
// format first, and refuses a file of another format. Only
// demuxers of self-contained movie and sound files are used, and the open
// gives up after a deadline, so it never waits on other inputs that a
// playlist-like file names.
bool OpenMediaContainer(const std::string& path, AVFormatContext** context, std::string& error,
                        ContainerRead read = ContainerRead::kStreamFacts, const char* demuxer = nullptr);

// Makes every later read of an opened context give up at `deadline` (the
// epoch clears it): a reader on the main thread must never wait unbounded.
void SetMediaContainerDeadline(AVFormatContext* context, std::chrono::steady_clock::time_point deadline);

// FFmpeg's text for one of its error codes.
std::string FFmpegErrorText(int code);

// One line on standard output, flushed at once (the decoder's messages).
void WriteDecoderLine(const std::string& line);
