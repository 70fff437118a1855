// Notes kept for clips that left the playlist, as the Review Notes view lists
// them: their names and lines, which entries are listed, and the fold; and
// the view's other requests: guest pictures, the scrubbing header picture,
// earlier-note pictures and the export button.
#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <imgui.h>

#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "review/notes/earlier_full_picture.h"
#include "review/notes/notes_view.h"
#include "review/notes/off_playlist_notes.h"
#include "tests/ui/headless_frame.h"

namespace off_playlist_notes_test {

// Each row below feeds a stored name and a path, and the stored name wins whenever it is not
// empty. Otherwise the file name is taken from the path, with one exception for names that are a
// bare digest.
TEST(OffPlaylistTexts, NamesLinesAndFold) {
    const std::string digest(64, 'a');
    struct NameCase {
        std::string name, path, expected;
    };
    // A stem of exactly 64 characters counts as a digest, and the parent folder goes in brackets
    // when the path has one. With one character cut off, the 63 left are an ordinary name and come
    // back whole with the extension. The last row holds backslashes, so both separators must split
    // a path.
    for (const NameCase& c :
         std::vector<NameCase>{{"SH010", "/shots/sh010.mov", "SH010"},
                               {"", "/shots/sh020.mov", "sh020.mov"},
                               {"", "/cache/shot42/" + digest + ".mp4", "Downloaded preview (shot42)"},
                               {"", digest + ".mp4", "Downloaded preview"},
                               {"", "/cache/shot42/" + digest.substr(1) + ".mp4", digest.substr(1) + ".mp4"},
                               {"", "C:\\cache\\shot7\\" + digest + ".mp4", "Downloaded preview (shot7)"}})
        EXPECT_EQ(KeptNotesDisplayName(c.name, c.path), c.expected) << c.path;

    // The numbers passed in are printed as they are, so the caller must already have turned clip
    // frames into shown numbers. Commas separate all but the last two, which are joined by "and".
    EXPECT_EQ(OffPlaylistLine("sh020.mov", true, {1001, 1008, 1013}),
              "Not in the playlist: sh020.mov (track B) \u00b7 drawings at 1001, 1008 and 1013");
    EXPECT_EQ(OffPlaylistLine("a.mov", false, {1001, 1008}),
              "Not in the playlist: a.mov \u00b7 drawings at 1001 and 1008");
    // One frame takes the singular "drawing", and an empty list drops the dot and everything after
    // it.
    EXPECT_EQ(OffPlaylistLine("a.mov", false, {1001}), "Not in the playlist: a.mov \u00b7 drawing at 1001");
    EXPECT_EQ(OffPlaylistLine("a.mov", false, {}), "Not in the playlist: a.mov");
    EXPECT_EQ(OffPlaylistFoldText(1), "Notes of 1 shot not in this playlist");
    EXPECT_EQ(OffPlaylistFoldText(3), "Notes of 3 shots not in this playlist");
}

// A single one-point stroke is enough for a frame to count as drawn, unlike the FrameAnnotations{}
// used further down, which has no strokes.
FrameAnnotations Drawn() {
    FrameAnnotations frame;
    Stroke stroke;
    stroke.points = {{0.1f, 0.1f, 1.0f}};
    frame.strokes.push_back(stroke);
    return frame;
}

// The playlist gets no rows, so all three kept notes belong to clips outside it. What decides the
// listing is then only whether an entry has real text or at least one stroke.
TEST(OffPlaylistEntries, OnlyTextOrDrawingsAreListedNumberedAsTheClipNumbersItsFrames) {
    PlaylistManager playlist;
    KeptNotes movie;
    movie.path = "/shots/sh020_1001.mov";  // a movie takes no number from its name
    movie.drawings[0] = Drawn();
    movie.drawings[7] = Drawn();
    movie.drawings[3] = FrameAnnotations{};  // an emptied frame is no drawing
    KeptNotes sequence;
    sequence.path = "/shots/plate.0101.exr";
    sequence.text = "  keep the grain ";
    sequence.drawings[2] = Drawn();
    KeptNotes pictures_only;
    pictures_only.path = "/shots/ref.mov";
    // Blanks alone count as no text, so this entry has nothing but its picture and must drop out
    // of both the list and the counts.
    pictures_only.text = "   ";
    pictures_only.attachments.push_back(NoteAttachment{std::string(64, 'b'), "a.png", "image/png", 10, 4, 4});
    // Entries are filed under MediaKeyOf of their path rather than the path itself, so a note
    // stored under another key would not belong to its clip.
    playlist.kept_notes[MediaKeyOf(movie.path)] = movie;
    playlist.kept_notes[MediaKeyOf(sequence.path)] = sequence;
    playlist.kept_notes[MediaKeyOf(pictures_only.path)] = pictures_only;

    NotesCounts counts;
    // The movie's path is passed as the clip on track B, and 1001 is the number given to a movie's
    // first frame.
    const std::vector<OffPlaylistNotes> entries = BuildOffPlaylistNotes(playlist, movie.path, 1001, &counts);
    ASSERT_EQ(entries.size(), 2u) << "pictures alone are not listed";
    // The plate comes before the track B clip here, so the builder does not move that clip to the
    // front. Putting it first is left to the view, which the drawing test below checks.
    const OffPlaylistNotes& plate = entries[0];
    const OffPlaylistNotes& shot = entries[1];
    EXPECT_EQ(plate.name, "plate.0101.exr");
    EXPECT_FALSE(plate.on_track_b);
    EXPECT_EQ(plate.text, "  keep the grain ");
    // Each pair holds the clip's own frame and its shown number. The sequence starts at the 0101
    // in its file name, so frame 2 shows as 101 + 2 = 103 and the 1001 passed in is not used.
    EXPECT_EQ(plate.frames, (std::vector<std::pair<int32_t, int32_t>>{{2, 103}}));
    EXPECT_TRUE(shot.on_track_b);
    EXPECT_TRUE(shot.text.empty());
    // The movie counts from 1001, so frame 7 shows as 1001 + 7 = 1008. Frame 3 is missing because
    // its entry in the map has no strokes.
    EXPECT_EQ(shot.frames, (std::vector<std::pair<int32_t, int32_t>>{{0, 1001}, {7, 1008}}));
    // One entry has text, and the drawn frames add up to 2 from the movie and 1 from the sequence.
    EXPECT_EQ(counts, (NotesCounts{1, 3}));
}

// Draws the notes view in headless frames and hands back the state each frame reports. A test
// changes view_ or hooks_ between frames, and the next Draw picks the change up.
class OffPlaylistDrawn : public ::testing::Test {
protected:
    // The default mouse position lies outside the window, so a plain Draw hovers nothing.
    NotesViewState Draw(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        NotesViewState out;
        frames_.Step(mouse, down, [&] { out = DrawNotesView(view_, hooks_); });
        return out;
    }
    // Moves to the middle of the rectangle, presses, then releases, one frame each, because ImGui
    // needs to see the item hovered before the press and its buttons answer on release. Only the
    // release frame's state is returned, so anything reported in the first two frames is lost.
    NotesViewState Click(const ItemRect& rect) {
        const ImVec2 at((rect.min_x + rect.max_x) / 2, (rect.min_y + rect.max_y) / 2);
        Draw(at, false);
        Draw(at, true);
        return Draw(at, false);
    }
    // The name is the key plus ".mov", so key "/b" reads "/b.mov" in the lines. The one drawing is
    // the clip's frame 4, shown as 1005.
    static OffPlaylistNotes Entry(const std::string& key, bool on_track_b) {
        return OffPlaylistNotes{key, key + ".mov", on_track_b, "note", {{4, 1005}}};
    }

