#pragma once
// Small pictures of the playlist rows for the relay's web page: the JPEG
// encoding, the "playlist_thumb" message and the queue of rows waiting to go.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kThumbSide = 160;
inline constexpr size_t kMostThumbBase64 = 24576;
inline constexpr int32_t kMostThumbRows = 10000;

struct ThumbPicture {
    int32_t width = 0;  // 0 when nothing was made
    int32_t height = 0;
    int32_t quality = 0;
    std::string base64;
};

// RGBA pixels box-filtered into at most 160 x 160 (keeping the aspect), then
// JPEG at quality 70, 50 or 35: the first whose base64 text has at most
// `most_base64` characters. Empty when the pixels are missing or short, or
// no quality fits.
ThumbPicture EncodeThumbJpeg(const uint8_t* rgba, size_t byte_count, int32_t width, int32_t height, size_t most_base64);

// The "playlist_thumb" text; empty unless the picture, the sync index
// (0..9999) and the file name (1..1024 bytes) are in range. `count` goes in
// only when 1..10000. Ill-formed UTF-8 becomes U+FFFD.
std::string FormatPlaylistThumbMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                       int32_t sync_index, const std::string& item_id, int32_t count,
                                       const ThumbPicture& picture);

// Drops the `consumed` entries from the front of `rows` once they are at least
// 64 and half the list, so a long-lived queue neither grows nor shifts often.
void CompactConsumedFront(std::vector<int32_t>& rows, size_t& consumed);

// Rows waiting for their picture, oldest first from `head`; a flag per row
// says whether it is waiting, so no row waits twice.
class PlaylistThumbQueue {
public:
    void Clear();
    // Appends the row unless it waits already (rows 0..9999 only).
    void Append(int32_t row);
    // The row goes first, queued or not.
    void MoveToFront(int32_t row);
    // The next waiting row below `row_count`, taken off the queue; rows
    // beyond the playlist are dropped on the way. -1 when none waits.
    int32_t PeekNext(int32_t row_count);
    void TakeNext();
    bool Queued(int32_t row) const;
    int32_t Count() const { return count_; }

private:
    void Flag(int32_t row);
    void Unflag(int32_t row);

    std::vector<int32_t> rows_;
    size_t head_ = 0;
    std::vector<uint8_t> queued_;  // by row; only grows
    int32_t count_ = 0;
};
