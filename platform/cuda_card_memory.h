#pragma once
// The free and total memory of an NVIDIA card, asked of the CUDA driver
// (libcuda.so.1) loaded at the first call; a machine without that driver or
// card answers nothing. Used for the budget of the card's video decoders when
// they sit on a card of their own. Any thread; the driver call takes a few
// microseconds, so callers space their questions out.
#include <cstdint>
#include <functional>

// True with the card's figures in bytes; false (figures 0) when the driver,
// the card `ordinal` or its context is not there.
bool CudaCardMemory(int32_t ordinal, uint64_t& free_bytes, uint64_t& total_bytes);

// Runs `ask` with the card's primary context current on this thread; false
// without the driver, the card or its context, else what `ask` answered.
bool InCudaCardContext(int32_t ordinal, const std::function<bool()>& ask);