    testsupport::HeadlessFrames frames_{ImVec2(700.0f, 900.0f)};
    NotesShotView view_;
    NotesViewHooks hooks_;
};

TEST_F(OffPlaylistDrawn, TheTrackBClipComesFirstTheOthersWaitUnderTheFold) {
    view_.off_playlist = {Entry("/a", false), Entry("/b", true), Entry("/c", false)};
    // ImGui places some content by sizes measured in the frame before, so a first frame is drawn
    // and the second one is read.
    Draw();
    NotesViewState out = Draw();
    EXPECT_EQ(out.off_lines,
              (std::vector<std::string>{"Not in the playlist: /b.mov (track B) \u00b7 drawing at 1005"}));
    ASSERT_TRUE(out.off_fold_drawn);
    EXPECT_EQ(out.off_fold_text, "Notes of 2 shots not in this playlist");
    EXPECT_FALSE(out.off_fold_open);

    // The card's text is 12 pixels at scale 1, whatever the window's font.
    const ItemRect link = out.off_link_rects.at(0).at(0);
    EXPECT_FLOAT_EQ(link.max_y - link.min_y, 12.0f);
    out = Click(out.off_link_rects.at(0).at(0));
    EXPECT_EQ(out.off_seek_key, "/b");
    // The seek carries the clip's own frame 4, not the 1005 printed on the link.
    EXPECT_EQ(out.off_seek_frame, 4);
    out = Click(out.off_fold_rect);
    EXPECT_TRUE(out.off_fold_toggled);
    // The click only reports the toggle. The view keeps no fold state of its own, so the caller
    // has to store it before the next frame shows the other lines.
    view_.off_fold_open = true;
    out = Draw();
    ASSERT_EQ(out.off_lines.size(), 3u);
    EXPECT_EQ(out.off_lines[1], "Not in the playlist: /a.mov \u00b7 drawing at 1005");
    // A clip not on track B cannot be shown there: its frame links do nothing.
    out = Click(out.off_link_rects.at(1).at(0));
    EXPECT_TRUE(out.off_seek_key.empty());
    // With the fold open the drawn order is /b, /a, /c, so position 2 is "/c". Deleting works for
    // clips that are not on track B, unlike seeking.
    out = Click(out.off_delete_rects.at(2));
    EXPECT_EQ(out.off_delete_key, "/c");
}

// The earlier notes' pictures the cards ask for, by path.
std::vector<std::string>& AskedEarlierPaths() {
    // The list is static and outlives a test, so a test that reads it has to clear it first.
    static std::vector<std::string> asked;
    return asked;
}

EarlierThumbView RecordedEarlierThumb(const std::string& path) {
    AskedEarlierPaths().push_back(path);
    // An empty view stands for a picture that is not there, which leaves the request itself as the
    // only thing recorded.
    return {};
}

TEST_F(OffPlaylistDrawn, CardsAskForGuestPicturesScrubbedFramesEarlierPicturesAndTheExport) {
    AskedEarlierPaths().clear();
    // The view's editors hold a pointer to this buffer, so it has to live through every frame
    // drawn below.
    NoteEditBuffer buffer;
    NotesShotCard card;
    card.row = 2;
    card.number = "03";
    card.frame_count = 100;
    // The 5 is the note's index in its row, while on this card the note sits at position 0. The
    // two differ so that the click below can tell which one is reported.
    card.guest_notes = {GuestNoteLine{5, "Ann", "darker", {NotePictureEntry{"", "ref.png", 40, 30, 0}}}};
    card.earlier_offered = card.earlier_shown = true;
    EarlierNotesViewInput::Card earlier;
    earlier.kind = "Note";
    earlier.pictures = {"/notes/a.png", "/notes/b.png"};
    earlier.picture_labels = {"", "frame 12"};
    card.earlier.cards = {earlier};
    card.earlier.thumbnail = RecordedEarlierThumb;
    view_.cards = {card};
    // Editors go with cards by position, one for each card.
    view_.editors = {{&buffer, nullptr}};
    std::vector<int32_t> asked;
    // The hook receives the card's row, 2, and not its position 0. Returning 0 means there is no
    // texture for the frame.
    hooks_.picture_of_frame = [&](int32_t row, int32_t frame) {
        EXPECT_EQ(row, 2);
        asked.push_back(frame);
        return 0u;
    };
    Draw();
    NotesViewState out = Draw();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 50) << "at rest the middle frame";
    ASSERT_GE(AskedEarlierPaths().size(), 2u);
    EXPECT_EQ(AskedEarlierPaths()[0], "/notes/a.png") << "each earlier picture through the stored function";
    EXPECT_EQ(AskedEarlierPaths()[1], "/notes/b.png");

