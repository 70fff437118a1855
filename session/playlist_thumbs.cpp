/*
 * Turns a row's RGBA pixels into a small base64 JPEG, wraps it in a message and keeps the order in
 * which rows wait for theirs. EncodeThumbJpeg fits the size, shrinks the pixels and tries falling
 * qualities; FormatPlaylistThumbMessage checks the picture's ranges again before writing it. In
 * the queue, `rows_` from `head_` on is the order, `queued_` answers membership without a search
 * and `count_` follows the flags. Callers look with PeekNext and remove with TakeNext.
 */
#include "session/playlist_thumbs.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "foundation/base64.h"

namespace {

struct ThumbSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The longer side becomes 160 and the other follows, rounded down: 1920 x 1080 gives 160 by 1080 *
// 160 / 1920 = 90. The minimum of 1 saves very thin pictures, as 10 x 4000 would get width 0.
// Nothing is ever enlarged, which BoxFilterToRgb relies on.
ThumbSize FitThumb(int32_t width, int32_t height) {
    if (width <= kThumbSide && height <= kThumbSide) return {width, height};
    if (width < height)
        return {std::max<int32_t>(1, static_cast<int32_t>(int64_t{width} * kThumbSide / height)), kThumbSide};
    return {kThumbSide, std::max<int32_t>(1, static_cast<int32_t>(int64_t{height} * kThumbSide / width))};
}

// Each target pixel averages the source block it covers, rounded. The
// picture only shrinks, so the blocks split the source exactly: each source
// row adds each block's run of pixels, summed in registers, into the sums of
// its target row (the same sums as pixel by pixel, a third of the time).
std::vector<uint8_t> BoxFilterToRgb(const uint8_t* rgba, int32_t width, int32_t height, ThumbSize size) {
    // Has one entry more than there are target columns, the last staying at `width`, so each block
    // ends where the next starts. For 400 columns into 160 the starts run 0, 2, 5: block 0 takes
    // two columns, block 1 three.
    std::vector<int32_t> column_start(static_cast<size_t>(size.width) + 1, width);
    for (int32_t x = 0; x < size.width; ++x)
        column_start[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{x} * width / size.width);
    std::vector<uint8_t> rgb(static_cast<size_t>(size.width) * size.height * 3);
    std::vector<uint32_t> sums(static_cast<size_t>(size.width) * 3);
    for (int32_t y = 0; y < size.height; ++y) {
        const int64_t y0 = int64_t{y} * height / size.height;
        const int64_t y1 = std::max(y0 + 1, int64_t{y + 1} * height / size.height);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int64_t sy = y0; sy < y1; ++sy) {
            // Source rows must be packed, `width` * 4 bytes each with no padding between them.
            const uint8_t* row = rgba + sy * width * 4;
            for (int32_t x = 0; x < size.width; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                const int32_t end = column_start[static_cast<size_t>(x) + 1];
                for (int32_t sx = column_start[static_cast<size_t>(x)]; sx < end; ++sx) {
                    const uint8_t* pixel = row + static_cast<size_t>(sx) * 4;
                    r += pixel[0];
                    g += pixel[1];
                    b += pixel[2];
                }
                uint32_t* sum = sums.data() + static_cast<size_t>(x) * 3;
                sum[0] += r;
                sum[1] += g;
                sum[2] += b;
            }
        }
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * size.width * 3;
        for (int32_t x = 0; x < size.width; ++x) {
            const auto columns =
                static_cast<uint32_t>(column_start[static_cast<size_t>(x) + 1] - column_start[static_cast<size_t>(x)]);
            // The block's pixel count, at least 1 because the picture never grows. Adding n / 2
            // rounds to the nearest value: a sum of 7 over 2 pixels gives (7 + 1) / 2 = 4, not 3.
            const uint32_t n = columns * static_cast<uint32_t>(y1 - y0);
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = static_cast<uint8_t>((sums[static_cast<size_t>(x) * 3 + c] + n / 2) / n);
        }
    }
    return rgb;
}

// The JPEG writer may deliver one picture in several pieces, so each is appended.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

