#pragma once
// The result of every operation of the picture codec: 0 for success, a
// negative code for each kind of failure. Callers show a failure only through
// kvorErrorMessage, so the same fault reads the same everywhere.
#include <cstdint>
#include <string>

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

namespace kvor {
// The text shown for a result; any value outside the table reads "Erreur inconnue".
std::string kvorErrorMessage(KvorResult result);
}  // namespace kvor
