#pragma once
// Result of every picture-codec operation: 0 success, negative failures. The
// coders return these as plain ints so that their callers can store them in
// one atomic first-error word.
#include <cstdint>

enum class KvorResult : int32_t {
    Ok = 0,
    BadMagic = -1,
    BadVersion = -2,
    CorruptHeader = -3,
    Misaligned = -4,
    AovNotFound = -5,
    DecompressFailed = -6,
    CompressFailed = -7,
    IoError = -8,
    BufferTooSmall = -9,
    InvalidArgument = -10,
    PredictedFrame = -11,
};

constexpr int KvorCode(KvorResult result) { return static_cast<int>(result); }
