#include "settings/unclosed_run_autosave.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "settings/last_session_object.h"
#include "settings/recent_lists.h"
#include "tests/settings/settings_fixture.h"

namespace {

using nlohmann::json;

json Row(const std::string& path, json extra = json::object()) {
    extra["path"] = path;
    return extra;
}

// What the last session lacks is what a killed run would lose; what only one
// writer spells out (a default) is no difference.
TEST(AutosaveHoldsWorkBeyond, ComparesTheReviewWorkOfTheRows) {
    const json last = {{"playlist", {Row("/a.mov", {{"in_frame", -1}, {"status", 0}, {"zoom", 2.0}}), Row("/b.mov")}}};
    struct Case {
        const char* name;
        json autosave;
        bool beyond;
    };
    const Case cases[] = {
        {"the same rows, defaults written or not",
         {{"playlist", {Row("/a.mov"), Row("/b.mov", {{"notes", ""}})}}},
         false},
        {"a view setting only", {{"playlist", {Row("/a.mov", {{"zoom", 1.0}}), Row("/b.mov")}}}, false},
        {"no rows", {{"playlist", json::array()}}, false},
        {"not a playlist", json::array({1}), false},
        {"a row more", {{"playlist", {Row("/a.mov"), Row("/b.mov"), Row("/c.mov")}}}, true},
        {"other media", {{"playlist", {Row("/a.mov"), Row("/c.mov")}}}, true},
        {"a note", {{"playlist", {Row("/a.mov", {{"notes", "too dark"}}), Row("/b.mov")}}}, true},
        {"an out point", {{"playlist", {Row("/a.mov"), Row("/b.mov", {{"out_frame", 12}})}}}, true},
        {"kept notes", {{"playlist", {Row("/a.mov"), Row("/b.mov")}}, {"clip_annotations", {Row("/c.mov")}}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(AutosaveHoldsWorkBeyond(c.autosave, last), c.beyond) << c.name;
    EXPECT_TRUE(AutosaveHoldsWorkBeyond({{"playlist", {Row("/a.mov")}}}, json())) << "no last session at all";
}

class UnclosedRunAutosave : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        detail::ResetRecentListsForTest();
    }
    std::string Autosave() const { return profile_ + "/autosave.qjl"; }
    std::string Previous() const { return profile_ + "/previous_session.qjl"; }
};

TEST_F(UnclosedRunAutosave, ANewerAutosaveIsSetAsideAndBecomesTheLastSession) {
    KeepLastSessionObject({{"playlist", {Row("/a.mov")}}, {"playhead", 9}});
    const json autosave = {{"current_idx", 1},
                           {"playlist", {Row("/a.mov"), Row("/b.mov", {{"notes", "fix"}})}},
                           {"studio", "kept as written"}};
    testsupport::WriteWholeFile(Autosave(), autosave.dump());

    ASSERT_TRUE(KeepAutosaveOfUnclosedRun(Autosave(), Previous()));
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(Previous())), autosave);
    ASSERT_FALSE(CurrentRecentLists().playlists.empty());
    EXPECT_EQ(CurrentRecentLists().playlists.front(), Previous());
    const json& last = LastSessionObject();
    EXPECT_EQ(last["playlist"], autosave["playlist"]);
    EXPECT_EQ(last["current_index"], 1);
    EXPECT_GT(last.value("saved_at", 0), 0);
    EXPECT_NE(LogText().find("[Session] the previous run ended without closing"), std::string::npos);

    // The next start finds its own last session in the autosave: nothing to keep.
    EXPECT_FALSE(KeepAutosaveOfUnclosedRun(Autosave(), Previous()));
}

TEST_F(UnclosedRunAutosave, WhatTheLastSessionCoversOrCannotBeReadChangesNothing) {
    const json last = {{"playlist", {Row("/a.mov")}}};
    KeepLastSessionObject(last);
    EXPECT_FALSE(KeepAutosaveOfUnclosedRun(Autosave(), Previous())) << "no autosave";
    for (const std::string& text : {std::string("{\"playlist\": [{\"path\": \"/a.mov\"}]}"), std::string("{"),
                                    std::string("{\"playlist\": []}")}) {
        testsupport::WriteWholeFile(Autosave(), text);
        EXPECT_FALSE(KeepAutosaveOfUnclosedRun(Autosave(), Previous())) << text;
    }
    EXPECT_EQ(LastSessionObject(), last);
    EXPECT_FALSE(std::filesystem::exists(Previous()));
}

}  // namespace
