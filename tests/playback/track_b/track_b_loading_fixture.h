/*
 * Puts process-wide state back before and after each test, so that tests can run in any order.
 * SetUp clears that state first and then installs hooks whose lambdas work on the test object's
 * own members; TearDown takes the hooks out while the object still lives and clears the state
 * again. A test fills rows_, makes files under media_, calls Load, and then reads the shared state
 * along with listings_, grade_spaces_ and thumbnail_starts_.
 */
#pragma once
// Track B's loading against a playlist of plain paths, a counted stand-in for
// the playlist's sequence listing and recorders for the main loop's hooks.
// Every test starts with an empty track B and its own folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "colour/track_input_space_choice.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/image_sequence.h"
#include "media/readers/sequence_watcher.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "playback/track_b/track_b_loading_state.h"
#include "tests/support/temp_dir.h"

namespace trackbtest {

namespace fs = std::filesystem;

class TrackBLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTrackB();
        ClipListHooks rows;
        // The row hooks look at rows_ when they are called, so a test may change the list at any
        // point after SetUp.
        rows.row_paths = [this] { return rows_; };
        rows.row_count = [this] { return static_cast<int32_t>(rows_.size()); };
        rows.row_path = [this](int32_t row) { return RowPath(row); };
        SetClipListHooks(std::move(rows));
        SequenceWatchHooks watch;
        watch.list_sequence_files = [this](const std::string& path) {
            // Lets a test tell a load that scanned the folder from one answered by the scan cache.
            ++listings_;
            return ListFolderSequence(path);
        };
        SetSequenceWatchHooks(std::move(watch));
        TrackBLoadingHooks loading;
        loading.set_grade_input_space = [this](int track, int32_t space) { grade_spaces_.emplace_back(track, space); };
        loading.start_movie_thumbnails = [this](const std::string& movie) { thumbnail_starts_.push_back(movie); };
        SetTrackBLoadingHooks(std::move(loading));
    }

    void TearDown() override {
        // Each hook holds this, so one left installed would reach into a destroyed test object.
        SetClipListHooks({});
        SetSequenceWatchHooks({});
        SetTrackBLoadingHooks({});
        ResetTrackB();
    }

    static void ResetTrackB() {
        // Track 1 is B. With no movie path and an empty file list it holds nothing, and
        // TrackBCacheKey is then empty.
        TrackMovies().SetMovie(1, false, std::string());
        TrackClipFiles(1).Assign({});
        CompareAsB() = CompareAsBState();
        TrackBLoading().thumbnails_stale.store(false);
        TrackBLoading().space_set.store(false);
        TrackBInputSpace() = TrackBInputSpaceKeep();
        FrameRequests().ClearInFlight(true);
        // -1 stands for no current row. The two takes that follow discard their results, so a
        // choice or wake word from an earlier test is not read as this one's.
        SetCurrentRowIndex(-1);
        (void)TakeVersionBChoice();
        (void)TakeMainLoopWakeWord();
    }

    // Writes a file under the media folder (made as needed) and gives its path.
    std::string Make(const std::string& name, const std::string& content = "not really a picture") const {
        const fs::path path = media_ / name;
        fs::create_directories(path.parent_path());
        // The content may be nonsense but not empty where a load should succeed, since a file of
        // zero bytes is refused as a source.
        testsupport::WriteWholeFile(path, content);
        return path.string();
    }

    // Frames first..last of a numbered sequence, four digits: plate.1001.exr ...
    std::vector<std::string> MakeSequence(const std::string& stem, int first, int last,
                                          const std::string& extension) const {
        std::vector<std::string> files;
        for (int frame = first; frame <= last; ++frame) {
            // Numbers are written without padding: 1 to 3 makes plate.1.exr to plate.3.exr. Keep
            // first and last to the same digit count, as ListFolderSequence sorts by bytes and
            // would put plate.10.exr before plate.9.exr.
            files.push_back(Make(stem + "." + std::to_string(frame) + "." + extension));
        }
        return files;
    }

    bool Load(const std::string& path, std::string* reason = nullptr) {
        return LoadTrackBFromPath(cache_, compare_, path, reason);
    }

    std::string RowPath(int32_t row) const {
        // An index outside the list, negative or too large, gives an empty path instead of reading
        // past the end.
        return row >= 0 && row < static_cast<int32_t>(rows_.size()) ? rows_[static_cast<size_t>(row)] : std::string();
    }

    // The files of the folder that share the path's name around its frame
    // digits, in byte order: enough of a sequence listing for these tests.
    static std::vector<std::string> ListFolderSequence(const std::string& path) {
        const std::string key = SequenceKeyOfPath(path);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (SequenceKeyOfPath(entry.path().string()) == key) files.push_back(entry.path().string());
        }
        // directory_iterator promises no order, and the tests compare whole lists.
        std::sort(files.begin(), files.end());
        return files;
    }

    testsupport::TempDir profile_;
    // Must stay below profile_, whose path it reads while the members are built in order of
    // declaration.
    testsupport::ScopedEnv appdata_{"APPDATA", profile_.Path().string()};
    testsupport::TempDir media_;
    // 1 << 30 bytes is 1 GiB, far more than the 16-byte frames put in here, so a frame that is
    // gone was dropped by a load and not for want of room.
    RAMCache cache_{uint64_t{1} << 30, nullptr};
    AbCompareState compare_;
    std::vector<std::string> rows_;
    int listings_ = 0;
    // Pairs of track and input space in the order of the calls, with 0 for A and 1 for B.
    std::vector<std::pair<int, int32_t>> grade_spaces_;
    // Holds a movie's path for each start, or an empty string where a sequence was loaded.
    std::vector<std::string> thumbnail_starts_;
};

}  // namespace trackbtest
