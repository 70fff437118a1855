// The version matrix's merge of a department, its path claim, its lookups,
// the pending requests and its JSON form, over a fake playlist of plain rows.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "versions/department_merge.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"
#include "versions/version_matrix_json.h"

namespace {

using nlohmann::json;

// Plays the playlist with a plain vector. The hooks capture this and read rows_ at each call, so
// rows that a test pushes directly are seen by the next merge.
class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        hooks_.row_count = [this] { return static_cast<int32_t>(rows_.size()); };
        // at() throws on a row out of range, so a wrong index from the merge fails the test
        // instead of reading stray memory.
        hooks_.row_path = [this](int32_t row) { return rows_.at(row).path; };
        // A path containing "refused" adds no row and gives no sign of it. The merge can learn of
        // the refusal only by looking at the rows again.
        hooks_.add_path = [this](const std::string& path) {
            if (path.find("refused") == std::string::npos) rows_.push_back(PlaylistItemForPath(path));
        };
        // A row counts as tracked once its shot_id is filled; other tracking fields do not matter
        // here.
        hooks_.row_has_tracking = [this](int32_t row) { return !rows_.at(row).x_tracking->shot_id.empty(); };
        hooks_.set_row_tracking = [this](int32_t row, const TrackingMetadata& tracking) {
            rows_.at(row).x_tracking = tracking;
        };
        hooks_.copy_row = [this](int32_t row) { return rows_.at(row); };
    }

    // versions may be one record or an array of them. Mind the braces: nlohmann reads a list made
    // up of pairs that start with a string as an object, so {{"path", "/m/a"}} is one record.
    // Several records need json::array.
    void Take(const std::string& sequence, const std::string& shot, const std::string& department,
              const json& versions) {
        MatrixTakeDepartmentVersions(matrix_, sequence, shot, department, versions, hooks_, generation_);
    }

    // Uses at() rather than [], which would create a missing node and hide that the merge never
    // made it.
    const VersionMatrix::Department& Department(const std::string& sequence, const std::string& shot,
                                                const std::string& department) {
        return matrix_.sequences.at(sequence).shots.at(shot).departments.at(department);
    }

    std::vector<PlaylistItem> rows_;
    MatrixPlaylistHooks hooks_;
    VersionMatrix matrix_;
    // Each merge in a test raises the same counter, so the expected numbers are totals over all
    // Take calls so far.
    std::atomic<uint64_t> generation_{0};
};

TEST_F(Merge, SendingTheSameDepartmentTwiceChangesOnlyTheGeneration) {
    const json versions = json::array({{{"version", "v1"}, {"version_id", "a"}, {"path", "/m/a.mov"}},
                                       {{"version", "v2"}, {"version_id", "b"}, {"path", "/m/b.mov"}}});
    Take("SQ", "010", "anim", versions);
    Take("SQ", "010", "anim", versions);
    const auto& department = Department("SQ", "010", "anim");
    ASSERT_EQ(department.versions.size(), 2u);
    EXPECT_EQ(department.versions[0].name, "v1");
    EXPECT_EQ(department.versions[1].item.path, "/m/b.mov");
    EXPECT_EQ(rows_.size(), 2u);  // each path became one row, once
    EXPECT_EQ(generation_.load(), 4u);
}

TEST_F(Merge, AVersionMatchesByIdentifierThenByPathAndKeepsItsPlace) {
    Take("SQ", "010", "comp",
         json::array({{{"version_id", "a"}, {"path", "/m/a1.mov"}}, {{"version_id", "b"}, {"path", "/m/b.mov"}}}));
    // Identifier "a" finds the version at index 0 although the path differs, so the path is
    // replaced there and no third version appears.
    Take("SQ", "010", "comp", {{"version_id", "a"}, {"path", "/m/a2.mov"}});  // same id, new path
    Take("SQ", "010", "comp", {{"path", "/m/b.mov"}, {"version", "v9"}});     // no id, same path
    const auto& versions = Department("SQ", "010", "comp").versions;
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].item.path, "/m/a2.mov");
    // The record matched by path had no identifier, and the stored "b" was emptied. A match takes
    // over what the record says, including what it leaves out.
    EXPECT_EQ(versions[1].version_id, "");
    EXPECT_EQ(versions[1].name, "v9");
}

