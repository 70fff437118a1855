/*
 * Answers "dump-thumbnails" for either track: each picture goes into a digest of its own and into
 * one for the whole strip, and the pictures are then laid out on a sheet. Track A copies the row
 * on screen, takes the frames that have a texture and grades the raw pixels kept for them. Track B
 * lists its textures under the strip's lock, releases it, and then reads them back. The two count
 * differently: A's "count" is the frames listed, B's the pictures actually read.
 */
#include "app/automation/dump_thumbnails_command.h"

#include <cstdint>
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/review_export/screenshot_command.h"
#include "colour/ocio_twins.h"
#include "app/shared_state/track_load_state.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "foundation/command_answer.h"
#include "model/picture_orientation.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "model/thumb_digest.h"
#include "model/thumbnail_sheet.h"
#include "model/grade_param_table.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/thumbnail_grade.h"
#include "ui/toolkit/shared_helpers.h"
#include "viewer/gl_texture_readback.h"

namespace {

using json = nlohmann::json;

constexpr const char* kDumpThumbnailsCommand = "dump-thumbnails";

// Track A's refusals have always put "status" and "cmd" first.
std::string ThumbnailsTrackARefusal(std::string_view reason) {
    return CommandRefusal(kDumpThumbnailsCommand, reason, json::object(), AnswerLayout::StatusFirst);
}

// The frames of the layer's timeline map that hold a thumbnail, ascending.
std::vector<int32_t> ThumbnailFrames(const PlaylistItem& item, int32_t layer) {
    // Texture 0 stands for no thumbnail, so a layer that holds only zeros gives the same empty
    // list as a layer with no entry.
    std::vector<int32_t> frames;
    const auto textures = item.timeline_textures.find(layer);
    if (textures == item.timeline_textures.end()) return frames;
    for (const auto& [frame, texture] : textures->second)
        if (texture != 0) frames.push_back(frame);
    return frames;
}

}  // namespace

std::string DumpTrackAThumbnails(const std::string& output) {
    const int32_t row = CurrentRowOnScreen();
    if (output.empty() || row < 0 || static_cast<uint64_t>(row) >= Playlist().size())
        return ThumbnailsTrackARefusal("no output path or no active clip");
    // The iterators below point into this copy, so it has to live as long as they are used.
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    const int32_t layer = TrackLoads().active_layer_a.load();
    const std::vector<int32_t> frames = ThumbnailFrames(item, layer);
    const auto raw = item.kept_thumb_pixels.find(layer);
    const auto sizes = item.kept_thumb_sizes.find(layer);
    // The size map must hold something because its first entry is read next. An empty pixel map is
    // not refused: each frame then counts as missing.
    if (frames.empty() || raw == item.kept_thumb_pixels.end() || sizes == item.kept_thumb_sizes.end() ||
        sizes->second.empty())
        return ThumbnailsTrackARefusal("no timeline thumbnails yet");

    // One cell size serves the whole sheet, taken from the first kept size, which need not belong
    // to the first frame listed. The pixel aspect is applied to the width before the swap, so a
    // scaled cell of 160 by 90 becomes 90 by 160 for a sideways row.
    const std::pair<int32_t, int32_t> first = sizes->second.begin()->second;
    int32_t thumb_width = ScaleSize(first.first, PixelAspectOfIndex(item.par_idx, item.custom_par));
    int32_t thumb_height = first.second;
    if (TurnsSideways(item.rotation)) std::swap(thumb_width, thumb_height);  // the pictures are graded standing
    // Colour state and twin are taken once, so that one grade holds for the whole sheet.
    const ThumbnailColourState colour = ThumbnailColourStateOfItem(item);
    const ColorTwinPtr twin = RowOcioTwin(item);

    ThumbDigest whole;
    int64_t missing = 0;
    json reports = json::array();
    // Slot i belongs to frames[i]. A frame without a picture leaves its slot as it was made, so
    // later frames do not move up.
    std::vector<SheetPicture> pictures(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const int32_t frame = frames[i];
        const auto pixels = raw->second.find(frame);
        const auto size = sizes->second.find(frame);
        // The timeline has a texture here but no raw picture to grade. The frame gets no report,
        // so 5 frames with 2 missing give "count" 5, "missing_raw_pixels" 2 and 3 entries in
        // "frames".
        if (pixels == raw->second.end() || size == sizes->second.end()) {
            ++missing;
            continue;
        }
        SheetPicture& picture = pictures[i];
        // The kept size is only the starting value; the report takes "raw_width" and "raw_height"
        // from the size map and not from these fields.
        picture.width = size->second.first;
        picture.height = size->second.second;
        if (!GradeThumbnailPixels(pixels->second, picture.width, picture.height, colour, item, twin, picture.rgba)) {
            // The size is already filled in by now, so the slot is reset to look like that of any
            // other missing frame.
            picture = SheetPicture{};
            ++missing;
            continue;
        }
        ThumbDigest own;
        // The frame number goes into both digests with the pixels. A negative one wraps in the
        // cast: -1 becomes 4294967295.
        const auto tag = static_cast<uint32_t>(frame);
        own.Add(tag, picture.rgba.data(), picture.width, picture.height);
        whole.Add(tag, picture.rgba.data(), picture.width, picture.height);
        reports.push_back({{"frame", frame},
                           {"width", picture.width},
                           {"height", picture.height},
                           {"raw_width", size->second.first},
                           {"raw_height", size->second.second},
                           {"mean_rgb", own.MeanRgb()},
                           {"checksum", FrameChecksumText(own.hash)}});
    }
    const SheetPicture sheet = LayOutThumbnailSheet(pictures, thumb_width, thumb_height);
    // A failed write does not shorten the answer: the measurements are passed on complete, with
    // the failure beside them.
    const bool written = WriteRgbaPng(output, sheet.rgba.data(), sheet.width, sheet.height);
    const json answer = {{"output", output},
                         {"count", frames.size()},
                         {"missing_raw_pixels", missing},
                         {"thumb_width", thumb_width},
                         {"thumb_height", thumb_height},
                         {"track", "A"},
                         {"mean_rgb", whole.MeanRgb()},
                         {"checksum", FrameChecksumText(whole.hash)},
                         {"frames", std::move(reports)},
                         {"raw_size_refusals", RawSizeRefusals()}};
    return CommandOutcome(kDumpThumbnailsCommand, written, answer);
}

