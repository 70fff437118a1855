// "ram-info" with every row's cached frame numbers, asked through the command
// table of a loop without a window: scripts read its text member by member,
// so the rows' part of it is held here to the letter.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/memory_commands.h"
#include "media/cache/ram_cache.h"
#include "model/frame_data.h"
#include "model/playlist_item.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/app/automation/command_table_fixture.h"

namespace {

using nlohmann::json;

// Every frame this helper makes takes 16 bytes, so each byte total expected below is a frame count
// times 16: three frames read as 48.0. A placeholder takes the same 16 bytes and differs only in
// its two flags, filled being the opposite of placeholder.
FrameDataPtr Frame(const FrameID& id, bool placeholder = false) {
    FrameDataPtr data = MakeFrameData();
    data->id = id;
    data->width = 2;
    data->height = 2;
    data->pixels = std::make_shared<std::vector<uint8_t>>(16, 0);
    data->byte_size = 16;
    data->filled = !placeholder;
    data->placeholder = placeholder;
    data->state = kFrameStateReady;
    return data;
}

class RamInfoCommand : public testsupport::CommandTableTest {
protected:
    // The cache may hold 64 MiB, far above the 176 bytes the larger test puts in, so no frame is
    // pushed out for lack of room and the expected counts stay exact.
    void SetUp() override {
        RegisterCommands(table_, MemoryCommands());
        loop_.owner.ram_cache = std::make_unique<RAMCache>(64ull << 20, nullptr);
    }
    // The current row and the playlist are reached through free functions and outlive the fixture,
    // so both are put back here. Otherwise the next test would begin with these rows, and its own
    // first row would not have index 0.
    void TearDown() override {
        SetCurrentRowIndex(-1);
        Playlist().clear();
    }
    // The duration is set by hand because the answer prints it for each row.
    void AddRow(const std::string& path, int32_t duration) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.duration = duration;
        Playlist().AppendRowAsIs(row);
    }
    // The same FrameID serves as the cache key and as the frame's own id, so the two cannot
    // disagree. Frames go in one by one in the order given, and that order matters to the text: 0,
    // 1, 2 and then 5 of a.exr are listed as 5,2,1,0.
    void Cache(const std::string& path, std::initializer_list<int32_t> frames, int32_t layer = 0,
               bool placeholder = false) {
        for (int32_t frame : frames)
            loop_.owner.ram_cache->Put(FrameID(path, frame, layer), Frame(FrameID(path, frame, layer), placeholder));
    }
};

