#pragma once
// A playlist whose autosave goes to a private folder, with a small stand-in
// for the document writer (rows as {"path": ...}) and a notice recorder.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/debug_log.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace autosavetest {

// The debug log keeps the file of the profile folder it first used; a reset
// makes this test's log lines land in the test folder.
struct FreshLog {
    FreshLog() { detail::ResetDebugLogForTest(); }
    ~FreshLog() { detail::ResetDebugLogForTest(); }
};

class AutoSaveFixture : public ::testing::Test {
protected:
    AutoSaveFixture() {
        std::filesystem::create_directories(profile);
        playlist.autosave_path = AutoSavePath();
        playlist.autosave_hooks = StandInHooks();
    }

    std::string AutoSavePath() const { return (profile / "autosave.qjl").string(); }

    AutoSaveHooks StandInHooks() {
        AutoSaveHooks hooks;
        hooks.write_row = [](const PlaylistItem& row) { return nlohmann::json{{"path", row.path}}; };
        hooks.write_root = [](const PlaylistManager&, int32_t current_row, nlohmann::json rows) {
            return nlohmann::json{{"current_idx", current_row}, {"playlist", std::move(rows)}};
        };
        hooks.notice = [this](const std::string& text) {
            std::lock_guard lock(notices_mutex);
            notices.push_back(text);
        };
        return hooks;
    }

    // Adds a row and reports the change, as every changing operation does.
    void AddRow(const std::string& path) {
        playlist.AppendRowAsIs(PlaylistItemForPath(path));
        playlist.AutoSave();
    }

    bool AutoSaveExists() const { return std::filesystem::exists(AutoSavePath()); }

    // The row paths of the autosave file; the file must be one line of JSON.
    std::vector<std::string> SavedPaths() const {
        const std::string text = testsupport::ReadWholeFile(AutoSavePath());
        EXPECT_EQ(text.find('\n'), std::string::npos) << "the autosave is one line";
        std::vector<std::string> paths;
        const nlohmann::json document = nlohmann::json::parse(text);
        for (const auto& row : document.at("playlist")) paths.push_back(row.at("path"));
        return paths;
    }

    size_t NoticeCount() {
        std::lock_guard lock(notices_mutex);
        return notices.size();
    }

    testsupport::TempDir folder;
    testsupport::ScopedEnv appdata{"APPDATA", folder.Path().string()};
    std::filesystem::path profile = folder / "profile";  // where the autosave goes
    FreshLog fresh_log;
    PlaylistManager playlist;
    std::mutex notices_mutex;
    std::vector<std::string> notices;
};

}  // namespace autosavetest
