#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "settings/interface_state_appearance.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "ui/toolkit/theme_automation.h"

namespace {

using nlohmann::json;

// The requested theme and the system reading at their start, with a count of
// settings saves.
class SetThemeCommand : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        detail::ResetThemeForTest();
        detail::ResetSystemThemeFollowingForTest();
        SetThemeIfOffered(kThemeDark);
    }
    std::string Answer(const json& request) {
        return AnswerSetTheme(request, [this] {
            ++saves_;
            return save_works_;
        });
    }
    int saves_ = 0;
    bool save_works_ = true;
};

}  // namespace

TEST_F(SetThemeCommand, AcceptedChoicesBecomeTheRequestedThemeAndAreSaved) {
    struct Row {
        json value;
        int32_t id;
        std::string answer;
    };
    const Row rows[] = {
        {"clair", kThemeLight, R"({"cmd":"set-theme","status":"ok","value":"clair"})"},
        {"NEON", kThemeNeon, R"({"cmd":"set-theme","status":"ok","value":"neon"})"},
        {"system", kThemeSystem, R"({"cmd":"set-theme","status":"ok","value":"systeme"})"},
        {"sombre", kThemeDark, R"({"cmd":"set-theme","status":"ok","value":"sombre"})"},
    };
    int expected_saves = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(Answer(json{{"cmd", "set-theme"}, {"value", row.value}}), row.answer);
        EXPECT_EQ(ChosenThemeId(), row.id) << row.value;
        EXPECT_EQ(saves_, ++expected_saves);
    }
    EXPECT_EQ(ActiveThemeId(), kThemeDark);  // the applied theme follows at the next tick
}

// A theme the settings file could not take is in force for this run, and the
// answer says it was not saved rather than "ok".
TEST_F(SetThemeCommand, AFailedSaveIsTheAnswer) {
    save_works_ = false;
    const json answer = json::parse(Answer(json{{"cmd", "set-theme"}, {"value", "light"}}));
    EXPECT_EQ(answer["status"], "error");
    EXPECT_EQ(answer["value"], "clair");
    EXPECT_EQ(answer["reason"].get<std::string>().rfind("the settings could not be saved: ", 0), 0u) << answer;
    EXPECT_EQ(ChosenThemeId(), kThemeLight);
    EXPECT_EQ(saves_, 1);
}

TEST_F(SetThemeCommand, RefusedChoicesChangeNothing) {
    SetThemeIfOffered(kThemeNeon);
    const std::string list = ": dark, light, neon or system";
    struct Row {
        json value;
        std::string reason;
    };
    const Row rows[] = {
        {"classique", "the Classic display mode no longer exists (removed on 2026-10-06)" + list},
        {"blue", "unknown display mode \"blue\"" + list},
        {"Sombre", "unknown display mode \"Sombre\"" + list},
        {42, "unknown display mode \"\"" + list},
        {nullptr, "unknown display mode \"\"" + list},
    };
    for (const Row& row : rows) {
        const json answer = json::parse(Answer(json{{"cmd", "set-theme"}, {"value", row.value}}));
        EXPECT_EQ(answer, (json{{"cmd", "set-theme"}, {"reason", row.reason}, {"status", "error"}})) << row.value;
    }
    EXPECT_EQ(ChosenThemeId(), kThemeNeon);
    EXPECT_EQ(saves_, 0);
}

// A misspelt or unknown member is refused, never read as a question answered ok.
TEST_F(SetThemeCommand, UnknownMembersAreRefusedAndChangeNothing) {
    SetThemeIfOffered(kThemeNeon);
    const std::string list = ": dark, light, neon or system";
    const json requests[] = {
        {{"cmd", "set-theme"}, {"theme", "light"}},
        {{"cmd", "set-theme"}, {"Value", "light"}},
        {{"cmd", "set-theme"}, {"value", "light"}, {"mode", "now"}},
    };
    const std::string reasons[] = {"unknown member \"theme\": set-theme takes \"value\"" + list,
                                   "unknown member \"Value\": set-theme takes \"value\"" + list,
                                   "unknown member \"mode\": set-theme takes \"value\"" + list};
    for (size_t i = 0; i < std::size(requests); ++i) {
        EXPECT_EQ(json::parse(Answer(requests[i])),
                  (json{{"cmd", "set-theme"}, {"reason", reasons[i]}, {"status", "error"}}))
            << requests[i].dump();
    }
    EXPECT_EQ(ChosenThemeId(), kThemeNeon);
    EXPECT_EQ(saves_, 0);
}

TEST_F(SetThemeCommand, WithoutAValueItNamesTheRequestedTheme) {
    SetThemeIfOffered(kThemeSystem);
    EXPECT_EQ(Answer(json{{"cmd", "set-theme"}}), R"({"cmd":"set-theme","status":"ok","value":"systeme"})");
    EXPECT_EQ(saves_, 0);
    EXPECT_EQ(ChosenThemeId(), kThemeSystem);
}
