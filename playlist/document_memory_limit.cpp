/*
 * Derives the largest playlist file a load may take from the memory ceiling and words the refusal
 * above it. An empty result accepts the file, as does a derived limit of 0.
 */
#include "playlist/document_memory_limit.h"

#include "foundation/text.h"
#include "media/cache/memory_budget.h"

uint64_t LargestDocumentBytes() { return HardCeiling() / kDocumentShareOfCeiling / kLoadBytesPerDocumentByte; }

std::string DocumentMemoryRefusal(uint64_t file_bytes) {
    const uint64_t largest = LargestDocumentBytes();
    if (largest == 0 || file_bytes <= largest) return {};
    return "the file is " + FormatByteSize(file_bytes) + ", more than the " + FormatByteSize(largest) +
           " the memory budget lets a playlist load take on this machine";
}
