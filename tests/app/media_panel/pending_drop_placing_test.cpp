#include <gtest/gtest.h>

#include <algorithm>

#include "app/media_panel/pending_drop_placing.h"

namespace {

using Paths = std::vector<std::string>;

// A playlist of row paths with a current row; every service is recorded.
class PendingDropPlacing : public ::testing::Test {
protected:
    PendingDropPlacing() {
        hooks_.row_count = [this] { return static_cast<int32_t>(rows_.size()); };
        hooks_.current_row = [this] { return current_; };
        hooks_.add_media = [this](const std::string& path) { rows_.push_back(path); };
        hooks_.load_track_b_from_path = [this](const std::string& path) { track_b_.push_back(path); };
        hooks_.open_playlist_file = [this](const std::string& path, bool append) {
            if (!append) rows_.clear();
            rows_.push_back(path + "#0");
            rows_.push_back(path + "#1");
            current_ = opened_current_;
        };
        hooks_.clear_playlist_and_caches = [this] {
            rows_.clear();
            current_ = -1;
            ++clears_;
        };
        hooks_.rows_hold_review_work = [this] { return review_work_; };
        hooks_.with_row_move_locks = [this](const std::function<void()>& moves) {
            locked_ = true;
            moves();
            locked_ = false;
        };
        hooks_.drop_active_item = [this] { dropped_active_under_lock_ = locked_; };
        hooks_.move_row = [this](int32_t from, int32_t to) {
            EXPECT_TRUE(locked_);
            const std::string moved = rows_[from];
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + to, moved);
        };
        hooks_.queue_row_thumbnail = [this](int32_t row) { thumbnails_.push_back(row); };
        hooks_.load_playlist_item = [this](int32_t row) { loaded_.push_back(row); };
    }

    void Rows(int count) {
        rows_.clear();
        for (int i = 0; i < count; ++i) rows_.push_back("r" + std::to_string(i));
    }
    void Pend(DropMode mode, Paths media, Paths playlists = {}) {
        pending_.pending = true;
        pending_.mode = mode;
        pending_.playlist_was_empty = rows_.empty();
        pending_.media_paths = std::move(media);
        pending_.playlist_paths = std::move(playlists);
    }
    void Answer(MediaDetectedChoice choice) { CarryOutMediaDetectedOutput({false, choice}, placing_, hooks_); }

    PendingDropLists pending_;
    DropPlacingState placing_;
    PendingDropPlacingHooks hooks_;
    Paths rows_, track_b_;
    int32_t current_ = -1;
    int32_t opened_current_ = 1;
    bool review_work_ = false;
    bool locked_ = false;
    bool dropped_active_under_lock_ = false;
    int clears_ = 0;
    std::vector<int32_t> thumbnails_, loaded_;
};

TEST_F(PendingDropPlacing, InsertAfterCurrentPutsRowsBehindTheCurrentRow) {
    struct Case {
        int32_t current;
        int32_t first_new;
    };
    for (const Case c : {Case{4, 5}, Case{-1, 10}, Case{42, 10}}) {
        Rows(10);
        current_ = c.current;
        thumbnails_.clear();
        loaded_.clear();
        Pend(DropMode::InsertAfterCurrent, {"a", "b", "c"});
        ApplyPendingDrop(pending_, placing_, hooks_);
        ASSERT_EQ(rows_.size(), 13u);
        EXPECT_EQ(Paths(rows_.begin() + c.first_new, rows_.begin() + c.first_new + 3), (Paths{"a", "b", "c"}));
        EXPECT_EQ(thumbnails_, (std::vector<int32_t>{c.first_new, c.first_new + 1, c.first_new + 2}));
        EXPECT_EQ(loaded_, std::vector<int32_t>{c.first_new});
        EXPECT_TRUE(dropped_active_under_lock_);
        EXPECT_FALSE(pending_.pending);
        EXPECT_EQ(pending_.mode, DropMode::Default);
    }
}

TEST_F(PendingDropPlacing, TrackBTakesOnlyTheFirstClip) {
    Rows(3);
    Pend(DropMode::LoadOnTrackB, {"a", "b"});
    ApplyPendingDrop(pending_, placing_, hooks_);
    EXPECT_EQ(track_b_, Paths{"a"});
    EXPECT_EQ(rows_.size(), 3u);
    EXPECT_TRUE(pending_.media_paths.empty());
    EXPECT_FALSE(placing_.media_detected_request);
}

