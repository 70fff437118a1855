// Taken-in pictures attached to their rows, and the thread's thumbnail jobs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "review/note_attachment_store.h"
#include "review/notes/note_pictures_on_rows.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Stands for a finished add job. The digest is one digit repeated 64 times, so the same digit
// means the same picture and another digit a new one. The refusal stays at its default, which
// callers can overwrite to play a failed add.
NoteSendJobResult Added(int32_t row, const std::string& path, char digit) {
    NoteSendJobResult result;
    result.kind = kNoteSendAddFile;
    result.row = row;
    result.row_path = path;
    result.added.attachment.sha256 = std::string(64, digit);
    return result;
}

TEST(NotePicturesOnRows, AttachOnceUpToEightAndFollowTheirShot) {
    PlaylistManager playlist;
    playlist.AppendRowAsIs(PlaylistItemForPath("/s/a.mov"));
    playlist.AppendRowAsIs(PlaylistItemForPath("/s/b.mov"));
    NotePictures pictures([](uint32_t) {});

    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/a.mov", '0')), AttachmentRefusal::kNone);
    // The same digest on the same row is a duplicate, whatever file it came from.
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/a.mov", '0')), AttachmentRefusal::kAlreadyThere);
    // The refusal is kept for the row, so its text can be asked for after the result has been
    // applied.
    EXPECT_EQ(pictures.RowImageRefusalText(playlist, 0), "This image is already on this note.");
    // The row moved: the picture finds its shot by path.
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/b.mov", '1')), AttachmentRefusal::kNone);
    // The result said row 0, but its path belongs to row 1. The path wins, so a picture that
    // finishes late doesn't land on whichever shot has taken the old place.
    EXPECT_EQ(playlist.at(1).attachments.size(), 1u);
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/gone.mov", '2')), AttachmentRefusal::kNoShot);
    ASSERT_TRUE(pictures.Last().has_value());
    // With no row to hold the refusal, the last result reports row -1.
    EXPECT_EQ(pictures.Last()->row, -1);
    // Row 0 already holds '0', and '3' to '9' add seven more, which makes exactly eight.
    for (char digit = '3'; digit <= '9'; ++digit)
        pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/a.mov", digit));
    EXPECT_EQ(playlist.at(0).attachments.size(), 8u);
    // 'f' is a digest the row doesn't hold, so the refusal comes from the count and not from the
    // duplicate check.
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "/s/a.mov", 'f')), AttachmentRefusal::kTooMany)
        << "a ninth picture is refused";
    EXPECT_EQ(playlist.at(0).attachments.size(), 8u);
    // A refusal made while taking the picture in passes through unchanged: nothing is attached,
    // and row 1 keeps the reason for its text.
    NoteSendJobResult refused = Added(1, "/s/b.mov", 'a');
    refused.added.refusal = AttachmentRefusal::kUnsupportedType;
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, refused), AttachmentRefusal::kUnsupportedType);
    EXPECT_EQ(pictures.RowImageRefusalText(playlist, 1), "Only PNG, JPEG, WebP, EXR and TIFF images can be attached.");

    // Taking a picture off the note forgets the row's refusal too.
    EXPECT_TRUE(pictures.RemovePicture(playlist, 1, 0));
    EXPECT_TRUE(playlist.at(1).attachments.empty());
    EXPECT_EQ(pictures.RowImageRefusalText(playlist, 1), "");
    EXPECT_FALSE(pictures.RemovePicture(playlist, 1, 0));
    // Row 0 exists, yet the row number alone is not accepted as a substitute for the path.
    EXPECT_EQ(pictures.ApplyNoteImageAddResult(playlist, Added(0, "", '0')), AttachmentRefusal::kNoShot)
        << "an empty row key finds no shot";
}

