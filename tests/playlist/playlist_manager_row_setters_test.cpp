/*
 * Exercises three pieces a worker or renderer leans on: setters that write results into playlist
 * rows, a reduced row copy for rendering, and the path rules read from tracker sites. The setter
 * test compares the manager's change counter before and after, so a rejected call has to leave it
 * alone. The rules test feeds one JSON value through the parser directly and then through a file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playlist/path_rules_file.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

TEST(PlaylistManagerRowSettersTest, WorkerSettersFindTheirRowAndCountAChange) {
    PlaylistManager playlist;
    playlist.autosave_thread_on = 1;  // AutoSave only counts
    for (const char* path : {"/a.mov", "/b.mov", "/b.mov"}) playlist.AppendRowAsIs(PlaylistItemForPath(path));
    // Read after the rows are appended, so the final check counts setter calls alone.
    const int64_t changes = playlist.change_count.load();

    EXPECT_TRUE(playlist.SetRowAudioWaveform(1, {0.5f, 0.25f}));
    EXPECT_TRUE(playlist.at(1).waveform_ready);
    EXPECT_FALSE(playlist.SetRowAudioWaveform(7, {1.0f}));

    EXPECT_TRUE(playlist.SetRowProxyUpload(2, "/b.mov", "https://u/2"));
    EXPECT_EQ(playlist.at(2).upload_url, "https://u/2");
    // Row 0 holds /a.mov, so the hint fails and the search by path lands on row 1, the first of
    // the two /b.mov rows.
    EXPECT_TRUE(playlist.SetRowProxyUpload(0, "/b.mov", "https://u/1"));  // hint wrong: first row of the path
    EXPECT_EQ(playlist.at(1).upload_url, "https://u/1");
    EXPECT_TRUE(playlist.at(1).upload_ready);
    EXPECT_FALSE(playlist.SetRowProxyUpload(0, "/B.mov", "x"));  // exact path only
    // The three accepted calls add one each; row 7 and /B.mov add nothing.
    EXPECT_EQ(playlist.change_count.load(), changes + 3);
}

TEST(PlaylistManagerRowSettersTest, RenderSnapshotCarriesOnlyWhatARenderNeeds) {
    PlaylistManager playlist;
    PlaylistItem row = PlaylistItemForPath("/shot.exr");
    row.in_frame = 3;
    row.grading.Edit().exposure = 1.5f;
    row.input_space_name = "ACEScg";
    row.notes = "not for renders";
    row.waveform = {1.0f};
    playlist.AppendRowAsIs(row);
    const PlaylistItem snapshot = playlist.ItemColorStateAt(0);
    EXPECT_EQ(snapshot.path, "/shot.exr");
    EXPECT_EQ(snapshot.in_frame, 3);
    EXPECT_EQ(snapshot.grading->exposure, 1.5f);
    EXPECT_EQ(snapshot.input_space_name, "ACEScg");
    EXPECT_TRUE(snapshot.notes.empty());
    EXPECT_TRUE(snapshot.waveform.empty());
    EXPECT_EQ(playlist.ItemColorStateAt(5).path, "");
}

TEST(PathRulesFileTest, RulesOfKeptSitesInOrder) {
    // Sites a and d yield one rule each. Site c differs from a in the capital K of its kind and is
    // dropped. Within a, the entry without "from" and the bare 3 are skipped, while the number
    // given for windows only blanks that field.
    const nlohmann::json sites = nlohmann::json::parse(R"({"sites": [
        {"id": "a", "kind": "kitsu", "path_map": [{"from": "P:/show", "to": {"linux": "/mnt/show", "windows": 5}}, {"to": {}}, 3]},
        {"id": "", "kind": "flow", "path_map": [{"from": "X:"}]},
        {"id": "c", "kind": "Kitsu", "path_map": [{"from": "Y:"}]},
        {"id": "d", "kind": "ftrack", "path_map": [{"from": "Z:", "to": {"macos": "/Volumes/z"}}]}]})");
    const std::vector<PathRule> rules = TrackerSitesPathRules(sites);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].from, "P:/show");
    EXPECT_EQ(rules[0].to_linux, "/mnt/show");
    EXPECT_EQ(rules[0].to_windows, "");
    EXPECT_EQ(rules[1].to_macos, "/Volumes/z");
    EXPECT_EQ(TrackerSitesPathRules(sites["sites"]).size(), 2u);  // a bare array of sites

    testsupport::TempDir dir;
    EXPECT_TRUE(ReadPathRulesFile((dir / "missing.json").string()).empty());
    testsupport::WriteWholeFile(dir / "bad.json", "{not json");
    EXPECT_TRUE(ReadPathRulesFile((dir / "bad.json").string()).empty());
    testsupport::WriteWholeFile(dir / "good.json", sites.dump());
    EXPECT_EQ(ReadPathRulesFile((dir / "good.json").string()).size(), 2u);
}