TEST_F(Merge, TheLastActiveRecordWinsAndStaysWithoutOne) {
    json versions = json::array();
    // Records 1 and 3 are both marked active. They are taken in order, so 3 has the last word.
    for (int i = 0; i < 4; ++i)
        versions.push_back(
            {{"version_id", std::to_string(i)}, {"path", "/m/" + std::to_string(i)}, {"active", i == 1 || i == 3}});
    Take("SQ", "010", "fx", versions);
    EXPECT_EQ(Department("SQ", "010", "fx").active_version, 3);
    // This record updates version 0 and says nothing about being active, so the choice stays at 3
    // instead of falling back to 0.
    Take("SQ", "010", "fx", {{"version_id", "0"}, {"path", "/m/0"}});
    EXPECT_EQ(Department("SQ", "010", "fx").active_version, 3);
}

TEST_F(Merge, RecordsAreReadLooselyAndDroppedWhenTheyCannotPlay) {
    Take("SQ", "010", "lgt",
         json::array({{{"version_id", "gone"}, {"available", false}},  // kept without a path
                      {{"version_id", "nopath"}},                      // available, no path: dropped
                      {{"version_id", "typed"}, {"path", 5}},          // a number reads as no path
                      7,                                               // not an object
                      {{"version_id", "refusedrow"}, {"path", "/m/refused.mov"}}}));
    const auto& versions = Department("SQ", "010", "lgt").versions;
    // Of five records only "gone" is left. Being unavailable excuses it from having a path, while
    // the refused one is dropped because no playlist row could be found for it.
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].version_id, "gone");
    EXPECT_FALSE(versions[0].available);
    // The record has no version text, so a name is filled in.
    EXPECT_EQ(versions[0].name, "v01");
    EXPECT_TRUE(rows_.empty());  // an unavailable version stays out of the playlist
    // Five records came in one call and the counter rose by 1, so it does not count records.
    EXPECT_EQ(generation_.load(), 1u);
}

TEST_F(Merge, RecordPathsFindRowsByTheCaseKeepingKey) {
    rows_.push_back(PlaylistItemForPath("/m/slash.mov"));
    rows_.push_back(PlaylistItemForPath("/m/take\\1.mov"));
    Take("SQ", "010", "anim", {{"path", "/m/slash.mov"}});
    Take("SQ", "020", "anim", {{"path", "/m/take\\1.mov"}});  // "\\" is a byte of the name
    Take("SQ", "030", "anim", {{"path", "/m/Slash.mov"}});    // another file
    // The first two paths found their rows. /m/Slash.mov differs in one capital, so it became the
    // third row.
    ASSERT_EQ(rows_.size(), 3u);
    EXPECT_EQ(rows_[2].path, "/m/Slash.mov");
    EXPECT_EQ(Department("SQ", "010", "anim").versions[0].item.path, "/m/slash.mov");
    EXPECT_EQ(Department("SQ", "020", "anim").versions[0].item.path, "/m/take\\1.mov");
}

TEST_F(Merge, TrackingGoesToARowThatHasNone) {
    rows_.push_back(PlaylistItemForPath("/m/a.mov"));
    rows_[0].x_tracking.Edit().shot_id = "kept";
    // Row 0 already has a shot_id, so "new" is not written over "kept". /m/b.mov becomes a fresh
    // row without tracking and takes "b".
    Take("SQ", "010", "anim",
         json::array({{{"path", "/m/a.mov"}, {"x_tracking", {{"shot_id", "new"}}}},
                      {{"path", "/m/b.mov"}, {"x_tracking", {{"shot_id", "b"}}}}}));
    EXPECT_EQ(rows_[0].x_tracking->shot_id, "kept");
    EXPECT_EQ(rows_[1].x_tracking->shot_id, "b");
    // The tracking has to reach the item held in the matrix as well as the playlist row.
    EXPECT_EQ(Department("SQ", "010", "anim").versions[1].item.x_tracking().shot_id, "b");
}

