#include "media/decode/received_shot_read.h"

#include <openssl/crypto.h>

#include <utility>

#include "platform/crash_handler.h"

namespace {

void Wipe(std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
}

void Release(ReceivedShotReading& shared, ReceivedShotPart& part) {
    if (shared.release)
        shared.release(part);
    else
        ReleaseReceivedShotPart(part);
}

}  // namespace

void ReleaseReceivedShotPart(ReceivedShotPart& part) {
    if (!part.pixels.empty()) RemoveDumpExclusion(part.pixels.data());
    Wipe(part.pixels);
}

void ReceivedShotReadThread(ReceivedShotCaptures captures) {
    if (!captures.shared) return;
    ReceivedShotReading& shared = *captures.shared;
    uint64_t decoded_bytes = 0;
    for (int32_t index = 0; index < captures.parts; ++index) {
        {
            std::lock_guard lock(shared.mutex);
            if (shared.closing) return;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ReceivedShotPart part;
        if (!captures.read_part || !captures.read_part(index, bytes)) error = kReceivedPartUnreadable;
        const bool decoded = error.empty() && captures.decode_part && captures.decode_part(index, bytes, part, error);
        Wipe(bytes);
        std::lock_guard lock(shared.mutex);
        if (shared.closing || !decoded) {
            Release(shared, part);
            if (!shared.closing) shared.error = error.empty() ? kReceivedPartUnreadable : error;
            return;
        }
        if (!part.pixels.empty()) ExcludeFromDumps(part.pixels.data(), part.pixels.size());
        decoded_bytes += part.pixels.size();
        shared.decoded.push_back(std::move(part));
        if (shared.notify) shared.notify();
        if (decoded_bytes >= captures.byte_budget) return;
    }
}
