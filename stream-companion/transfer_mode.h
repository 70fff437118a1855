#pragma once
// Transfer mode: frames on standard input drive one data-channel link per
// remote peer; reports go back as frames on standard output.
#include <atomic>
#include <memory>

#include "stream-companion/byte_streams.h"

// Serves frames until the end of input, a stream error, `stop` or a failed
// write; returns the exit code, 0 or 1. Input and output are shared with the
// reading task, which is left behind when the mode stops while a read is pending.
int RunTransfer(std::shared_ptr<ByteSource> input, std::shared_ptr<ByteSink> output, const std::atomic<bool>& stop);
