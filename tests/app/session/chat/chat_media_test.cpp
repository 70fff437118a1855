// Files in the chat: citations in a message's text, the copy into the chat
// media folder, and the history's export with its cited files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/session/chat/chat_composer_picks.h"
#include "app/session/chat/chat_media.h"
#include "app/shared_state/session/session_chat.h"
#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// The part after the last dot decides: "clip.png.mov" counts as a mov, and "png" without a dot has
// no extension at all.
TEST(ChatCitations, PicturesAreKnownByTheirExtensionInAnyCase) {
    const struct {
        const char* name;
        bool picture;
    } cases[] = {{"shot.PNG", true}, {"a.b.tiff", true},      {"plate.Exr", true}, {"notes.pdf", false},
                 {"png", false},     {"clip.png.mov", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsChatImageExtension(c.name), c.picture) << c.name;
}

TEST(ChatCitations, TextWithoutCitationsAndTheFirstPicture) {
    const std::string text = "look [File: a.png] and [File: notes.pdf] [File: b.jpg]";
    EXPECT_EQ(CitedFileNames(text), (std::vector<std::string>{"a.png", "notes.pdf", "b.jpg"}));
    // Taking the three citations out leaves doubled and trailing spaces around "look" and "and";
    // the display text closes them up to single spaces and trims the ends.
    EXPECT_EQ(ChatDisplayText(text), "look and");
    EXPECT_EQ(ChatPictureNameOf(text), "a.png");
    EXPECT_EQ(ChatPictureNameOf("[File: notes.pdf] [File: b.jpg]"), "") << "only the first citation counts";
    EXPECT_EQ(ChatPictureNameOf("[File: ../../x/b.jpg]"), "b.jpg") << "a folder in a name is never followed";
    // A citation counts only once its bracket is closed. An open one is missing from the list of
    // names, stays visible as ordinary words in the display text, and never names a picture.
    EXPECT_EQ(CitedFileNames("[File: a.png] [File: open"), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(ChatDisplayText(" [File: a.png] then [File: open "), "then [File: open");
    EXPECT_EQ(ChatPictureNameOf("[File: open"), "");
}

TEST(ChatCitations, ComposedTextAndInputAdditions) {
    // The typed text is trimmed before the citation joins it with one space, so a picture can go
    // out alone, while blank input without a picture gives an empty text.
    EXPECT_EQ(ComposeChatText("hi ", "a.png"), "hi [File: a.png]");
    EXPECT_EQ(ComposeChatText(" \n", "a.png"), "[File: a.png]");
    EXPECT_EQ(ComposeChatText(" \r\n\t", ""), "");
    // AppendWithSpace puts a space in between only when the text is not empty and does not already
    // end in one. The space at the end belongs to the citation or mention itself, as the plain "x"
    // below gets none.
    EXPECT_EQ(AppendWithSpace("see", FileCitationText("notes.pdf")), "see [File: notes.pdf] ");
    EXPECT_EQ(AppendWithSpace("see ", MentionText("shot_010")), "see @shot_010 ");
    EXPECT_EQ(AppendWithSpace("", "x"), "x");
}

// The emoji and the shot citations of the composer's pickers join the draft,
// and leave it whole when the result would no longer fit.
TEST(ChatCitations, PickedEmojiAndShotsJoinTheDraftOnlyWhenTheyFit) {
    // The buffer holds 15 bytes and the terminator. "see", a joining space and "@a.mov " make 11
    // bytes; ":like:" would bring them to 17, ":ok:" brings them to 15.
    char draft[16] = "see";
    EXPECT_TRUE(CiteShotInChatInput(draft, sizeof draft, "a.mov"));
    EXPECT_STREQ(draft, "see @a.mov ");
    EXPECT_FALSE(AppendToChatInput(draft, sizeof draft, ":like:")) << "17 bytes do not fit in 16";
    EXPECT_STREQ(draft, "see @a.mov ");
    EXPECT_TRUE(AppendToChatInput(draft, sizeof draft, ":ok:")) << "15 bytes and the end do";
    EXPECT_STREQ(draft, "see @a.mov :ok:");
    // The draft is now full to its last byte, so even the shortest citation is refused, and
    // nothing of it may be left behind in the text.
    EXPECT_FALSE(CiteShotInChatInput(draft, sizeof draft, "b"));
    EXPECT_STREQ(draft, "see @a.mov :ok:");
}

// The composer draws its pickers every frame a chat is shown: the names a
// citation picks from are read only while their pop-up is open, so a long
// playlist costs the chat nothing until it is asked for.
TEST(ChatCitations, ShotNamesAreReadOnlyWhileTheCitationPopUpIsOpen) {
    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 720.0f));
    int reads = 0;
    const ShotNamesSource names = [&reads] {
        ++reads;
        return std::vector<std::string>{"a.mov", "b.mov"};
    };
    ComposerPicks picks;
    const auto frame = [&](ImVec2 pointer, bool pressed) {
        frames.Step(pointer, pressed, [&] {
            // The picks are one frame's output and start afresh each time. After a step they hold
            // the button's place and the shots of that last frame only, which is what the checks
            // below read.
            picks = ComposerPicks{};
            DrawComposerPickButtons(24.0f, 1.0f, picks);
            DrawComposerPickPopups(names, 1.0f, picks);
        });
    };
    const ImVec2 away(-1.0f, -1.0f);
    // These frames also lay the button out, so its rectangle is known before the pointer is sent
    // to its middle.
    for (int shown = 0; shown < 3; ++shown) frame(away, false);
    EXPECT_EQ(reads, 0) << "the pop-up is closed";
    const ImVec2 cite((picks.cite_button.x1 + picks.cite_button.x2) / 2,
                      (picks.cite_button.y1 + picks.cite_button.y2) / 2);
    // The pointer first rests on the button, then presses and releases, because an ImGui button
    // reports its click on the release. The last frame gives the opened pop-up time to be drawn
    // and to read the names.
    for (const bool pressed : {false, true, false, false}) frame(cite, pressed);
    EXPECT_GT(reads, 0) << "the cite button's click opened it";
    EXPECT_EQ(picks.shots.size(), 2u);
}

