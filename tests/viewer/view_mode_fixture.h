/*
 * Puts the process-wide view mode, playlist hooks, interface level, loop settings and wake word
 * into a known state for a test and records what a change produces. The installed hooks call back
 * into the fixture: the row count comes from rows_, and events and banners are collected in its
 * members. TearDown resets much of the same state again so that it does not reach the next test.
 */
#pragma once
// The view mode at its start, a playlist of a chosen size, the interface
// level, and the log lines, events and wakes that a change produces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console_store.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "playback/transport/loop_settings.h"
#include "playback/playlist_rows/playlist_access.h"
#include "settings/interface_state_level.h"
#include "tests/support/temp_dir.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"

namespace viewtest {

class ViewModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        detail::ResetViewModeForTest();
        ClipListHooks playlist;
        playlist.row_count = [this] { return rows_; };
        SetClipListHooks(playlist);
        SetCurrentRowIndex(-1);
        StoreInterfaceLevel(kInterfaceComplete);
        PlaybackLoopSettings() = {};
        InstallHooks();
        // Drained last, so wakes and log lines from the steps above are not counted in a test.
        MainLoopWakeCallbackSlot()->store(nullptr);
        TakeMainLoopWakeWord();
        ConsoleStore().TakeWaiting();
    }
    void TearDown() override {
        detail::ResetViewModeForTest();
        // The row count hook captures this and must not outlive the fixture.
        SetClipListHooks({});
        SetCurrentRowIndex(-1);
        StoreInterfaceLevel(kInterfaceComplete);
        PlaybackLoopSettings() = {};
        TakeMainLoopWakeWord();
        detail::ResetDebugLogForTest();
    }

    void InstallHooks() {
        SetViewModeHooks({
            .send_event = [this](const std::string& json) { events_.push_back(json); },
            .steps_banner = [this] { ++banners_; },
        });
    }

    void Playlist(int32_t rows, int32_t current) {
        rows_ = rows;
        SetCurrentRowIndex(current);
    }

    // The log lines written since the last call.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        for (const ConsoleStoreLine& line : ConsoleStore().TakeWaiting().lines) lines.push_back(line.text);
        return lines;
    }

    // Declared before appdata_, whose initializer reads the path and which is destroyed first.
    testsupport::TempDir dir_;
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
    int32_t rows_ = 0;
    std::vector<std::string> events_;
    int banners_ = 0;
};

}  // namespace viewtest
