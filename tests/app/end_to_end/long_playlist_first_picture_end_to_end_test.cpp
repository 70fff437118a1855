// A playlist document of many rows on the running player, every probe slowed:
// the row it opens on is probed and shown while the others still wait for
// their probes, listed with an unknown length, and those fill in behind the
// first picture, each keeping the frame rate its document gave it, whether
// or not the player draws, and whether or not the opened row ever shows one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

constexpr int kDocumentRows = 6;
constexpr int kOpenedRow = 3;
constexpr int kOwnRateRow = 5;
constexpr int kShortClipFrames = 48;  // the short clip: 2 s at 24 fps
constexpr const char* kProbesGoOut = "[ClipProbe] the rows' probes go out: ";

class LongPlaylistFirstPicture : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("shot_0.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        json rows = json::array();
        for (int row = 0; row < kDocumentRows; ++row) {
            const std::string path = Media("shot_" + std::to_string(row) + ".mp4");
            if (row > 0) std::filesystem::create_hard_link(Media("shot_0.mp4"), path);
            json entry = {{"path", path}, {"is_video", true}};
            if (row == kOwnRateRow) entry.update({{"custom_fps", 12.5}, {"target_fps_idx", 6}});
            rows.push_back(entry);
        }
        testsupport::WriteWholeFile(dir_ / "long.qjl", json{{"playlist", rows}, {"current_idx", kOpenedRow}}.dump());
        // Every movie probe, the load's own and the background ones, takes this long.
        player_ = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port_)},
            std::vector<std::string>{"DOVRANE_TEST_PROBE_DELAY_MS=700"});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        player_->WaitForExit(60s);
    }

    json Items() {
        const auto answer = player_->Ask({{"cmd", "ram-info"}}, 20s);
        return answer ? answer->value("items", json::array()) : json::array();
    }

    static int KnownRows(const json& items) {
        int known = 0;
        for (const json& item : items) known += item.value("duration", 0) > 0 ? 1 : 0;
        return known;
    }

    bool FirstPictureShown() {
        const json items = Items();
        const auto status = player_->Ask({{"cmd", "status"}}, 20s);
        return items.size() == kDocumentRows && items[kOpenedRow].value("cached_frames", 0) > 0 && status &&
               !(*status)["playback"].value("viewport_hidden", true);
    }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(LongPlaylistFirstPicture, TheOpenedRowIsShownBeforeTheOthersAreProbed) {
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (dir_ / "long.qjl").string()}});
    // Every row is listed at once, the opened one known.
    const json listed = Items();
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kDocumentRows));
    EXPECT_EQ(listed[kOpenedRow].value("duration", 0), kShortClipFrames);

    // What the case sees comes late on a busy machine, so the order is read
    // from the player's log: the first picture, then the others' probes.
    ASSERT_TRUE(WaitFor([&] { return FirstPictureShown(); }, 60s)) << player_->Log();
    ASSERT_TRUE(player_->LogShows(kProbesGoOut, 60s)) << player_->Log();
    const std::string log = player_->Log();
    const std::size_t shown = log.find("[Switch] viewport shown after ");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_LT(shown, log.find(kProbesGoOut)) << "the rows were probed before the first picture\n" << log;
    EXPECT_NE(log.find(std::string(kProbesGoOut) + std::to_string(kDocumentRows - 1) + " sent"), std::string::npos)
        << log;

    ASSERT_TRUE(WaitFor([&] { return KnownRows(Items()) == kDocumentRows; }, 60s)) << Items().dump();
    for (const json& item : Items()) EXPECT_EQ(item.value("duration", 0), kShortClipFrames) << item.dump();

    const std::filesystem::path saved = dir_ / "saved.qjl";
    AskOk(*player_, {{"cmd", "save-playlist"}, {"path", saved.string()}});
    const json document = json::parse(testsupport::ReadWholeFile(saved));
    EXPECT_EQ(document["playlist"][kOwnRateRow].value("custom_fps", 0.0), 12.5);
    EXPECT_EQ(document["playlist"][kOwnRateRow].value("target_fps_idx", 0), 6);
}

// A script that pauses and then only asks "edit" draws nothing: the rows are
// probed all the same.
TEST_F(LongPlaylistFirstPicture, PausedAndAskedOnlyForTheEditEveryRowIsProbed) {
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (dir_ / "long.qjl").string()}});
    AskOk(*player_, {{"cmd", "pause"}});
    json edit;
    EXPECT_TRUE(WaitFor(
        [&] {
            edit = AskOk(*player_, {{"cmd", "edit"}});
            if (edit.value("shots", 0) != kDocumentRows) return false;
            for (const json& shot : edit["shot_list"])
                if (shot.value("length", 0) != kShortClipFrames) return false;
            return true;
        },
        60s))
        << edit.dump() << player_->Log();
}

// The opened row is gone from the disk or cannot be read: no first picture
// ever comes, and the other rows are probed all the same.
TEST_F(LongPlaylistFirstPicture, RowsAreProbedWhenTheOpenedRowShowsNoPicture) {
    const std::filesystem::path unreadable = dir_ / "unreadable.mp4";
    testsupport::WriteWholeFile(unreadable, std::string(4096, 'x'));
    for (const std::filesystem::path& opened : {dir_ / "gone.mp4", unreadable}) {
        SCOPED_TRACE(opened.filename().string());
        json rows = json::array({{{"path", opened.string()}, {"is_video", true}}});
        for (int row = 1; row < kDocumentRows; ++row)
            rows.push_back({{"path", Media("shot_" + std::to_string(row) + ".mp4")}, {"is_video", true}});
        const std::filesystem::path document = dir_ / ("opens_" + opened.stem().string() + ".qjl");
        testsupport::WriteWholeFile(document, json{{"playlist", rows}, {"current_idx", 0}}.dump());
        AskOk(*player_, {{"cmd", "load-playlist"}, {"path", document.string()}});
        AskOk(*player_, {{"cmd", "pause"}});
        EXPECT_TRUE(WaitFor([&] { return KnownRows(Items()) == kDocumentRows - 1; }, 30s))
            << Items().dump() << player_->Log();
        EXPECT_LE(Items()[0].value("duration", 0), 0) << Items().dump();
    }
}

}  // namespace