// A reply's draft replaces what was typed, cut before a character that would
// not fit; its quote keeps 20 bytes without splitting a character.
TEST(ChatCitations, ReplyReplacesTheDraftAndQuotesTwentyBytes) {
    char draft[8] = "typed";
    SetChatInputText(draft, sizeof draft, "@Ann ");
    EXPECT_STREQ(draft, "@Ann ");
    // Eight bytes leave seven for text. "@Ann" and the first two-byte character take six; the
    // seventh stays unused, since filling it would leave half a character.
    SetChatInputText(draft, sizeof draft, "@Ann\xC3\xA9\xC3\xA9");
    EXPECT_STREQ(draft, "@Ann\xC3\xA9") << "7 bytes fit; the second two-byte character does not";
    EXPECT_EQ(ChatReplyExcerpt("12345678901234567890"), "12345678901234567890");
    EXPECT_EQ(ChatReplyExcerpt("123456789012345678901"), "12345678901234567890...");
    // The dots appear only when something was cut, so exactly 20 bytes stay as they are. Here the
    // last character covers bytes 20 and 21, so the cut moves back to 19.
    EXPECT_EQ(ChatReplyExcerpt("1234567890123456789\xC3\xA9"), "1234567890123456789...");
}

// Gives each test its own temporary folder, with APPDATA pointing inside it. The order of the
// members matters: dir_ is built first, as the other two take their paths from it, and destroyed
// last. folder_ is only a path that nothing here creates, so the first copy has to make the
// folder.
class ChatMediaFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir_;
    testsupport::ScopedEnv appdata_{"APPDATA", (dir_ / "appdata").string()};
    fs::path folder_ = dir_ / "media";
};

TEST_F(ChatMediaFiles, ACopyReplacesTheFileOfTheSameName) {
    WriteWholeFile(dir_ / "shot.PNG", "first");
    ChatMediaCopy copy = CopyToChatMedia((dir_ / "shot.PNG").string(), folder_.string());
    ASSERT_EQ(copy.name, "shot.PNG") << copy.error;
    // The same source changes between the copies. The second one must keep the plain name, without
    // a number added, and bring the new contents.
    WriteWholeFile(dir_ / "shot.PNG", "second");
    copy = CopyToChatMedia((dir_ / "shot.PNG").string(), folder_.string());
    ASSERT_EQ(copy.name, "shot.PNG") << copy.error;
    EXPECT_EQ(ReadWholeFile(folder_ / "shot.PNG"), "second");
    // Counting the folder's entries catches a second copy under another name as well as a
    // temporary file left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no part file is left";
}

// The name returned is the one a message will cite, so it must be the name the copy really has:
// "board.png" from the link's target, not "latest.png".
TEST_F(ChatMediaFiles, ALinkIsCopiedAsItsFileUnderTheFilesName) {
    WriteWholeFile(dir_ / "board.png", "pixels");
    fs::create_symlink(dir_ / "board.png", dir_ / "latest.png");
    const ChatMediaCopy copy = CopyToChatMedia((dir_ / "latest.png").string(), folder_.string());
    EXPECT_EQ(copy.name, "board.png") << copy.error;
    EXPECT_EQ(ReadWholeFile(folder_ / "board.png"), "pixels");
}

