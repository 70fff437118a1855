/*
 * Sends values to AnswerSetTheme and checks the JSON answer, the requested theme and the number of
 * saves. The theme lives outside the fixture, so it is reset before and after each test. An
 * accepted value takes effect and calls the save callback once, and stays in force even if that
 * save fails; a refused or absent value changes nothing and saves nothing.
 */
#include <gtest/gtest.h>

#include <optional>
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
        // Comes after the resets so that the tests start with dark as the requested theme.
        SetThemeIfOffered(kThemeDark);
    }
    std::string Answer(const std::optional<std::string>& value) {
        return AnswerSetTheme(value, [this] {
            // Counted before the result is returned, so a failed save is counted too.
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
        std::string value;
        int32_t id;
        std::string answer;
    };
    // The answer gives the theme's own name rather than the input: "system" comes back as
    // "systeme" and "NEON" as "neon". The whole text is compared, so key order and spacing matter
    // as well.
    const Row rows[] = {
        {"clair", kThemeLight, R"({"cmd":"set-theme","status":"ok","value":"clair"})"},
        {"NEON", kThemeNeon, R"({"cmd":"set-theme","status":"ok","value":"neon"})"},
        {"system", kThemeSystem, R"({"cmd":"set-theme","status":"ok","value":"systeme"})"},
        {"sombre", kThemeDark, R"({"cmd":"set-theme","status":"ok","value":"sombre"})"},
    };
    int expected_saves = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(Answer(row.value), row.answer);
        EXPECT_EQ(ChosenThemeId(), row.id) << row.value;
        EXPECT_EQ(saves_, ++expected_saves);
    }
    EXPECT_EQ(ActiveThemeId(), kThemeDark);  // the applied theme follows at the next tick
}

// A theme the settings file could not take is in force for this run, and the
// answer says it was not saved rather than "ok".
TEST_F(SetThemeCommand, AFailedSaveIsTheAnswer) {
    save_works_ = false;
    const json answer = json::parse(Answer("light"));
    EXPECT_EQ(answer["status"], "error");
    EXPECT_EQ(answer["value"], "clair");
    EXPECT_EQ(answer["reason"].get<std::string>().rfind("the settings could not be saved: ", 0), 0u) << answer;
    EXPECT_EQ(ChosenThemeId(), kThemeLight);
    EXPECT_EQ(saves_, 1);
}

TEST_F(SetThemeCommand, RefusedChoicesChangeNothing) {
    // Starting from neon, not the fixture's dark, makes a refusal that falls back to the default
    // visible.
    SetThemeIfOffered(kThemeNeon);
    const std::string list = ": dark, light, neon or system";
    struct Row {
        std::string value;
        std::string reason;
    };
    // Matching is not simply case-insensitive: "NEON" is accepted above, but "Sombre" is refused
    // here although "sombre" is a valid name. The refused text is quoted back unchanged.
    const Row rows[] = {
        {"classique", "the Classic display mode no longer exists (removed on 2026-10-06)" + list},
        {"blue", "unknown display mode \"blue\"" + list},
        {"Sombre", "unknown display mode \"Sombre\"" + list},
        {"", "unknown display mode \"\"" + list},
    };
    for (const Row& row : rows) {
        const json answer = json::parse(Answer(row.value));
        EXPECT_EQ(answer, (json{{"cmd", "set-theme"}, {"reason", row.reason}, {"status", "error"}})) << row.value;
    }
    EXPECT_EQ(ChosenThemeId(), kThemeNeon);
    EXPECT_EQ(saves_, 0);
}

TEST_F(SetThemeCommand, WithoutAValueItNamesTheRequestedTheme) {
    SetThemeIfOffered(kThemeSystem);
    // No value makes the command a query: it answers with the requested theme, here the system
    // choice itself rather than the theme it resolves to.
    EXPECT_EQ(Answer(std::nullopt), R"({"cmd":"set-theme","status":"ok","value":"systeme"})");
    EXPECT_EQ(saves_, 0);
    EXPECT_EQ(ChosenThemeId(), kThemeSystem);
}
