/*
 * Checks two JSON snapshots of the comparison state: how a playlist row became track B, with its
 * cache figures, and how a selection of picks is stepped through. The sources are plain structs
 * filled in by each test, and the cache is replaced by a table-driven fake, so no interface or
 * decoder has to run. Drag, hover and menu facts count only while their frame numbers are recent,
 * which the tests probe at the edges.
 */
#include "model/track_b_snapshot.h"

#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A cache that answers from tables and records the keys it was asked about.
class FakeRamCache : public RamCacheQueries {
public:
    std::map<std::string, std::string> aliases;
    // Keyed by clip and layer, so a lookup on the wrong layer finds nothing or another count.
    std::map<std::pair<std::string, int32_t>, std::vector<int32_t>> frames;
    std::map<std::pair<std::string, int32_t>, int64_t> shared;
    std::map<std::string, uint64_t> bytes;
    // Mutable because the queries are const yet have to leave a trace.
    mutable std::vector<std::string> asked;

    // The one query that records its key, so the list shows how often and under which key the
    // snapshot resolved a clip.
    std::optional<std::string> AliasTarget(const std::string& key) const override {
        asked.push_back(key);
        const auto found = aliases.find(key);
        return found == aliases.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // An unknown clip or layer gives an empty list, which the snapshot counts as zero frames.
    std::vector<int32_t> CachedFrameList(const std::string& key, int32_t layer) const override {
        const auto found = frames.find({key, layer});
        return found == frames.end() ? std::vector<int32_t>{} : found->second;
    }
    int64_t SharedFrameCount(const std::string& key, int32_t layer) const override {
        const auto found = shared.find({key, layer});
        return found == shared.end() ? 0 : found->second;
    }
    uint64_t BytesOfClip(const std::string& key) const override {
        const auto found = bytes.find(key);
        return found == bytes.end() ? 0 : found->second;
    }
};

// Builds an active row drag. The size may exceed the four bytes of the row number, leaving the
// rest zero, but must not be smaller, because the copy below writes four bytes whatever the size.
InterfaceDragPayload RowPayload(int32_t row, size_t size = 4) {
    InterfaceDragPayload payload;
    payload.data_frame_count = 10;
    payload.type = kPlaylistRowPayloadType;
    payload.data.assign(size, 0);
    // The row travels as raw bytes in the machine's own order, so it is copied and not cast.
    std::memcpy(payload.data.data(), &row, sizeof row);
    return payload;
}

TEST(TrackBFromPlaylist, EmptyTrackBBeforeAnything) {
    const FakeRamCache cache;
    const json object = TrackBFromPlaylistJson(TrackBFromPlaylistSources{}, cache);
    EXPECT_EQ(object, json::parse(R"({
        "row": -1, "how": "", "dragged_row": -1, "over_b": false,
        "menu_entry": null, "track_b_row": null,
        "cache": {"frames": 0, "key": null, "own_bytes": 0, "own_frames": 0,
                  "shared_frames": 0, "shared_from": null}
    })"));
    // Without a movie path or sequence key there is nothing to look up, so the cache must not be
    // queried with an empty key.
    EXPECT_TRUE(cache.asked.empty());
}

TEST(TrackBFromPlaylist, DraggedRowNeedsAnActiveFourByteRowPayload) {
    struct Case {
        const char* name;
        InterfaceDragPayload payload;
        int32_t expected;
    };
    InterfaceDragPayload inactive = RowPayload(3);
    // A negative frame count marks a payload that is not being dragged, even though its type and
    // bytes are still those of a row.
    inactive.data_frame_count = -1;
    InterfaceDragPayload other_type = RowPayload(3);
    other_type.type = "FILES";
    // The eight-byte payload also starts with row 3, yet it gives -1: the size must be exactly
    // four, not at least four.
    const Case cases[] = {
        {"row", RowPayload(3), 3},
        {"eight bytes", RowPayload(3, 8), -1},
        {"inactive", inactive, -1},
        {"other type", other_type, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(DraggedPlaylistRow(c.payload), c.expected) << c.name;
}

TEST(TrackBFromPlaylist, HoverAndMenuFrameWindows) {
    const FakeRamCache cache;
    struct Case {
        std::optional<int64_t> hovered;
        std::optional<int64_t> menu;
        bool over_b;
        bool menu_shown;
    };
    // At interface frame 100 the hover still counts from frame 99 but not 98, while the menu
    // counts from 98 but not 97. The windows are one and two frames, so they cannot share one
    // comparison. An unset frame never counts.
    const Case cases[] = {
        {100, 100, true, true},
        {99, 98, true, true},
        {98, 97, false, false},
        {std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        TrackBFromPlaylistSources sources;
        sources.interface_frame = 100;
        sources.drop_targets.row_hover_frame = c.hovered;
        sources.row_menu.drawn_frame = c.menu;
        // The rectangle is set in every case, so the age of the menu frame alone decides whether
        // it is reported.
        sources.row_menu.compare_as_b = ItemRect{10, 20, 110, 40, true};
        const json object = TrackBFromPlaylistJson(sources, cache);
        EXPECT_EQ(object["over_b"], c.over_b);
        EXPECT_EQ(object["menu_entry"], c.menu_shown ? json::array({10.0, 20.0, 110.0, 40.0}) : json(nullptr));
    }
}

TEST(TrackBFromPlaylist, RecordAndTimelineRow) {
    const FakeRamCache cache;
    TrackBFromPlaylistSources sources;
    sources.compare = {4, "selection_next"};
    sources.drop_targets.track_b_row = ItemRect{0, 500, 800, 520, true};
    const json object = TrackBFromPlaylistJson(sources, cache);
    EXPECT_EQ(object["row"], 4);
    EXPECT_EQ(object["how"], "selection_next");
    EXPECT_EQ(object["track_b_row"], json::array({0.0, 500.0, 800.0, 520.0}));
}

TEST(TrackBFromPlaylist, MovieCacheUsesTheCaseKeepingKeyAndLayerZero) {
    FakeRamCache cache;
    const std::string key = "D:/Show/Shot.mov";
    cache.aliases[key] = "/show/shot_v001.mov";
    cache.frames[{key, 0}] = {1, 2, 3, 4, 5};
    cache.frames[{key, 2}] = {1};
    cache.shared[{key, 0}] = 2;
    cache.bytes[key] = 4096;

    TrackBFromPlaylistSources sources;
    // Both a movie and a sequence are set, and the movie wins. Its layer is 0 whatever the picture
    // layer says: layer 2 would report 1 frame instead of 5. Own frames are the cached ones less
    // the shared ones, 5 - 2 = 3.
    sources.movie_path = "D:/Show/Shot.mov";
    sources.sequence_key = "seq_b_/ignored/a.0001.exr";
    sources.picture_layer = 2;
    const json object = TrackBFromPlaylistJson(sources, cache)["cache"];
    EXPECT_EQ(object, json::parse(R"({"key": "D:/Show/Shot.mov", "shared_from": "/show/shot_v001.mov",
                                      "frames": 5, "own_frames": 3, "shared_frames": 2,
                                      "own_bytes": 4096})"));
    // One lookup with the path exactly as given; folding its case would miss the tables.
    EXPECT_EQ(cache.asked, std::vector<std::string>{key});
}

TEST(TrackBFromPlaylist, SequenceCacheUsesItsPictureLayer) {
    FakeRamCache cache;
    const std::string key = "seq_b_/show/Plate.0001.exr";
    // Only layer 1 has frames, so reading layer 0 as for a movie would report none.
    cache.frames[{key, 1}] = {7, 8};
    TrackBFromPlaylistSources sources;
    sources.sequence_key = key;
    sources.picture_layer = 1;
    const json object = TrackBFromPlaylistJson(sources, cache)["cache"];
    EXPECT_EQ(object["key"], key);
    EXPECT_EQ(object["frames"], 2);
    EXPECT_TRUE(object["shared_from"].is_null());
}

TEST(CompareSelection, OfferedPositionAndKeyStepping) {
    struct Case {
        const char* name;
        std::vector<int32_t> picked;
        std::vector<int32_t> shots;
        int32_t usable;
        int32_t track_b_row;
        bool ab_on;
        bool offered;
        int32_t position;
        bool keys_step;
    };
    // The position is the index of track B's row among the shots: row 3 in {1, 3, 5} gives 1, and
    // row 4 in {1, 3} gives -1. The offer follows the usable picks, at least two in these cases,
    // and not the shots. Keys step only with the comparison on, track B among the shots and more
    // than one shot; the one-pick case has a valid position 0 and still does not step.
    const Case cases[] = {
        {"stepping", {1, 3, 5}, {1, 3, 5}, 3, 3, true, true, 1, true},
        {"compare off", {1, 3, 5}, {1, 3, 5}, 3, 3, false, true, 1, false},
        {"b not among shots", {1, 3}, {1, 3}, 2, 4, true, true, -1, false},
        {"one pick", {2}, {2}, 1, 2, true, false, 0, false},
        {"offered before a selection runs", {1, 3}, {}, 2, 1, true, true, -1, false},
        {"no usable pick", {1, 3}, {}, 0, 1, true, false, -1, false},
    };
    for (const Case& c : cases) {
        CompareSelectionSources sources;
        // The second member is the anchor, which has no influence on the values checked here.
        sources.picks = {c.picked, 0};
        sources.shots = c.shots;
        sources.usable_picks = c.usable;
        sources.track_b_row = c.track_b_row;
        sources.state = {"selection", c.ab_on};
        const json object = CompareSelectionJson(sources);
        EXPECT_EQ(object["offered"], c.offered) << c.name;
        EXPECT_EQ(object["position"], c.position) << c.name;
        EXPECT_EQ(object["keys_step_selection"], c.keys_step) << c.name;
        EXPECT_EQ(object["picked"], json(c.picked)) << c.name;
        EXPECT_EQ(object["shots"], json(c.shots)) << c.name;
    }
}

TEST(CompareSelection, DefaultAndMenuEntry) {
    CompareSelectionSources sources;
    EXPECT_EQ(CompareSelectionJson(sources), json::parse(R"({
        "picked": [], "anchor": -1, "offered": false, "shots": [], "position": -1,
        "keys_step_selection": false, "last": "", "menu_entry": null
    })"));
    sources.interface_frame = 50;
    // Two frames old is the oldest menu that still counts, the same edge as in the playlist
    // snapshot.
    sources.row_menu.drawn_frame = 48;
    sources.row_menu.compare_selection = ItemRect{1, 2, 3, 4, true};
    EXPECT_EQ(CompareSelectionJson(sources)["menu_entry"], json::array({1.0, 2.0, 3.0, 4.0}));
}

}  // namespace