// The state scripts watch: each picture's thumbnail, asked once per store
// generation, and a guest's picture still on the relay.
TEST(NotePicturesOnRows, TheStateShowsEachThumbnailsTileAndAsksAgainOnlyForNewFiles) {
    PlaylistManager playlist;
    PlaylistItem item = PlaylistItemForPath("/s/a.mov");
    for (char digit : {'a', 'b', 'c'}) {
        NoteAttachment picture;
        picture.sha256 = std::string(64, digit);
        picture.content_type = "image/png";
        picture.bytes = 100;
        item.attachments.push_back(picture);
    }
    GuestNote guest;
    guest.note_id = "n1";
    NoteAttachment on_relay;
    // A guest's picture that has not been downloaded carries this word where a digest would be;
    // the relay id is what tells it apart.
    on_relay.sha256 = "pending";
    on_relay.relay_id = "att-" + std::string(32, '0');
    guest.attachments.push_back(on_relay);
    item.guest_notes.push_back(guest);
    playlist.AppendRowAsIs(item);
    NotePictures pictures([](uint32_t) {});
    // Joins the tile names of row 0 in picture order, each followed by a space, so three states
    // can be compared as one string.
    const auto tiles = [&] {
        std::string shown;
        const nlohmann::json state = pictures.StateJson(playlist);
        for (const auto& picture : state["rows"][0]["attachments"]) shown += picture["tile"].get<std::string>() + " ";
        return shown;
    };
    EXPECT_EQ(tiles(), "not_drawn not_drawn not_drawn ");
    // The last argument is the store generation, 5 here. The first request returns 0 because there
    // is no texture yet, and moves the tile from not_drawn to loading.
    for (const NoteAttachment& picture : item.attachments) EXPECT_EQ(pictures.ThumbnailOf(picture, 1, 5), 0u);
    EXPECT_EQ(tiles(), "loading loading loading ");
    // Builds a finished thumbnail job. The two flags give the three outcomes: found with pixels is
    // ready, not found is missing, and found without pixels is unreadable.
    const auto done = [](const NoteAttachment& picture, bool found, bool with_pixels) {
        NoteSendJobResult result;
        result.attachment = picture;
        result.found = found;
        // The comma keeps both assignments under the if, so a result without pixels also keeps its
        // default size. Four bytes of 255 are one opaque white RGBA pixel.
        if (with_pixels) result.pixels.assign(4, 255), result.width = result.height = 1;
        return result;
    };
    // Takes the place of the texture upload; 7 is an arbitrary non-zero handle that ThumbnailOf
    // must give back later.
    const auto upload = [](const NoteSendJobResult&) { return 7u; };
    pictures.ApplyThumbnail(done(item.attachments[0], true, true), upload);
    pictures.ApplyThumbnail(done(item.attachments[1], false, false), upload);
    pictures.ApplyThumbnail(done(item.attachments[2], true, false), upload);
    EXPECT_EQ(tiles(), "ready missing unreadable ");
    EXPECT_EQ(pictures.ThumbnailOf(item.attachments[0], 2, 5), 7u);
    // The generation is still 5, so the picture known to be missing gives 0 without going back to
    // loading.
    EXPECT_EQ(pictures.ThumbnailOf(item.attachments[1], 2, 5), 0u);
    EXPECT_EQ(tiles(), "ready missing unreadable ")
        << "a missing picture is not asked for again in the same generation";
    // Generation 6 means the store has gained files, so the missing picture is worth another try.
    // The third tile stays unreadable, as this line asks for the second picture alone.
    pictures.ThumbnailOf(item.attachments[1], 3, 6);
    EXPECT_EQ(tiles(), "ready loading unreadable ") << "new files in the store: asked again";

    const nlohmann::json state = pictures.StateJson(playlist);
    // One upload was made, for the first picture; the missing and the unreadable one hold no
    // texture.
    EXPECT_EQ(state["textures"], 1);
    ASSERT_EQ(state["rows"][0]["guest_images"].size(), 1u);
    EXPECT_EQ(state["rows"][0]["guest_images"][0]["tile"], "downloading");
    EXPECT_EQ(state["rows"][0]["guest_images"][0]["relay_id"], on_relay.relay_id);
    EXPECT_EQ(state["rows"][0]["attachments"][0]["content_type"], "image/png");
}

// Only rows holding a picture are listed, each under its own index, even when
// its only picture is a guest's.
TEST(NotePicturesOnRows, TheStateListsOnlyRowsWithPicturesUnderTheirOwnIndex) {
    PlaylistManager playlist;
    PlaylistItem guest_only = PlaylistItemForPath("/s/b.mov");
    GuestNote words_only;
    // A guest note with words and no picture comes first, so the search has to go on past it to
    // the next note of the same row.
    words_only.note_id = "n0";
    guest_only.guest_notes.push_back(words_only);
    GuestNote guest;
    guest.note_id = "n1";
    NoteAttachment on_relay;
    on_relay.sha256 = "pending";
    guest.attachments.push_back(on_relay);
    guest_only.guest_notes.push_back(guest);
    PlaylistItem own = PlaylistItemForPath("/s/d.mov");
    NoteAttachment picture;
    picture.sha256 = std::string(64, 'd');
    own.attachments.push_back(picture);
    // The playlist becomes a, b, c, d. Rows 1 and 3 hold pictures, so the two listed entries must
    // carry 1 and 3 and not their places 0 and 1 in the list.
    playlist.AppendRowAsIs(PlaylistItemForPath("/s/a.mov"));
    playlist.AppendRowAsIs(guest_only);
    playlist.AppendRowAsIs(PlaylistItemForPath("/s/c.mov"));
    playlist.AppendRowAsIs(own);
    NotePictures pictures([](uint32_t) {});
    const nlohmann::json rows = pictures.StateJson(playlist)["rows"];
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0]["row"], 1);
    // The row is listed for its guest picture alone; its own attachments are still present in the
    // answer, as an empty list.
    EXPECT_TRUE(rows[0]["attachments"].empty());
    EXPECT_EQ(rows[0]["guest_images"].size(), 1u);
    EXPECT_EQ(rows[1]["row"], 3);
    EXPECT_EQ(rows[1]["attachments"].size(), 1u);
}

