#pragma once
// The text shown for each result of the picture codec, so the same fault
// reads the same everywhere.
#include <string>

#include "codec/kvor_result.h"

namespace kvor {
// Any value outside the table reads "Erreur inconnue".
std::string kvorErrorMessage(KvorResult result);
}  // namespace kvor
