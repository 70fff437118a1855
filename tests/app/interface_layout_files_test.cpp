// The layout files of the profile folder as the start-up settles them.
#include "app/startup/interface_layout_files.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// Each test gets a profile folder of its own. `profile` must stay the first member: the four paths
// are built from it, and members are initialised in the order they are declared.
class LayoutFiles : public ::testing::Test {
protected:
    testsupport::TempDir profile;
    fs::path layout = profile / "imgui.ini";
    fs::path pointer = profile / "default_layout.txt";
    fs::path marker = profile / "layout_migrated_v9.txt";
    fs::path chosen = profile / "my_layout.ini";

    // Leaves the marker as a finished migration does, so a test reaches the choice of a layout
    // without the migration deleting its layout and pointer files first.
    void MarkMigrated() { WriteWholeFile(marker, "migrated_v9"); }
};

TEST_F(LayoutFiles, FirstStartDropsOldLayoutWritesMarkerAndAsksForFactoryLayout) {
    WriteWholeFile(layout, "[Window][Old]\n");
    WriteWholeFile(chosen, "[Window][Chosen]\n");
    WriteWholeFile(pointer, chosen.string() + "\n");

    // True asks for the factory layout. The pointer names a usable file here, but the migration
    // removes the pointer before it could be followed.
    EXPECT_TRUE(PrepareInterfaceLayoutFiles(profile.Path()));
    EXPECT_FALSE(fs::exists(layout));
    EXPECT_FALSE(fs::exists(pointer));
    EXPECT_EQ(ReadWholeFile(marker), "migrated_v9");
    EXPECT_TRUE(fs::exists(chosen)) << "the user's own layout file is not the migration's to delete";

    // A second start keeps what the user made since.
    WriteWholeFile(layout, "[Window][New]\n");
    // Both files survive this time because the marker is there, and the layout with text in it
    // wins over the one the pointer names.
    WriteWholeFile(pointer, chosen.string());
    EXPECT_FALSE(PrepareInterfaceLayoutFiles(profile.Path()));
    EXPECT_EQ(ReadWholeFile(layout), "[Window][New]\n");
    EXPECT_TRUE(fs::exists(pointer));
}

// With nothing to delete the first call still answers true; the marker it writes is what turns the
// second answer to false.
TEST_F(LayoutFiles, MigrationOnEmptyProfileStillWritesMarker) {
    EXPECT_TRUE(MigrateInterfaceLayoutOnce(profile.Path()));
    EXPECT_EQ(ReadWholeFile(marker), "migrated_v9");
    EXPECT_FALSE(MigrateInterfaceLayoutOnce(profile.Path()));
}

TEST_F(LayoutFiles, ChosenLayoutFillsMissingOrEmptyLayout) {
    MarkMigrated();
    WriteWholeFile(chosen, "[Window][Chosen]\n");
    struct Case {
        const char* name;
        bool layout_exists;
        const char* pointer_text;
    };
    // The text is added after the path. Only the pointer's first line counts and its line end is
    // cut, so "my_layout.ini\r\n" and "my_layout.ini\nsecond\n" both name my_layout.ini.
    for (const Case& c : {Case{"missing layout", false, nullptr}, Case{"empty layout", true, nullptr},
                          Case{"pointer with CRLF", false, "\r\n"}, Case{"pointer with more lines", true, "\nsecond\n"}}) {
        SCOPED_TRACE(c.name);
        // The row before filled this file; left in place, it would satisfy the check below without
        // any copy being made.
        fs::remove(layout);
        if (c.layout_exists) WriteWholeFile(layout, "");
        WriteWholeFile(pointer, chosen.string() + (c.pointer_text != nullptr ? c.pointer_text : ""));
        EXPECT_FALSE(PrepareInterfaceLayoutFiles(profile.Path()));
        EXPECT_EQ(ReadWholeFile(layout), "[Window][Chosen]\n");
    }
}

TEST_F(LayoutFiles, ExistingLayoutIsNotReplaced) {
    MarkMigrated();
    WriteWholeFile(layout, "[Window][Mine]\n");
    WriteWholeFile(chosen, "[Window][Chosen]\n");
    WriteWholeFile(pointer, chosen.string());
    EXPECT_FALSE(ApplyDefaultLayoutFile(profile.Path()));
    EXPECT_EQ(ReadWholeFile(layout), "[Window][Mine]\n");
}

// The marker is written first, so a true answer comes from the lack of a usable choice and not
// from the migration.
TEST_F(LayoutFiles, NoUsableChoiceAsksForFactoryLayout) {
    MarkMigrated();
    struct Case {
        const char* name;
        std::string pointer_text;  // empty: no pointer file
    };
    for (const Case& c : {Case{"no pointer file", ""}, Case{"pointer names a missing file", (profile / "gone.ini").string()},
                          Case{"pointer names a folder", profile.Path().string()}, Case{"pointer empty", "\n"}}) {
        SCOPED_TRACE(c.name);
        fs::remove(layout);
        fs::remove(pointer);
        if (!c.pointer_text.empty()) WriteWholeFile(pointer, c.pointer_text);
        EXPECT_TRUE(PrepareInterfaceLayoutFiles(profile.Path()));
        EXPECT_FALSE(fs::exists(layout));
    }
}

// The request is one flag for the process: taking it also clears it, so a second take finds
// nothing. The first line needs a process in which no request is still waiting.
TEST(FactoryLayoutRequest, TakenOnce) {
    EXPECT_FALSE(TakeFactoryLayoutRequest());
    RequestFactoryLayout();
    EXPECT_TRUE(TakeFactoryLayoutRequest());
    EXPECT_FALSE(TakeFactoryLayoutRequest());
}

}  // namespace
