/*
 * Checks how images attached to playlist notes get their file names on saving and are looked up
 * again on loading. Saving writes into each attachment record a path made of a folder named after
 * the playlist file, the image's hash and an extension chosen by content type. Loading turns such
 * records back into candidate paths and drops those that would lead out of the playlist's folder.
 * A separate table of known paths per hash is held to fixed limits. The tests use only strings and
 * JSON, so no image file has to exist.
 */
#include "playlist/note_images.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Sixty-four lower-case hex digits, the form of a SHA-256 that the table of known paths accepts as
// a key.
const std::string kShaA(64, 'a');
const std::string kShaB(64, 'b');

// Without a path the "file" key is left out altogether, not set to an empty string.
json Attachment(const std::string& sha, const std::string& type, const std::string& file = {}) {
    json a = {{"sha256", sha}, {"content_type", type}, {"bytes", 10}, {"width", 4}, {"height", 4}, {"name", "n"}};
    if (!file.empty()) a["file"] = file;
    return a;
}

TEST(NoteImageNamesTest, FolderFileNameAndSafeNames) {
    // Only the last extension is cut, so day1.v2.qjl keeps its .v2, and a leading dot does not
    // start an extension. A path that ends in a slash has no name and falls back to "playlist".
    EXPECT_EQ(AttachmentsFolderBeside("/rev/day1.qjl"), "day1_attachments");
    EXPECT_EQ(AttachmentsFolderBeside("D:\\rev\\day1.v2.qjl"), "day1.v2_attachments");
    EXPECT_EQ(AttachmentsFolderBeside("/rev/.hidden"), ".hidden_attachments");
    EXPECT_EQ(AttachmentsFolderBeside("/rev/"), "playlist_attachments");

    EXPECT_EQ(NoteImageFileName("x", "image/jpeg"), "x.jpg");
    EXPECT_EQ(NoteImageFileName("x", "image/tiff"), "x.tif");
    // An unknown content type gives the bare name, and the match is case-sensitive, so IMAGE/PNG
    // counts as unknown.
    EXPECT_EQ(NoteImageFileName("x", "image/gif"), "x");
    EXPECT_EQ(NoteImageFileName("x", "IMAGE/PNG"), "x");

    for (const char* safe : {"a.png", "day1_attachments/a.png", "d\\a.png", "a..b/c", "..."})
        EXPECT_TRUE(IsSafeAttachmentFile(safe)) << safe;
    // What is refused is a path part that is exactly two dots, with either slash, besides absolute
    // and drive paths. Nothing is resolved first: a/../b would stay inside the folder and is
    // refused all the same, while a..b/c passes above.
    for (const char* unsafe : {"", "/etc/passwd", "\\x", "C:x", "../a.png", "d/../../a", "d\\..\\a", "d/..", "a/../b"})
        EXPECT_FALSE(IsSafeAttachmentFile(unsafe)) << unsafe;
    EXPECT_FALSE(IsSafeAttachmentFile(std::string(513, 'a')));
    EXPECT_TRUE(IsSafeAttachmentFile(std::string(512, 'a')));
}

TEST(NoteImageFilesTest, SavingNamesEveryAttachmentOfRowsKeptNotesAndGuestNotes) {
    // Numbers and a string stand where objects are expected; saving must step over them and leave
    // them as they are.
    json document = {
        {"playlist",
         json::array({{{"attachments", json::array({Attachment(kShaA, "image/png", "old/name.png"),
                                                    Attachment(kShaB, "image/gif"), json{{"sha256", kShaA}}, 5})}},
                      7})},
        {"clip_annotations",
         json::array({{{"guest_notes", json::array({{{"attachments", json::array({Attachment(kShaB, "image/x-exr")})}},
                                                    "not an object"})}}})},
    };
    SetAttachmentFiles(document, "D:/rev/day1.qjl");

    const json& row = document["playlist"][0]["attachments"];
    // The earlier "old/name.png" is overwritten: the name comes from hash and type alone.
    EXPECT_EQ(row[0]["file"], "day1_attachments/" + kShaA + ".png");
    EXPECT_EQ(row[1]["file"], "day1_attachments/" + kShaB);
    EXPECT_FALSE(row[2].contains("file"));  // no content_type
    EXPECT_EQ(row[3], 5);
    EXPECT_EQ(document["playlist"][1], 7);
    EXPECT_EQ(document["clip_annotations"][0]["guest_notes"][0]["attachments"][0]["file"],
              "day1_attachments/" + kShaB + ".exr");
}

