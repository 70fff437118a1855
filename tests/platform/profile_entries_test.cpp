/*
 * Checks which names count as settings entries of a profile, judged by exact spelling and by
 * whether the entry is a folder.
 */
#include "platform/profile_entries.h"

#include <gtest/gtest.h>

TEST(IsSettingsProfileEntry, KnowsTheSettingsFilesAndFoldersExactly) {
    struct Case {
        const char* name;
        bool is_folder;
        bool expected;
    };
    // Both parts must fit: "layouts" counts only as a folder, session_config.json only as a file
    // and only in lower case. "layout_migrated_" is a prefix that may be followed by "v9.txt" or
    // by nothing, but without its last underscore the name is refused.
    const Case cases[] = {
        {"session_config.json", false, true},
        {"Session_config.json", false, false},
        {"imgui.ini", false, true},
        {"keymap.json", false, true},
        {"naming_rules.json", false, true},
        {"color_presets.json", false, true},
        {"default_layout.txt", false, true},
        {"layout_migrated_v9.txt", false, true},
        {"layout_migrated_", false, true},
        {"layout_migrated", false, false},
        {"layout_migrated_v9.txt", true, false},
        {"layouts", true, true},
        {"layouts", false, false},
        {"export_presets", true, true},
        {"export_recipes", true, true},
        {"session_config.json", true, false},
        {"player_debug.log", false, false},
        {"proxies", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSettingsProfileEntry(c.name, c.is_folder), c.expected)
            << c.name << (c.is_folder ? " (folder)" : " (file)");
    }
}