    ASSERT_EQ(out.row_pictures.size(), 1u);
    EXPECT_FALSE(out.row_pictures[0].hovered);
    EXPECT_EQ(out.row_pictures[0].texture, 0u) << "the placeholder without a picture";

    // A quarter of the way across the picture shows frame 25 of 100.
    const ItemRect picture = out.row_pictures[0].rect;
    // The requests for frame 50 made at rest are dropped, so what follows can only come from the
    // scrubbing frames.
    asked.clear();
    Draw(ImVec2(picture.min_x + (picture.max_x - picture.min_x) * 0.25f, picture.min_y + 5));
    const NotesViewState scrubbed =
        Draw(ImVec2(picture.min_x + (picture.max_x - picture.min_x) * 0.25f, picture.min_y + 5));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 25);
    EXPECT_TRUE(scrubbed.row_pictures.at(0).hovered);
    EXPECT_EQ(scrubbed.row_pictures.at(0).frame, 25);
    // Leaving it shows the middle frame again.
    const NotesViewState left = Draw(ImVec2(picture.max_x + 200, picture.max_y + 200));
    EXPECT_FALSE(left.row_pictures.at(0).hovered);
    EXPECT_EQ(left.row_pictures.at(0).frame, 50);

    ASSERT_EQ(out.guest_image_rects.size(), 1u);
    ASSERT_EQ(out.guest_note_rects.size(), 1u);
    // The rectangle still comes from the resting frame before the scrubbing, which holds because
    // the layout has not changed since.
    out = Click(out.guest_image_rects[0]);
    EXPECT_EQ(out.picture_row, 2);
    EXPECT_EQ(out.picture_guest, 5) << "the row's own guest note index, not the card's";
    EXPECT_EQ(out.picture_open, 0);
    EXPECT_EQ(out.picture_remove, -1);

    out = Click(out.export_rect);
    EXPECT_TRUE(out.export_requested);
}