TEST(NoteImageFilesTest, LoadingListsCandidatesAndRefusesEscapes) {
    const json document = {
        {"playlist",
         json::array({
             {{"attachments", json::array({Attachment(kShaA, "image/png", "day1_attachments/" + kShaA + ".png")})}},
             {{"attachments", json::array({Attachment(kShaA, "image/png", "elsewhere/a.png"),
                                           Attachment(kShaB, "image/jpeg", "../../etc/b.jpg")})}},
         })},
        {"clip_annotations",
         json::array({{{"attachments", json::array({Attachment(std::string(64, 'c'), "image/png", "/abs/c.png"),
                                                    Attachment(std::string(64, 'd'), "image/png", "sub\\d.png")})}}})},
    };
    // Five records give two images: the second one for kShaA joins the first, and two are refused
    // for their paths. The image of d's therefore comes second, in document order.
    const auto images = CollectNoteImageFiles(document, "/rev/day1.qjl");
    // A record whose file climbs out or is absolute is not read at all.
    ASSERT_EQ(images.size(), 2u);

    // The same image twice keeps the candidates of its first appearance, and
    // a "file" equal to the folder copy is listed once.
    EXPECT_EQ(images[0].sha256, kShaA);
    EXPECT_EQ(images[0].paths, std::vector<std::string>{"/rev/day1_attachments/" + kShaA + ".png"});
    // A Windows-style name is joined with "/" only.
    EXPECT_EQ(images[1].sha256, std::string(64, 'd'));
    EXPECT_EQ(images[1].paths.front(), "/rev/sub/d.png");

    // With no playlist path there is no folder to start from, so the image is still listed but has
    // no candidates.
    EXPECT_TRUE(CollectNoteImageFiles(document, "").front().paths.empty());
}

TEST(NoteImageFilesTest, KnownPathsAreBounded) {
    KnownNoteImagePaths known;
    AddKnownNoteImagePaths(known, std::string(64, 'A'), {"/x"});  // capital letters
    AddKnownNoteImagePaths(known, "abc", {"/x"});
    EXPECT_TRUE(known.images.empty());
    EXPECT_EQ(known.change_count, 0u);

    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) paths.push_back("/p" + std::to_string(i));
    AddKnownNoteImagePaths(known, kShaA, {"/p0", "/p0"});
    // /p0 is known already, so /p1 to /p7 fill the eight places and /p8 and /p9 are dropped. The
    // change count rises by one per call that adds something, not per path.
    AddKnownNoteImagePaths(known, kShaA, paths);
    EXPECT_EQ(known.images[kShaA].size(), kMaxKnownPathsPerImage);
    EXPECT_EQ(known.images[kShaA].back(), "/p7");
    EXPECT_EQ(known.change_count, 2u);
    AddKnownNoteImagePaths(known, kShaA, paths);  // nothing new
    EXPECT_EQ(known.change_count, 2u);

    const std::string sha_c(64, 'c');
    AddKnownNoteImagePaths(known, sha_c, {"/c0"});
    // Fills the table directly up to its limit. The padded hex numbers are distinct and cannot
    // equal the three hashes already used.
    for (size_t i = known.images.size(); i < kMaxKnownNoteImages; ++i) {
        char sha[65];
        std::snprintf(sha, sizeof sha, "%064zx", i + 0x100);
        known.images[sha];
    }
    AddKnownNoteImagePaths(known, kShaB, {"/b"});
    // Looked up with count, because operator[] would itself insert the missing key.
    EXPECT_FALSE(known.images.count(kShaB));
    AddKnownNoteImagePaths(known, sha_c, {"/c1"});  // a known image still learns
    EXPECT_EQ(known.images[sha_c], (std::vector<std::string>{"/c0", "/c1"}));
}

}  // namespace
