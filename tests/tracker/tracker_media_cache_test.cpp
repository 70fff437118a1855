/*
 * Checks the folder of downloaded previews: how files are named per site, when they are deleted,
 * and when a kept copy may stand in for missing media. A reference and its site's key give a path
 * through TrackerMediaPath, and CachedTrackerMediaOfRows uses the same rule to find the copy
 * again. Deletion goes two ways, by age in CleanStaleTrackerMedia and by total size in
 * TrimTrackerMedia. The files are real ones in temporary folders, with their write times set back
 * to give them an age.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_media_cache.h"

namespace {

// Age is judged by the file's last write time, so the test sets that time instead of waiting.
TEST(TrackerMediaCache, StaleCopiesGoAndFreshOnesStay) {
    testsupport::TempDir folder;
    const auto stale = folder / "old.mp4";
    const auto fresh = folder / "new.mp4";
    testsupport::WriteWholeFile(stale, "old");
    testsupport::WriteWholeFile(fresh, "new");
    // The limit is three days, or 72 hours. This file is 73 hours old and the other 71, so the
    // hour on either side leaves room for the time the test itself takes.
    std::filesystem::last_write_time(stale,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3 + 1));
    std::filesystem::last_write_time(fresh,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3 - 1));
    CleanStaleTrackerMedia(folder.Path().string(), 3);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    CleanStaleTrackerMedia((folder / "missing").string(), 3);  // no folder yet: nothing to do
}

// Over the total, the oldest previews of any site go first; the one just
// fetched stays, and nothing outside the site folders is looked at.
TEST(TrackerMediaCache, TheTotalStaysUnderItsCapOldestOutFirst) {
    testsupport::TempDir folder;
    const auto root = folder / "tracker-media";
    std::filesystem::create_directories(root / "a");
    std::filesystem::create_directories(root / "b");
    std::filesystem::create_directories(folder / "outside");
    // One reading of the clock serves every file, so their ages differ by exactly the hours given.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Each file holds 100 bytes, which keeps the sum against the cap easy to follow.
    const auto put = [&](const std::filesystem::path& path, int hours_old) {
        testsupport::WriteWholeFile(path, std::string(100, 'x'));
        std::filesystem::last_write_time(path, now - std::chrono::hours(hours_old));
    };
    put(root / "a" / "oldest.mp4", 5);
    put(root / "b" / "older.mp4", 4);
    put(root / "a" / "newer.mp4", 2);
    put(root / "b" / "just-fetched.mp4", 9);  // an old date, but it is the one being kept
    // Lies in the root itself and not in a site folder. It is older than the files that get
    // deleted, yet it must stay and must not count towards the total.
    put(root / "loose.mp4", 10);
    put(folder / "outside" / "other.mp4", 10);
    // Seen through this link, the outside file would look like a preview ten hours old and be the
    // first to go. The trim must not follow linked folders.
    std::filesystem::create_directory_symlink(folder / "outside", root / "linked");
    // The two site folders hold 400 bytes against a cap of 250. Removing the file of 5 hours
    // leaves 300 and the one of 4 hours leaves 200, so the trim stops before the file of 2 hours.
    // The kept file does count: without its 100 bytes the trim would have stopped one file
    // earlier.
    TrimTrackerMedia(root.string(), 250, (root / "b" / "just-fetched.mp4").string());
    EXPECT_FALSE(std::filesystem::exists(root / "a" / "oldest.mp4"));
    EXPECT_FALSE(std::filesystem::exists(root / "b" / "older.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "a" / "newer.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "b" / "just-fetched.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "loose.mp4"));
    EXPECT_TRUE(std::filesystem::exists(folder / "outside" / "other.mp4"));
}

// Covers the folder name made from a site, the file name made from a reference, and the range of
// the days setting.
TEST(TrackerMediaCache, NamesAndBounds) {
    // Letters are lowered and the colon becomes '_', while the hyphen stays.
    EXPECT_EQ(TrackerSiteFolderName("Host-1:8443"), "host-1_8443");
    // As a folder name ".." would lead out of the media folder, so it is replaced.
    EXPECT_EQ(TrackerSiteFolderName(".."), "_");
    EXPECT_EQ(TrackerSiteFolderName(""), "_");
    // The ending comes from the path part of the address: "x.MP4?a=1" gives ".mp4", lowered and
    // without the query.
    const std::string path =
        TrackerMediaPath("/p", "k.example", "https://k.example/api/movies/originals/preview-files/x.MP4?a=1");
    // A search from the end that may start only at position 0 is a test for a prefix.
    EXPECT_EQ(path.rfind("/p/tracker-media/k.example/", 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 4), ".mp4");
    // An address without an ending gives a file without one. The site is plain "k" because a dot
    // in its name would be found as well.
    EXPECT_EQ(TrackerMediaPath("/p", "k", "https://k/x/download").find('.'), std::string::npos);
    // Days are held between 1 and 365; a value inside, such as 7, passes unchanged.
    EXPECT_EQ(ClampTrackerCacheDays(0), 1);
    EXPECT_EQ(ClampTrackerCacheDays(500), 365);
    EXPECT_EQ(ClampTrackerCacheDays(7), 7);
}

// References name a site's preview only in the kind's own media path under
// the site's address; anything that climbs out or points elsewhere is not one.
TEST(TrackerMediaCache, AReferenceBelongsToItsSiteOnlyInTheKindsMediaPath) {
    struct Case {
        const char* kind;
        const char* reference;
        bool of_site;
    };
    // Each kind has its own shape. Kitsu references lie under /api/, with no ".." and no second
    // address in the query. ftrack needs an id that is not empty. Flow needs a version number of
    // digits, and may have one more number after uploaded_movie. A kind that is none of these
    // matches nothing, even for a path Kitsu would accept.
    const std::vector<Case> cases = {
        {"kitsu", "https://k.example/api/movies/originals/preview-files/abc.mp4", true},
        {"kitsu", "https://k.example/api/../etc/passwd", false},
        {"kitsu", "https://k.example/other/abc.mp4", false},
        {"kitsu", "https://evil.example/api/movies/abc.mp4", false},
        {"kitsu", "https://k.example/api/x?u=http://evil.example/", false},
        {"ftrack", "https://k.example/component/get?id=8f1c", true},
        {"ftrack", "https://k.example/component/get?id=", false},
        {"flow", "https://k.example/api/v1.1/entity/versions/42/uploaded_movie", true},
        {"flow", "https://k.example/api/v1.1/entity/versions/42/uploaded_movie/7", true},
        {"flow", "https://k.example/api/v1.1/entity/versions/x42/uploaded_movie", false},
        {"other", "https://k.example/api/a.mp4", false},
    };
    for (const Case& c : cases) {
        TrackerSiteConfig site;
        site.kind = c.kind;
        // The slash at the end must not matter: the references have a single slash after the host
        // and still match.
        site.base_url = "https://k.example/";
        EXPECT_EQ(TrackerMediaRefOfSite(site, c.reference), c.of_site) << c.kind << " " << c.reference;
    }
}

// After a fetch, the rows without media here get their kept copies: fresh,
// non-empty, regular files only, each reference looked up once.
TEST(TrackerMediaCache, RowsWithoutMediaHereGetTheirFreshKeptCopies) {
    testsupport::TempDir profile;
    TrackerSiteConfig site;
    site.kind = "kitsu";
    site.base_url = "https://k.example";
    const std::string root = profile.Path().string();
    const auto reference = [](const std::string& name) { return "https://k.example/api/movies/" + name + ".mp4"; };
    // Writes the bytes at the very path the lookup will work out for this reference. A change in
    // the naming rule therefore moves both together and does not break the test.
    const auto keep = [&](const std::string& name, const std::string& bytes, int hours_old) {
        const std::filesystem::path path = TrackerMediaPath(root, SiteKeyOfUrl(site.base_url), reference(name));
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, bytes);
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours_old));
        return path.string();
    };
    const std::string fresh = keep("fresh", "movie", 1);
    // Eight days old, one past the limit of seven used in the first lookup.
    keep("stale", "movie", 24 * 8);
    keep("empty", "", 1);
    const std::filesystem::path linked = TrackerMediaPath(root, SiteKeyOfUrl(site.base_url), reference("linked"));
    // Points to a fresh copy with content, so being a link is the one reason left to refuse it.
    std::filesystem::create_symlink(fresh, linked);

    std::vector<TrackerPlaylistRow> rows;
    // "fresh" comes twice but may give only one entry, and "local" is the one row that already has
    // a path.
    for (const std::string name : {"fresh", "stale", "empty", "linked", "fresh", "local"}) {
        TrackerPlaylistRow row;
        row.item.x_tracking.Edit().media_ref = reference(name);
        if (name == "local") row.item.path = "/shots/local.mov";
        rows.push_back(row);
    }
    // The local row has a good kept copy too, so it is missing from the result because of its path
    // and not for want of a file.
    keep("local", "movie", 1);
    const std::map<std::string, std::string> kept = CachedTrackerMediaOfRows(rows, site, root, 7);
    EXPECT_EQ(kept, (std::map<std::string, std::string>{{reference("fresh"), fresh}}));
    EXPECT_TRUE(CachedTrackerMediaOfRows(rows, site, "", 7).empty());
    // With thirty days the copy of eight days joins the fresh one. The empty file, the link and
    // the local row stay out whatever the age limit.
    EXPECT_EQ(CachedTrackerMediaOfRows(rows, site, root, 30).size(), 2u) << "eight days are fresh within thirty";
}

}  // namespace