TEST_F(OffPlaylistDrawn, TheDecisionPopupOffersTheTrackersStatusesWhenItHasThem) {
    NoteEditBuffer buffer;
    NotesShotCard card;
    card.row = 4;
    card.number = "05";
    view_.cards = {card};
    view_.editors = {{&buffer, nullptr}};
    std::vector<int32_t> asked;
    // The hook draws its own items straight into the open popup and returns true to say that it
    // offered choices.
    hooks_.status_choices = [&](int32_t row) {
        asked.push_back(row);
        ImGui::Selectable("In Review");
        return true;
    };
    Draw();
    const NotesViewState out = Click(Draw().pill_rects.at(0));
    // The click's last frame opens the popup, and one more frame makes sure its contents are drawn
    // and the hook is called.
    Draw();
    ASSERT_FALSE(asked.empty()) << "the popup asks the tracker first";
    EXPECT_EQ(asked.back(), 4);
    // Opening the popup chooses nothing, so no row is reported as having a new status.
    EXPECT_EQ(out.status_row, -1);
}

TEST(EarlierFullPictureFit, NeverEnlargedCentredAndShrunkToTheArea) {
    // The picture fits, so it keeps its size and is centred: (1920 - 1000) / 2 = 460.
    const ItemRect own = FitEarlierFullPicture(0, 0, 1920, 1080, 13, 1000, 500, 1.0f);
    EXPECT_EQ(own.max_x - own.min_x, 1000);
    EXPECT_EQ(own.max_y - own.min_y, 500);
    EXPECT_EQ(own.min_x, 460);
    const ItemRect shrunk = FitEarlierFullPicture(0, 0, 1920, 1080, 13, 8000, 4000, 1.0f);
    // The margins take 64 from the width, leaving 1856. The scale is 1856 / 8000 = 0.232, and the
    // height follows it: 4000 * 0.232 = 928.
    EXPECT_EQ(shrunk.max_x - shrunk.min_x, 1920 - 64);
    EXPECT_EQ(shrunk.max_y - shrunk.min_y, 928);
    const ItemRect no_room = FitEarlierFullPicture(0, 0, 40, 40, 13, 10, 10, 1.0f);
    EXPECT_TRUE(no_room.drawn) << "no room left by the margins: drawn at no size";
    EXPECT_EQ(std::vector<float>({no_room.min_x, no_room.min_y, no_room.max_x, no_room.max_y}),
              std::vector<float>({20, 32, 20, 32}));
    // A picture without a width must not lead to a division by zero. It collapses to no width at
    // the middle of the area, 1920 / 2 = 960.
    const ItemRect no_size = FitEarlierFullPicture(0, 0, 1920, 1080, 13, 0, 500, 1.0f);
    EXPECT_EQ(no_size.max_x - no_size.min_x, 0);
    EXPECT_EQ(no_size.min_x, 960);
}

}  // namespace off_playlist_notes_test