TEST_F(Merge, APathClaimedElsewhereLeavesItsOldPlaceAndEmptiedNodesGo) {
    Take("A", "010", "anim", {{"version_id", "x"}, {"path", "/m/x.mov"}});
    Take("A", "020", "anim", {{"version_id", "y"}, {"path", "/m/y.mov"}});
    matrix_.sequences["A"].shots["030"].id = "empty-before";
    // The identifier changes from x to x2, so it is the path alone that ties the two places
    // together. Taking it away empties the department of shot 010, and the shot goes with it.
    Take("B", "020", "comp", {{"version_id", "x2"}, {"path", "/m/x.mov"}});
    EXPECT_FALSE(matrix_.sequences.at("A").shots.contains("010"));
    EXPECT_TRUE(matrix_.sequences.at("A").shots.contains("020"));
    EXPECT_TRUE(matrix_.sequences.at("A").shots.contains("030"));
    Take("C", "001", "comp", {{"path", "/m/y.mov"}});
    // Shot 020 lost its only version to C and is removed. Only nodes emptied by the claim itself
    // are cleared away.
    EXPECT_EQ(matrix_.sequences.at("A").shots.size(), 1u);  // 030 was empty before and stays
    EXPECT_EQ(Department("C", "001", "comp").versions.size(), 1u);
}

TEST(VersionMatrixLookup, FindsTheFirstVersionInByteOrder) {
    VersionMatrix matrix;
    // "b" is added first, but "B" is byte 0x42 and "b" is 0x62, so the map visits "B" first and
    // its version is the one found.
    matrix.sequences["b"].shots["1"].departments["d"].versions.push_back({"id", "later", {}, true});
    matrix.sequences["B"].shots["1"].departments["d"].versions.push_back({"id", "first", {}, true});
    VersionMatrixPlace place;
    const MatchedShot* found = FindInVersionMatrix(matrix, "id", &place);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "first");
    EXPECT_EQ(place.sequence, "B");
    // Versions without an identifier are allowed in the matrix, so an empty search must find
    // nothing rather than the first of those.
    EXPECT_EQ(FindInVersionMatrix(matrix, ""), nullptr);
}

TEST(PendingMediaRequestsTest, PruneDropsIdentifiersTheMatrixNoLongerHolds) {
    VersionMatrix matrix;
    matrix.sequences["S"].shots["1"].departments["d"].versions.push_back({"kept", "v1", {}, false});
    PendingMediaRequests pending;
    EXPECT_TRUE(RecordMediaRequest(pending, "kept", 0, 1.0, ""));
    EXPECT_TRUE(RecordMediaRequest(pending, "gone", 1, 2.0, ""));
    // A repeated identifier is refused, and it does not count as a change: two requests were
    // recorded, so changes is 2.
    EXPECT_FALSE(RecordMediaRequest(pending, "gone", 1, 3.0, "again"));
    EXPECT_EQ(pending.changes, 2);
    // Dropping "gone" raises changes from 2 to 3. The second prune finds nothing to drop and
    // leaves it at 3, so the count moves only when the content does.
    pending.PruneMissing(matrix);
    EXPECT_TRUE(pending.Contains("kept"));
    EXPECT_FALSE(pending.Contains("gone"));
    EXPECT_EQ(pending.changes, 3);
    pending.PruneMissing(matrix);
    EXPECT_EQ(pending.changes, 3);
}

TEST(VersionMatrixJsonTest, WritesTheTreeWithSortedKeys) {
    VersionMatrix matrix;
    auto& department = matrix.sequences["SQ"].shots["010"].departments["anim"];
    department.id = "dep";
    // The department has a single version, so index 7 points past it. The writer neither checks
    // nor clamps the value.
    department.active_version = 7;  // written as stored
    MatchedShot version{"v-id", "v003", PlaylistItemForPath("/m/a.mov"), true};
    version.item.status = kStatusApproved;
    department.versions.push_back(version);
    matrix.sequences["SQ"].id = "seq";
    PendingMediaRequests pending;
    // The request is matched to the version by identifier and turns "requested" to true in the
    // output.
    RecordMediaRequest(pending, "v-id", 0, 0.0, "");
    // nlohmann keeps object keys sorted by default, so the dump can be compared as text. The shot
    // has no id and is still written with an empty one.
    EXPECT_EQ(VersionMatrixSequencesJson(matrix, pending).dump(),
              R"({"SQ":{"id":"seq","shots":{"010":{"departments":{"anim":{"active_version":7,"id":"dep",)"
              R"("versions":[{"available":true,"id":"v-id","name":"v003","path":"/m/a.mov","requested":true,)"
              R"("status":1}]}},"id":""}}}})");
}

}  // namespace