// Five rows: the first with a placeholder and frames of another layer, the
// second on screen, the third the first's clip again, the fourth sharing the
// second's frames through an alias, the last with nothing cached; and a clip
// in no row.
TEST_F(RamInfoCommand, RowsAndBreakdownKeepTheirText) {
    AddRow("/shots/a.exr", 8);
    AddRow("/shots/b.exr", 4);
    AddRow("/shots/a.exr", 8);
    AddRow("/shots/c.exr", 4);
    AddRow("/shots/none.exr", 2);
    // Row 1 is b.exr, whose entry the expected breakdown lists first, although its frames are
    // neither the first nor the last put in.
    SetCurrentRowIndex(1);
    Cache("/shots/a.exr", {0, 1, 2});
    Cache("/shots/a.exr", {5}, 0, true);
    Cache("/shots/a.exr", {0, 1}, 1);
    Cache("/shots/b.exr", {10, 11, 12});
    Cache("/shots/c.exr", {11});
    // The alias makes c.exr show b.exr's frames 10, 11 and 12 beside its own frame 11. Frame 11 is
    // then there twice but listed once, so the row reports three frames, while its bytes stay at
    // the 16 of its own frame.
    loop_.owner.ram_cache->SetAlias("/shots/c.exr", "/shots/b.exr");
    Cache("/gone/z.exr", {0});

    const std::string line = AnswerTo(R"({"cmd":"ram-info","frames":true})");
    const json answer = json::parse(line);
    ASSERT_EQ(answer["status"], "ok") << line;
    // Compact, members sorted and numbers as written: the line is its own dump.
    EXPECT_EQ(answer.dump(-1, ' ', false, json::error_handler_t::replace), line);
    // Bytes belong to the first row of a clip. Row 0 has 96: three frames, one placeholder and two
    // frames of layer 1, six times 16. Row 2 shows the same clip and lists the same frame numbers,
    // but has 0 bytes and no other-layer frames, so adding up the rows does not count the clip
    // twice. The frames of layer 1 are in cached_bytes but not in cached_frames, which is 4.
    EXPECT_EQ(
        answer["items"].dump(),
        R"j([{"cached_bytes":96.0,"cached_frame_numbers":[5,2,1,0],"cached_frames":4,"duration":8,"fill_state":"no fill thread","index":0,"other_layer_bytes":32.0,"other_layer_frames":2,"path":"/shots/a.exr","placeholder_frames":1},)j"
        R"j({"cached_bytes":48.0,"cached_frame_numbers":[12,10,11],"cached_frames":3,"duration":4,"fill_state":"no fill thread","index":1,"other_layer_bytes":0.0,"other_layer_frames":0,"path":"/shots/b.exr","placeholder_frames":0},)j"
        R"j({"cached_bytes":0.0,"cached_frame_numbers":[5,2,1,0],"cached_frames":4,"duration":8,"fill_state":"no fill thread","index":2,"other_layer_bytes":0.0,"other_layer_frames":0,"path":"/shots/a.exr","placeholder_frames":1},)j"
        R"j({"cached_bytes":16.0,"cached_frame_numbers":[11,12,10],"cached_frames":3,"duration":4,"fill_state":"no fill thread","index":3,"other_layer_bytes":0.0,"other_layer_frames":0,"path":"/shots/c.exr","placeholder_frames":0},)j"
        R"j({"cached_bytes":0.0,"cached_frame_numbers":[],"cached_frames":0,"duration":2,"fill_state":"no fill thread","index":4,"other_layer_bytes":0.0,"other_layer_frames":0,"path":"/shots/none.exr","placeholder_frames":0}])j");
    // Frames are grouped by clip, layer and placeholder flag, so a.exr gives three entries: 48
    // bytes of real frames, 16 of the placeholder and 32 of layer 1. An entry names the first row
    // of its clip, 0 and not 2 for a.exr, or -1 for the clip in no row. The order of the entries
    // is part of the text held here.
    EXPECT_EQ(
        answer["breakdown"].dump(),
        R"j([{"buffer_bytes":48.0,"bytes":48.0,"clip_id":"/shots/b.exr","frames":3,"from_video":false,"item_index":1,"layer":0,"pixel_type":"u8","placeholder":false,"role":"playlist_item","scale":1.0},)j"
        R"j({"buffer_bytes":16.0,"bytes":16.0,"clip_id":"/gone/z.exr","frames":1,"from_video":false,"item_index":-1,"layer":0,"pixel_type":"u8","placeholder":false,"role":"unlisted","scale":1.0},)j"
        R"j({"buffer_bytes":32.0,"bytes":32.0,"clip_id":"/shots/a.exr","frames":2,"from_video":false,"item_index":0,"layer":1,"pixel_type":"u8","placeholder":false,"role":"other_layer","scale":1.0},)j"
        R"j({"buffer_bytes":16.0,"bytes":16.0,"clip_id":"/shots/a.exr","frames":1,"from_video":false,"item_index":0,"layer":0,"pixel_type":"u8","placeholder":true,"role":"playlist_item","scale":1.0},)j"
        R"j({"buffer_bytes":48.0,"bytes":48.0,"clip_id":"/shots/a.exr","frames":3,"from_video":false,"item_index":0,"layer":0,"pixel_type":"u8","placeholder":false,"role":"playlist_item","scale":1.0},)j"
        R"j({"buffer_bytes":16.0,"bytes":16.0,"clip_id":"/shots/c.exr","frames":1,"from_video":false,"item_index":3,"layer":0,"pixel_type":"u8","placeholder":false,"role":"playlist_item","scale":1.0}])j");
    EXPECT_EQ(answer["track_b"].dump(), R"({"present":false})");
    // Eleven frames of 16 bytes make 176, which is also the sum of the breakdown's entries. The
    // total is written as a whole number and the other two with a decimal point, so a change of
    // number type fails here too.
    EXPECT_EQ(answer["cache_bytes_counted"].dump() + " " + answer["unlisted_bytes"].dump() + " " +
                  answer["other_layer_bytes"].dump(),
              "176 16.0 32.0");
}

TEST_F(RamInfoCommand, WithoutFramesTheRowsListNoFrameNumbers) {
    AddRow("/shots/a.exr", 8);
    Cache("/shots/a.exr", {0, 1});
    const json answer = json::parse(AnswerTo(R"({"cmd":"ram-info"})"));
    // Without "frames" the member cached_frame_numbers is left out altogether. That differs from a
    // row with nothing cached when frames are asked for, which has the member with an empty list.
    EXPECT_EQ(
        answer["items"].dump(),
        R"j([{"cached_bytes":32.0,"cached_frames":2,"duration":8,"fill_state":"no fill thread","index":0,"other_layer_bytes":0.0,"other_layer_frames":0,"path":"/shots/a.exr","placeholder_frames":0}])j");
}

}  // namespace
