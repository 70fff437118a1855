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
#include <memory>
#include <optional>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace testsupport {

template <typename Suite>
class SuitePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        dir_ = new TempDir();
        player_ = Suite::StartSuitePlayer(dir_->Path(), Suite::SuiteSettings(dir_->Path())).release();
    }

    // Starts the suite's player; a suite hides it to start another program
    // (an installed copy) or with its own environment.
    static std::unique_ptr<PlayerProcess> StartSuitePlayer(const std::filesystem::path& home,
                                                           const nlohmann::json& settings) {
        return StartPlayerWithSettings(home, settings);
    }

    // The settings the suite's player starts with; a suite hides it to give
    // its own (writing what they name into `home` first).
    static nlohmann::json SuiteSettings(const std::filesystem::path& /*home*/) { return nlohmann::json::object(); }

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
        if (player_ == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    }

    static std::filesystem::path Dir() { return dir_->Path(); }

    // Sizes the suite's window to the screen, as a maximized window is
    // (testsupport::FillTheScreen).
    static void FillTheScreen() {
        if (player_ != nullptr) testsupport::FillTheScreen(*player_);
    }

    static nlohmann::json Status() {
        const std::optional<nlohmann::json> answer = player_->Ask({{"cmd", "status"}}, std::chrono::seconds(20));
        return answer ? *answer : nlohmann::json::object();
    }

    inline static TempDir* dir_ = nullptr;
    inline static PlayerProcess* player_ = nullptr;
};

}  // namespace testsupport