// The report keeps which rows hold pictures between answers; every way a
// row's pictures are written must show in the next answer, as a report
// that never kept anything sees it.
TEST(NotePicturesOnRows, TheKeptPictureRowsFollowEveryWriteOfARowsPictures) {
    PlaylistManager playlist;
    for (const char* name : {"/k/a.mov", "/k/b.mov", "/k/c.mov", "/k/d.mov"})
        playlist.AppendRowAsIs(PlaylistItemForPath(name));
    NoteAttachment picture;
    picture.sha256 = std::string(64, 'f');
    GuestNote guest;
    guest.note_id = "g1";
    // This report lives through all the writes, so what it keeps can go stale. A fresh one is made
    // after each write to compare with.
    NotePictures kept([](uint32_t) {});
    struct Write {
        const char* what;
        std::function<void()> make;
    };
    // The writes run in order and build on one another. The picture put on row 1 is swapped to row
    // 0 and then taken off there, while rows 2 and 3 keep theirs and row 4 is appended with one.
    const Write writes[] = {
        {"an attachment added", [&] { playlist.at(1).attachments.push_back(picture); }},
        {"a guest note without a picture", [&] { playlist.at(2).guest_notes.push_back(guest); }},
        {"that guest note's picture", [&] { playlist.at(2).guest_notes.back().attachments.push_back(picture); }},
        {"a whole row written over",
         [&] {
             PlaylistItem row = PlaylistItemForPath("/k/e.mov");
             // The vector is replaced as a whole and the row is then assigned as a whole, so no
             // push_back on the playlist's own row gives the change away.
             row.attachments = std::vector<NoteAttachment>{picture};
             playlist.at(3) = row;
         }},
        {"two rows swapped", [&] { std::swap(playlist.at(0), playlist.at(1)); }},
        {"an attachment taken off", [&] { playlist.at(0).attachments.clear(); }},
        {"a row appended with a picture",
         [&] {
             PlaylistItem row = PlaylistItemForPath("/k/f.mov");
             row.attachments.push_back(picture);
             playlist.AppendRowAsIs(row);
         }},
    };
    // Asking once before the first write gives the report something to keep; otherwise the first
    // comparison would start from nothing on both sides.
    EXPECT_TRUE(kept.StateJson(playlist)["rows"].empty());
    for (const Write& write : writes) {
        write.make();
        const NotePictures fresh([](uint32_t) {});
        EXPECT_EQ(kept.StateJson(playlist)["rows"], fresh.StateJson(playlist)["rows"]) << write.what;
    }
    // Rows 2, 3 and 4 are left with pictures.
    EXPECT_EQ(kept.StateJson(playlist)["rows"].size(), 3u);
}

TEST(NoteImagesThread, DecodesAStoredPictureToAThumbnailAndMissesAnUnknownOne) {
    testsupport::TempDir dir;
    // The store takes its folder once: this suite runs in its own process.
    testsupport::ScopedEnv appdata("APPDATA", dir.Path().string());
    // Checked before anything is added: if the shared store had already settled on another folder,
    // the test stops here instead of writing pictures there.
    ASSERT_EQ(TheNoteAttachmentStore().Folder(), (dir / "DovraneReview" / "note_attachments").string());
    const std::filesystem::path png = dir / "wide.png";
    // A flat 640x160 image in three channels, written as 8-bit. Its colour of 1, 0.5, 0 gives a
    // different expected value for each channel.
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "640x160", "3", "--fill:color=1,0.5,0", "640x160", "-d",
                                       "uint8", "-o", png.string()}),
              0);
    const NoteImageUpload upload = TheNoteAttachmentStore().AddImageFile(png.string());
    ASSERT_EQ(upload.refusal, AttachmentRefusal::kNone);
    // The kind is left at its default, which asks for a thumbnail, and the job runs directly on
    // the test's own thread.
    NoteSendJob job;
    job.attachment = upload.attachment;
    const NoteSendJobResult result = RunNoteSendJob(job);
    EXPECT_TRUE(result.found);
    // Both sides are halved, 640x160 to 320x80, so the 4:1 shape is kept.
    EXPECT_EQ(result.width, 320);
    EXPECT_EQ(result.height, 80);
    // Must be an ASSERT, since the lines below index into the buffer. Four bytes per pixel are
    // expected although the source has three channels.
    ASSERT_EQ(result.pixels.size(), 320u * 80 * 4);
    EXPECT_EQ(result.pixels[0], 255);
    // 0.5 of 255 is 127.5, so the tolerance allows for rounding on the way through the file and
    // the scaling.
    EXPECT_NEAR(result.pixels[1], 128, 2);
    EXPECT_EQ(result.pixels[3], 255) << "opaque without an alpha channel";

    // The digest alone is changed; type and size still describe a real picture, so the miss is a
    // miss by digest.
    job.attachment.sha256 = std::string(64, 'e');
    const NoteSendJobResult missing = RunNoteSendJob(job);
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.pixels.empty());
}

}  // namespace