std::string DumpTrackBThumbnails(const std::string& output) {
    const int32_t layer = TrackLoads().active_layer_b.load();
    std::vector<std::pair<int32_t, uint32_t>> listed;
    int64_t missing = 0;
    {
        // The lock covers the listing and the count against the store. Frame and texture pairs are
        // copied out, and the lock is released at the end of the block, before the readbacks.
        TrackBTextures& strip = ShownTrackBTextures();
        std::lock_guard lock(strip.mutex);
        const auto textures = strip.layers.find(layer);
        if (textures != strip.layers.end())
            for (const auto& [frame, texture] : textures->second)
                if (texture != 0) listed.emplace_back(frame, texture);
        const ThumbnailStripStore& store = SharedThumbnailStripStore();
        const auto kept = store.layers.find(layer);
        // A store without this layer makes each listed frame count as missing. This counts kept
        // raw pictures, not failed readbacks, and does not stop a frame from being read below.
        for (const auto& entry : listed)
            if (kept == store.layers.end() || kept->second.count(entry.first) == 0) ++missing;
    }
    if (listed.empty()) return CommandRefusal(kDumpThumbnailsCommand, "no track-B thumbnails yet", {{"track", "B"}});

    ThumbDigest whole;
    json reports = json::array();
    std::vector<SheetPicture> pictures;
    // The cell takes the largest width and the largest height, which may come from different
    // pictures: 160 by 90 and 120 by 100 give a cell of 160 by 100.
    int32_t widest = 0, highest = 0;
    for (const auto& [frame, texture] : listed) {
        SheetPicture picture;
        // A texture that cannot be read, or has no area, is dropped without a slot, a report or a
        // share in the digest.
        if (!ReadTextureRGBA(texture, picture.width, picture.height, picture.rgba) || picture.width < 1 ||
            picture.height < 1)
            continue;
        ThumbDigest own;
        const auto tag = static_cast<uint32_t>(frame);
        own.Add(tag, picture.rgba.data(), picture.width, picture.height);
        whole.Add(tag, picture.rgba.data(), picture.width, picture.height);
        widest = std::max(widest, picture.width);
        highest = std::max(highest, picture.height);
        reports.push_back({{"checksum", FrameChecksumText(own.hash)},
                           {"frame", frame},
                           {"height", picture.height},
                           {"mean_rgb", own.MeanRgb()},
                           {"width", picture.width}});
        // The move comes last because the digests and the report still read the picture.
        pictures.push_back(std::move(picture));
    }
    json answer = {{"track", "B"},
                   {"checksum", FrameChecksumText(whole.hash)},
                   {"count", pictures.size()},
                   {"frames", std::move(reports)},
                   {"mean_rgb", whole.MeanRgb()},
                   {"missing_raw_pixels", missing},
                   {"raw_size_refusals", RawSizeRefusals()},
                   {"thumb_height", highest},
                   {"thumb_width", widest}};
    // Stays true when no PNG is asked for or no picture was read, so that such an answer is not a
    // failure. "output" is added only when a write was tried.
    bool written = true;
    if (!output.empty() && !pictures.empty()) {
        const SheetPicture sheet = LayOutThumbnailSheet(pictures, widest, highest);
        written = WriteRgbaPng(output, sheet.rgba.data(), sheet.width, sheet.height);
        answer["output"] = output;
    }
    return CommandOutcome(kDumpThumbnailsCommand, written, answer);
}