ThumbPicture EncodeThumbJpeg(const uint8_t* rgba, size_t byte_count, int32_t width, int32_t height,
                             size_t most_base64) {
    if (width <= 0 || height <= 0 || rgba == nullptr || byte_count < static_cast<size_t>(width) * height * 4) return {};
    const ThumbSize size = FitThumb(width, height);
    const std::vector<uint8_t> rgb = BoxFilterToRgb(rgba, width, height, size);
    // Only a text that is too long leads to the next quality; a failed encode ends the search at
    // once.
    for (const int quality : {70, 50, 35}) {
        std::string jpeg;
        if (stbi_write_jpg_to_func(AppendBytes, &jpeg, size.width, size.height, 3, rgb.data(), quality) == 0 ||
            jpeg.empty())
            return {};
        std::string text = Base64Encode(jpeg);
        if (text.size() <= most_base64) return {size.width, size.height, quality, std::move(text)};
    }
    return {};
}

std::string FormatPlaylistThumbMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                       int32_t sync_index, const std::string& item_id, int32_t count,
                                       const ThumbPicture& picture) {
    if (picture.base64.empty() || picture.base64.size() > kMostThumbBase64) return {};
    if (picture.width < 1 || picture.width > kThumbSide || picture.height < 1 || picture.height > kThumbSide) return {};
    if (sync_index < 0 || sync_index >= kMostThumbRows || item_id.empty() || item_id.size() > 1024) return {};
    nlohmann::json message = {{"type", "playlist_thumb"},   {"session_id", session_id}, {"sender_id", sender_id},
                              {"timestamp", timestamp},     {"is_host", true},          {"thumb_version", 1},
                              {"playlist_idx", sync_index}, {"item_id", item_id},       {"w", picture.width},
                              {"h", picture.height},        {"mime", "image/jpeg"},     {"data", picture.base64}};
    if (count >= 1 && count <= kMostThumbRows) message["count"] = count;
    // Without `replace`, dump would throw on ill-formed UTF-8 in an id or file name.
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PlaylistThumbQueue::Clear() {
    rows_.clear();
    head_ = 0;
    std::fill(queued_.begin(), queued_.end(), uint8_t{0});
    count_ = 0;
}

bool PlaylistThumbQueue::Queued(int32_t row) const {
    return row >= 0 && static_cast<size_t>(row) < queued_.size() && queued_[static_cast<size_t>(row)] != 0;
}

// The row must be 0 or above and not flagged yet, which Append and MoveToFront check first;
// flagging it twice would count it twice.
void PlaylistThumbQueue::Flag(int32_t row) {
    if (queued_.size() <= static_cast<size_t>(row)) queued_.resize(static_cast<size_t>(row) + 1, 0);
    queued_[static_cast<size_t>(row)] = 1;
    ++count_;
}

void PlaylistThumbQueue::Unflag(int32_t row) {
    if (!Queued(row)) return;
    queued_[static_cast<size_t>(row)] = 0;
    --count_;
}

void CompactConsumedFront(std::vector<int32_t>& rows, size_t& consumed) {
    // With 64 consumed, a list of 128 is compacted and one of 129 is not yet.
    if (consumed < 64 || consumed * 2 < rows.size()) return;
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(consumed, rows.size())));
    consumed = 0;
}

void PlaylistThumbQueue::Append(int32_t row) {
    if (row < 0 || row >= kMostThumbRows || Queued(row)) return;
    Flag(row);
    CompactConsumedFront(rows_, head_);
    rows_.push_back(row);
}

void PlaylistThumbQueue::MoveToFront(int32_t row) {
    if (row < 0 || row >= kMostThumbRows) return;
    if (Queued(row)) {
        // Only the live part is searched. The consumed part may still hold this row from an
        // earlier turn, and erasing there would shift the entries under `head_`.
        const auto live = rows_.begin() + static_cast<std::ptrdiff_t>(head_);
        rows_.erase(std::remove(live, rows_.end(), row), rows_.end());
    } else {
        Flag(row);
    }
    // Must come before the insert position is worked out, since it may set `head_` back to 0.
    CompactConsumedFront(rows_, head_);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(head_), row);
}

// The returned row stays at the head with its flag set, so asking again gives the same row until
// TakeNext removes it or MoveToFront puts another before it.
int32_t PlaylistThumbQueue::PeekNext(int32_t row_count) {
    while (head_ < rows_.size()) {
        const int32_t row = rows_[head_];
        if (Queued(row) && row < row_count) return row;
        if (Queued(row)) Unflag(row);  // the playlist is shorter now
        ++head_;
    }
    rows_.clear();
    head_ = 0;
    return -1;
}

// Removes whatever is at the head, so a MoveToFront made after PeekNext changes which row is
// taken.
void PlaylistThumbQueue::TakeNext() {
    if (head_ >= rows_.size()) return;
    Unflag(rows_[head_]);
    ++head_;
}