TEST_F(ChatMediaFiles, PipesFoldersAndMissingFilesAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
    // Opening the pipe would block for good: a writer comes and goes late,
    // so that such a copy fails instead of hanging.
    testsupport::LateRescue rescue([pipe = dir_ / "pipe.png"] {
        // On Linux, opening a pipe for both reading and writing does not wait for another side, so
        // the rescue cannot hang itself. Closing it then leaves a blocked reader at the end of the
        // file.
        const int fd = ::open(pipe.c_str(), O_RDWR);
        if (fd >= 0) ::close(fd);
    });
    // Each of the three must give an empty name together with an error: the empty name tells the
    // caller that nothing was copied, the error tells why.
    for (const fs::path& path : {dir_ / "pipe.png", dir_.Path(), dir_ / "gone.png"}) {
        const ChatMediaCopy copy = CopyToChatMedia(path.string(), folder_.string());
        EXPECT_TRUE(copy.name.empty()) << path;
        EXPECT_FALSE(copy.error.empty()) << path;
    }
    EXPECT_TRUE(rescue.CallOff()) << "a pipe is never opened";
    EXPECT_FALSE(fs::exists(folder_ / "pipe.png"));
}

TEST_F(ChatMediaFiles, AFileOverTheLimitIsRefused) {
    const fs::path big = dir_ / "huge.mov";
    WriteWholeFile(big, "");
    // A single byte over the limit is enough for the refusal, and the size is judged without the
    // file having any real contents.
    fs::resize_file(big, kChatMediaCopyLimitBytes + 1);  // sparse: takes no room
    const ChatMediaCopy copy = CopyToChatMedia(big.string(), folder_.string());
    EXPECT_TRUE(copy.name.empty());
    EXPECT_NE(copy.error.find("MiB"), std::string::npos) << copy.error;
}

TEST_F(ChatMediaFiles, ANameResolvesInTheChatMediaFolderFirstAndItselfOnlyWhenAllowed) {
    WriteWholeFile(dir_ / "loose.png", "x");
    const std::string loose = (dir_ / "loose.png").string();
    // The flag decides about full paths only: the same existing file resolves to nothing without
    // it and to itself with it. A bare name needs no flag once the file is in the chat media
    // folder.
    EXPECT_EQ(ResolveChatMediaPath(loose, false), "");
    EXPECT_EQ(ResolveChatMediaPath(loose, true), loose);
    ASSERT_EQ(CopyToChatMedia(loose, ChatMediaFolder()).name, "loose.png");
    EXPECT_EQ(ResolveChatMediaPath("loose.png", false), (fs::path(ChatMediaFolder()) / "loose.png").string());
    // The folder parts alone cause this refusal, as the same bare name was found just above.
    EXPECT_EQ(ResolveChatMediaPath("../chat_media/loose.png", false), "") << "only a bare name is looked up";
}

ChatMessage Message(const std::string& time, const std::string& name, const std::string& text) {
    ChatMessage entry;
    entry.time_of_day = time;
    entry.sender_name = name;
    entry.text = text;
    return entry;
}

TEST_F(ChatMediaFiles, TheExportWritesTheLinesAndCopiesTheCitedFilesThatExist) {
    WriteWholeFile(dir_ / "board.png", "pixels");
    ASSERT_EQ(CopyToChatMedia((dir_ / "board.png").string(), ChatMediaFolder()).name, "board.png");
    // The second message cites a file that was never copied. Its line is still written and the
    // export still succeeds; only the copy beside the text file is left out.
    std::deque<ChatMessage> history{Message("10:01:02", "Ana", "see [File: board.png]"),
                                    Message("10:01:09", "Ben", "and [File: gone.pdf]")};
    // The export writes how many entries each reaction has, not who they are: two entries under
    // ":like:" become "(2)".
    history[0].reactions = {{":like:", {"s1", "s2"}}, {":fire:", {"s3"}}};
    // The target folder must exist beforehand, because the export does not create it, as the next
    // test shows.
    fs::create_directories(dir_ / "out");
    const ChatExportResult result = WriteChatExport((dir_ / "out" / "chat.txt").string(), "room-7", history);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.notice, "Chat exported successfully!");
    EXPECT_EQ(ReadWholeFile(dir_ / "out" / "chat.txt"),
              "=== Dovrane Review Chat History ===\nSession ID: room-7\n\n"
              "[10:01:02] Ana: see [File: board.png]\n  Reactions: :like: (2) :fire: (1) \n"
              "[10:01:09] Ben: and [File: gone.pdf]\n");
    EXPECT_EQ(ReadWholeFile(dir_ / "out" / "board.png"), "pixels");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "gone.pdf"));
}

TEST_F(ChatMediaFiles, AnExportThatCannotBeOpenedSaysSo) {
    const ChatExportResult result = WriteChatExport((dir_ / "no" / "such" / "chat.txt").string(), "", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.notice, "Failed to open file for export");
}

}  // namespace
