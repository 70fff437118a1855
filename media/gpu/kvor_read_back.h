#pragma once
// Decoding a packed `.kvbx` picture ("KVG1") on the card straight into a
// clip-ring texture. The decode runs in the `.kvbx` GPU decoder; this side
// sizes its working memory (making room in the ring first), checks the
// texture, counts failures and, after three in a row, turns the GPU path off
// for the rest of the run. Main thread, context current.
#include <cstdint>
#include <functional>
#include <string>

struct KvorBlobHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t tile_side = 0;
    int32_t channels = 0;
    float scale = 1.0f;
    uint64_t payload_bytes = 0;
    uint64_t chunk_records = 0;
    uint64_t tile_count = 0;
    uint64_t block_count = 0;
};

// Reads the header of a packed picture; false when it is not one or its
// sections lie outside `count` bytes.
bool ParseKvorGpuBlob(const uint8_t* bytes, uint64_t count, KvorBlobHeader& header);

// Bytes one decode needs on the card; `limit` bounds the tiles in flight.
uint64_t KvorDecodeWorkingBytes(const KvorBlobHeader& header, uint64_t limit);

// The decoder's side. Empty members: no decoder (a read-back answers false at once).
struct KvorReadBackHooks {
    std::function<bool()> ready;
    std::function<uint64_t()> largest_storage_block;
    std::function<uint64_t()> memory_allowance;  // 0 when it has none
    std::function<uint64_t()> resident_bytes;    // its buffers and textures now
    // Decodes into the decoder's own texture and copies it into `texture`.
    std::function<bool(const uint8_t* bytes, uint64_t count, const KvorBlobHeader& header, uint32_t texture,
                       int32_t width, int32_t height, std::string& error)>
        decode_into;
    // Frees clip-ring textures until `bytes` more fit.
    std::function<void(uint64_t bytes)> make_room;
};

void SetKvorReadBackHooks(KvorReadBackHooks hooks);

bool GpuKvorReadBack(const uint8_t* bytes, uint64_t count, uint32_t texture, int32_t width, int32_t height);

struct KvorReadBackFigures {
    uint64_t successes = 0;
    int32_t failures_in_row = 0;
    bool switched_off = false;  // for good: the processor decodes these pictures
    std::string error;
    std::string status;
};
KvorReadBackFigures KvorReadBackState();

// True once after the path was switched off: the clip rings are released then.
bool TakeKvorReadBackReset();

void ResetKvorReadBackForTest();
