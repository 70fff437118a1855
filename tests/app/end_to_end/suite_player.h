#pragma once
// One player for a whole suite: started before its first case in a fresh
// home folder, asked to quit after its last (and expected to exit cleanly),
// and every case skipped without a display. `Suite` names the suite, so each
// one keeps its own player.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

template <typename Suite>
class SuitePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        dir_ = new TempDir();
        player_ = StartPlayerWithSettings(dir_->Path(), nlohmann::json::object()).release();
    }

    static void TearDownTestSuite() {
        if (player_ != nullptr) {
            player_->Ask({{"cmd", "quit"}}, std::chrono::seconds(20));
            EXPECT_EQ(player_->WaitForExit(std::chrono::seconds(30)), std::optional<int>(0)) << player_->Log();
        }
        delete player_;
        delete dir_;
        player_ = nullptr;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (player_ == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }

    static std::filesystem::path Dir() { return dir_->Path(); }

    // A first start opens maximized, so window pixels are screen pixels. The
    // test display has no window manager to maximize the window: on a screen
    // larger than its first 1280 x 720 it sits centred, every place off by its
    // corner. A suite that places the pointer or reads the screen at window
    // pixels sizes it to the screen, as a maximized window is.
    static void FillTheScreen() {
        if (player_ == nullptr) return;
        const std::optional<nlohmann::json> windows = player_->Ask({{"cmd", "windows"}}, std::chrono::seconds(20));
        ASSERT_TRUE(windows.has_value()) << player_->Log();
        const nlohmann::json monitor = (*windows)["monitor"];
        const nlohmann::json size = nlohmann::json::array({monitor.value("w", 0), monitor.value("h", 0)});
        AskOk(*player_, {{"cmd", "set-window-size"}, {"width", size[0]}, {"height", size[1]}});
        EXPECT_TRUE(WaitFor([&] { return Status()["window"]["size"] == size; }, std::chrono::seconds(20)))
            << Status()["window"].dump();
    }

    static nlohmann::json Status() {
        const std::optional<nlohmann::json> answer = player_->Ask({{"cmd", "status"}}, std::chrono::seconds(20));
        return answer ? *answer : nlohmann::json::object();
    }

    inline static TempDir* dir_ = nullptr;
    inline static PlayerProcess* player_ = nullptr;
};

}  // namespace testsupport
