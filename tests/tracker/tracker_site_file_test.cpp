/*
 * Reads and writes trackers.json, the list of tracker sites, and checks the rules around it.
 * ReadTrackerSites keeps what it can use and names in a notice the secrets and sites it left out;
 * WriteTrackerSites writes the list back so that a second read gives equal sites. WriteFileViaPart
 * is tested on its own for replacing a file through a ".part" neighbour. Two small helpers are
 * covered as well: the warning about plain http and the labels of the field map.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tracker/tracker_site_file.h"

namespace {

using nlohmann::json;

TEST(TrackerSiteFile, ReadsTolerantlyDropsSecretsAndWritesSorted) {
    testsupport::TempDir folder;
    const auto path = folder / "trackers.json";
    // One file with many kinds of bad entry: a secret, an unknown key, values of the wrong type, a
    // site without an id, a kind in the wrong case and an entry that is no object. One bad entry
    // must not cost the user the good ones beside it.
    testsupport::WriteWholeFile(path, R"({"sites": [
        {"id": "studio", "kind": "kitsu", "base_url": "https://kitsu.example.com//", "user": "ann@example.com",
         "password": "leaked-in-file", "unknown": 1,
         "status_map": {"approved": "done", "Token": "x", "pending": 3},
         "path_map": [{"from": "P:\\shows", "to": {"linux": "/mnt/shows", "macos": 5}}, {"to": {}}, 7]},
        {"id": "", "kind": "kitsu"},
        {"id": "upper", "kind": "Kitsu"},
        {"id": "flow", "kind": "flow", "base_url": 12},
        5
    ]})");
    const TrackerSitesRead read = ReadTrackerSites(path.string());
    // Only "studio" and "flow" remain. Kinds are matched by case, so "Kitsu" is not taken for
    // "kitsu".
    ASSERT_EQ(read.sites.size(), 2u);
    const TrackerSiteConfig& site = read.sites[0];
    EXPECT_EQ(site.base_url, "https://kitsu.example.com");
    // "Token" goes because its name marks a secret, and the notice says so. "pending" goes because
    // 3 is no text, without a word in the notice.
    EXPECT_EQ(site.status_map, (std::map<std::string, std::string>{{"approved", "done"}}));
    // The rule with neither a source nor a target and the bare 7 are dropped, which leaves one of
    // three.
    ASSERT_EQ(site.path_map.size(), 1u);
    EXPECT_EQ(site.path_map[0].to_linux, "/mnt/shows");
    // A target of the wrong type empties that one field; the rule and its Linux path stay.
    EXPECT_TRUE(site.path_map[0].to_macos.empty());
    // The same holds for a site: an address that is no text is read as empty, and the site is
    // kept.
    EXPECT_EQ(read.sites[1].base_url, "");
    // The bare 5 in the list is reported as a site with an empty name and kind. The notice gives
    // the names of the secret keys but not their values.
    EXPECT_EQ(read.notice,
              "trackers.json: left out password, status_map.Token, site '' (kind 'kitsu'), site 'upper' (kind "
              "'Kitsu'), site '' (kind '') (a secret is never read from this file)");
    // Broken JSON gives a notice and no sites, and the caller gets an ordinary result to look at.
    testsupport::WriteWholeFile(path, "{");
    EXPECT_EQ(ReadTrackerSites(path.string()).notice, "trackers.json is not valid JSON: no site read");

    std::string error;
    // With this mask a file created in the common way would be readable by others, so the 0600
    // below must come from the writer. The mask belongs to the whole process, which is why its old
    // value is kept for the call after the write.
    const mode_t usual = ::umask(022);
    ASSERT_TRUE(WriteTrackerSites(path.string(), read.sites, error)) << error;
    ::umask(usual);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600)) << "the user's alone";
    const std::string written = testsupport::ReadWholeFile(path);
    EXPECT_EQ(written.find("leaked-in-file"), std::string::npos);
    EXPECT_EQ(written.back(), '\n');
    // Keys are written in alphabetical order, so the same sites give the same text.
    EXPECT_LT(written.find("\"base_url\""), written.find("\"id\""));
    const json again = json::parse(written);
    // Empty values are not written: "macos" is missing here, and so is "proxy" in the next check.
    EXPECT_EQ(again["sites"][0]["path_map"][0]["to"], (json{{"linux", "/mnt/shows"}}));
    EXPECT_FALSE(again["sites"][0].contains("proxy"));
    // Reading back gives equal sites, so nothing kept by the first read is lost in writing.
    EXPECT_EQ(ReadTrackerSites(path.string()).sites, read.sites);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

// The answer is a text, empty when there is no problem. Plain http passes for localhost and for a
// 127 address with a port.
TEST(TrackerSiteFile, PlainHttpOnlyForThisMachine) {
    EXPECT_EQ(PlainHttpProblem("https://kitsu.example.com"), "");
    EXPECT_EQ(PlainHttpProblem("http://127.0.0.1:8080"), "");
    EXPECT_EQ(PlainHttpProblem("http://localhost"), "");
    EXPECT_NE(PlainHttpProblem("http://kitsu.example.com"), "");
    EXPECT_NE(PlainHttpProblem("http://127.evil.example"), "") << "a name, not this machine";
}

// A ".part" name planted as a link never sends the new text elsewhere, and a
// rename that cannot happen keeps the old file.
TEST(TrackerSiteFile, WritingReplacesTheFileWholeOrLeavesItAlone) {
    testsupport::TempDir folder;
    const auto path = folder / "trackers.json";
    const auto elsewhere = folder / "elsewhere.txt";
    testsupport::WriteWholeFile(path, "old");
    testsupport::WriteWholeFile(elsewhere, "untouched");
    std::filesystem::create_symlink(elsewhere, folder / "trackers.json.part");
    std::string error;
    // The write must clear away whatever holds the ".part" name and make a file of its own there.
    // Writing through the link would change the other file, and renaming the link would leave the
    // target itself a link.
    ASSERT_TRUE(WriteFileViaPart(path.string(), "new", error)) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(elsewhere), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(testsupport::ReadWholeFile(path), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "trackers.json.part"));

    // A folder with something in it cannot be replaced by renaming a file onto it, so the last
    // step of the write fails for certain.
    const auto occupied = folder / "occupied";
    std::filesystem::create_directories(occupied / "inside");
    EXPECT_FALSE(WriteFileViaPart(occupied.string(), "new", error));
    EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
    // A failed write cleans up its ".part" file as well.
    EXPECT_FALSE(std::filesystem::exists(folder / "occupied.part"));
}

TEST(TrackerSiteFile, FieldMapKeysAreShownInWords) {
    // "media_path", "location_prefix" and "task" read as their key with a capital and spaces.
    // "fps" and "colorspace" cannot be derived that way and need wording of their own.
    const std::pair<const char*, const char*> cases[] = {{"media_path", "Media path"},
                                                         {"fps", "Frame rate"},
                                                         {"colorspace", "Color space"},
                                                         {"location_prefix", "Location prefix"},
                                                         {"task", "Task"}};
    for (const auto& [key, label] : cases) EXPECT_EQ(TrackerFieldLabel(key), label) << key;
}

}  // namespace