TEST_F(PendingDropPlacing, EmptyPlaylistOpensPlaylistsAddsMediaAndLoadsTheStartRow) {
    struct Case {
        Paths playlists;
        int32_t opened_current;
        int32_t loaded;
    };
    const std::vector<Case> cases = {{{"p.qjl"}, 1, 1}, {{"p.qjl"}, 9, 0}, {{}, 1, 0}};
    for (const Case& c : cases) {
        rows_.clear();
        loaded_.clear();
        opened_current_ = c.opened_current;
        current_ = -1;
        Pend(DropMode::Default, {"m.mov"}, c.playlists);
        ApplyPendingDrop(pending_, placing_, hooks_);
        EXPECT_EQ(rows_.back(), "m.mov");
        EXPECT_EQ(loaded_, std::vector<int32_t>{c.loaded});
    }
    // Nothing in the lists: nothing loads.
    rows_.clear();
    loaded_.clear();
    Pend(DropMode::Default, {});
    ApplyPendingDrop(pending_, placing_, hooks_);
    EXPECT_TRUE(loaded_.empty());
    EXPECT_FALSE(pending_.pending);
}

TEST_F(PendingDropPlacing, MediaDetectedAddReplaceAndCancel) {
    const auto ask = [&](int rows) {
        Rows(rows);
        current_ = 0;
        Pend(DropMode::Default, {"m.mov"}, {"p.qjl"});
        ApplyPendingDrop(pending_, placing_, hooks_);
        ASSERT_TRUE(placing_.media_detected_request);
        CarryOutMediaDetectedOutput({true, MediaDetectedChoice::None}, placing_, hooks_);
        EXPECT_FALSE(placing_.media_detected_request);
    };

    ask(2);
    Answer(MediaDetectedChoice::AddToPlaylist);
    EXPECT_EQ(rows_, (Paths{"r0", "r1", "p.qjl#0", "p.qjl#1", "m.mov"}));
    EXPECT_TRUE(loaded_.empty());
    EXPECT_TRUE(placing_.detected_media_paths.empty());

    ask(2);
    Answer(MediaDetectedChoice::Replace);  // two rows: asks first
    EXPECT_TRUE(placing_.replace_confirmation);
    EXPECT_EQ(clears_, 0);
    Answer(MediaDetectedChoice::Back);
    EXPECT_FALSE(placing_.replace_confirmation);
    Answer(MediaDetectedChoice::ConfirmReplace);
    EXPECT_EQ(clears_, 1);
    EXPECT_EQ(rows_, (Paths{"p.qjl#0", "p.qjl#1", "m.mov"}));
    EXPECT_EQ(loaded_, std::vector<int32_t>{1});

    ask(1);
    Answer(MediaDetectedChoice::Replace);  // one plain row: at once
    EXPECT_EQ(clears_, 2);
    EXPECT_FALSE(placing_.replace_confirmation);

    ask(3);
    Answer(MediaDetectedChoice::Cancel);
    EXPECT_EQ(rows_.size(), 3u);
    EXPECT_TRUE(placing_.detected_playlist_paths.empty());
}

TEST_F(PendingDropPlacing, ReplaceAsksBeforeClearingOneRowWithReviewWork) {
    review_work_ = true;
    Rows(1);
    Pend(DropMode::Default, {"m.mov"});
    ApplyPendingDrop(pending_, placing_, hooks_);
    EXPECT_TRUE(BuildMediaDetectedModel(placing_, false, 1.0f, hooks_).replace_needs_confirmation);
    Answer(MediaDetectedChoice::Replace);
    EXPECT_TRUE(placing_.replace_confirmation);
    EXPECT_EQ(clears_, 0);
}

TEST_F(PendingDropPlacing, NothingHappensWithoutAPendingDrop) {
    Rows(2);
    pending_.media_paths = {"m.mov"};
    ApplyPendingDrop(pending_, placing_, hooks_);
    EXPECT_EQ(rows_.size(), 2u);
    EXPECT_FALSE(placing_.media_detected_request);
}

}  // namespace
