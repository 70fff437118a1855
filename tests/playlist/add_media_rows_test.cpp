// The shared steps of adding a row: the row made from a path, the
// single-picture decision, taking over a probe, the frame-rate preset and the
// notice wording.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/name_checks.h"
#include "playlist/add_media_rows.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/sequence_files.h"
#include "settings/preference_store.h"

namespace {

// Preferences are process-wide: each test puts back what it changed.
class PreferenceGuard {
public:
    // Both values are read before the test body runs, so the guard must be the first local in a
    // test. Declared after an assignment, it would save the test's own value and later restore
    // that.
    PreferenceGuard()
        : auto_detect_(Preferences().auto_detect_sequence.Load()), fps_(Preferences().sequence_default_fps.Load()) {}
    ~PreferenceGuard() {
        // Being a destructor, this runs also when a fatal assertion leaves the test early.
        Preferences().auto_detect_sequence = auto_detect_;
        Preferences().sequence_default_fps = fps_;
        // The add context is reset rather than restored: one that a test set but never consumed
        // must not decide the next test's row.
        CurrentAddContext() = AddContext{};
    }

private:
    bool auto_detect_;
    float fps_;
};

TEST(FpsPresetIndex, MatchesPresetsWithinOneHundredthInSinglePrecision) {
    const std::pair<float, int32_t> cases[] = {
        {23.976f, 0}, {23.98f, 0}, {24.0f, 1},  {24.009f, 1}, {24.01f, 6}, {25.0f, 2}, {29.97f, 6},
        {30.0f, 3},   {50.0f, 4},  {59.94f, 6}, {60.0f, 5},   {0.0f, 6},   {12.0f, 6},
    };
    for (const auto& [rate, index] : cases) EXPECT_EQ(FpsPresetIndex(rate), index) << rate;
}

// Only the last extension is dropped, so A_v012.0001.exr keeps its frame number here;
// ResolveSingleFrame may take it off later. A leading dot starts a name, not an extension. The
// version label is lowercased (V3 gives v3), while the path and display name keep their case.
TEST(MakeRowFromPath, NamesTheRowFromItsPath) {
    struct Case {
        std::string path;
        std::string row_path;
        std::string display_name;
        std::string version_label;
        bool is_video;
    };
    const Case cases[] = {
        {"C:/media/A_v012.0001.exr", "C:/media/A_v012.0001.exr", "A_v012.0001", "v012", false},
        {"/shots/Comp_V3.MOV", "/shots/Comp_V3.MOV", "Comp_V3", "v3", true},
        {"/shots/Intro.swf", "/shots/Intro.swf", "Intro", "", true},
        {"/shots/.hidden", "/shots/.hidden", ".hidden", "", false},
        {"/shots/v2/plate.exr", "/shots/v2/plate.exr", "plate", "", false},  // a folder's 'v' after '/' is no token
        {"/shots/noext", "/shots/noext", "noext", "", false},
    };
    for (const Case& c : cases) {
        const PlaylistItem row = MakeRowFromPath(c.path);
        EXPECT_EQ(row.path, c.row_path) << c.path;
        EXPECT_EQ(row.display_name, c.display_name) << c.path;
        EXPECT_EQ(row.version_label, c.version_label) << c.path;
        EXPECT_EQ(row.is_video, c.is_video) << c.path;
        // Preset 1, 24 fps and length 0 are starting values that hold until ApplyClipProbe brings
        // the clip's own.
        EXPECT_EQ(row.target_fps_idx, 1);
        EXPECT_EQ(row.custom_fps, 24.0f);
        EXPECT_EQ(row.duration, 0);
    }
}

TEST(MakeRowFromPath, KeepsTheBytesOfANameThatIsNotUtf8ButShowsWellFormedText) {
    // A lone 0xE9 followed by t is not valid UTF-8. The letters t and _ also end the hex escapes;
    // a hex digit in their place would become part of the escape.
    const std::string path = "/shots/\xE9t\xE9_v2.png";
    const PlaylistItem row = MakeRowFromPath(path);
    EXPECT_EQ(row.path, path);  // the bytes open the file
    EXPECT_TRUE(IsValidUtf8(row.display_name));
    // Repairing the name must not drop its readable characters. What replaces the bad bytes is
    // left open here.
    EXPECT_NE(row.display_name.find("t"), std::string::npos);
    EXPECT_EQ(row.version_label, "v2");
}

// A context whose path equals the row's overrides the preference: 0 makes the picture part of a
// sequence, 1 makes it stand alone, and -1 leaves the choice to the preference. Movies and names
// without frame digits are not single even with the preference off, and the movie keeps its 0001
// because those digits are no frame number.
TEST(ResolveSingleFrame, ContextForThisPathDecidesOtherwiseThePreference) {
    PreferenceGuard guard;
    const std::string numbered = "C:/media/A_v012.0001.exr";
    struct Case {
        const char* what;
        bool auto_detect;
        std::optional<AddContext> context;
        std::string path;
        bool single;
        const char* name;  // a sequence is named without its frame number
    };
    const Case cases[] = {
        {"preference off", false, std::nullopt, numbered, true, "A_v012.0001"},
        {"preference on", true, std::nullopt, numbered, false, "A_v012"},
        {"context: part of its sequence", false, AddContext{numbered, 0}, numbered, false, "A_v012"},
        {"context: alone", true, AddContext{"C:/media/A_v012.0001.exr", 1}, numbered, true, "A_v012.0001"},
        {"context for another path", false, AddContext{"C:/media/B.0001.exr", 0}, numbered, true, "A_v012.0001"},
        {"context without a choice", false, AddContext{numbered, -1}, numbered, true, "A_v012.0001"},
        {"a movie never stands alone", false, std::nullopt, "/m/clip.0001.mov", false, "clip.0001"},
        {"a name without frame digits", false, std::nullopt, "/m/still.exr", false, "still"},
    };
    for (const Case& c : cases) {
        Preferences().auto_detect_sequence = c.auto_detect;
        // A case without a context gets a default one, so nothing carries over from the case
        // before.
        CurrentAddContext() = c.context.value_or(AddContext{});
        PlaylistItem row = MakeRowFromPath(c.path);
        ResolveSingleFrame(row);
        EXPECT_EQ(row.single_frame, c.single) << c.what;
        EXPECT_EQ(row.display_name, c.name) << c.what;
        // Code that holds just the path must get the same answer as the row's flag. The table
        // reuses one numbered file with both outcomes, so an earlier answer must not stick to it.
        EXPECT_EQ(IsSinglePicturePath(row.path), c.single) << c.what;
        // The context serves one add only, used or not.
        EXPECT_TRUE(CurrentAddContext().path.empty()) << c.what;
        // An empty path together with -1 is the state of no pending choice.
        EXPECT_EQ(CurrentAddContext().single_frame, -1) << c.what;
    }
}

// The probe values are, in order: movie or not, read or not, length, rate, first file and
// rotation. A sequence has no rate of its own (0.0), so the default-fps preference supplies it; a
// movie brings its own.
TEST(ApplyClipProbe, TakesOverWhatTheProbeFound) {
    PreferenceGuard guard;
    Preferences().sequence_default_fps = 12.0f;

    PlaylistItem sequence = MakeRowFromPath("/s/plate.0002.exr");
    ApplyClipProbe(sequence, {false, true, 40, 0.0, "/s/plate.0001.exr", 0});
    EXPECT_EQ(sequence.duration, 40);
    // The row was made from frame 0002, but the probe's first file is 0001, and the number text
    // follows the probe.
    EXPECT_EQ(sequence.frame_number_text, "0001");
    EXPECT_EQ(sequence.custom_fps, 12.0f);  // never the 24 the new row started with
    EXPECT_EQ(sequence.target_fps_idx, 6);
    EXPECT_FALSE(sequence.has_saved_settings);

    PlaylistItem portrait = MakeRowFromPath("/s/portrait.jpg");
    ApplyClipProbe(portrait, {false, true, 1, 0.0, "/s/portrait.jpg", 1});
    EXPECT_EQ(portrait.rotation, 1);
    // A rotation found in the file marks the row as having settings, which the upright sequence
    // above does not get.
    EXPECT_TRUE(portrait.has_saved_settings);

    PlaylistItem kept = MakeRowFromPath("/s/portrait.jpg");
    kept.has_saved_settings = true;
    kept.rotation = 3;
    ApplyClipProbe(kept, {false, true, 1, 0.0, "/s/portrait.jpg", 1});
    EXPECT_EQ(kept.rotation, 3);  // the row's own view settings win

    PlaylistItem movie = MakeRowFromPath("/m/a.mov");
    ApplyClipProbe(movie, {true, true, 100, 29.97, "", 0});
    EXPECT_EQ(movie.duration, 100);
    EXPECT_FLOAT_EQ(movie.custom_fps, 29.97f);
    EXPECT_EQ(movie.target_fps_idx, 6);

    PlaylistItem broken = MakeRowFromPath("/m/b.mov");
    // An unread probe changes nothing, even with plausible numbers in it: 30.0 would have given
    // preset 3, yet the row stays at preset 1 with length 0.
    ApplyClipProbe(broken, {true, false, 100, 30.0, "", 0});
    EXPECT_EQ(broken.duration, 0);
    EXPECT_EQ(broken.target_fps_idx, 1);
}

// What the content check found comes before the probe's result: the empty file and the pipe are
// also unread, yet get their own wording. In the same way a missing file is reported as missing,
// not as unreadable. An unread Flash file gives no notice, whatever the case of its extension. The
// text ends with the file name without its folder.
TEST(FileKindNotice, WordsWhyAFileIsNotShownAsItsExtensionSays) {
    ContentFacts empty;
    empty.action = 3;
    empty.empty = true;
    ContentFacts movie_as_picture;
    movie_as_picture.action = 1;
    movie_as_picture.content_kind = FileKind::QuickTime;
    movie_as_picture.result = true;
    ContentFacts pipe;
    pipe.action = 3;
    pipe.refusal = MediaPathRefusal::NotRegularFile;

    const ClipProbeFacts unread_movie{true, false, 0, 0.0, "", 0};
    const ClipProbeFacts read_movie{true, true, 10, 24.0, "", 0};
    const ClipProbeFacts missing{false, false, 0, 0.0, "", 0, true};
    const ClipProbeFacts missing_movie{true, false, 0, 0.0, "", 0, true};
    struct Case {
        const char* what;
        std::optional<ContentFacts> content;
        ClipProbeFacts facts;
        std::string path;
        std::string notice;
    };
    const Case cases[] = {
        {"empty file", empty, unread_movie, "/m/a.mov", "This file is empty, there is nothing to show: a.mov"},
        {"unreadable movie", std::nullopt, unread_movie, "/m/a.mov",
         "This file is not a picture or a movie Dovrane Review can read: a.mov"},
        {"unreadable Flash file", std::nullopt, unread_movie, "/m/a.SWF", ""},
        {"movie under a picture name", movie_as_picture, read_movie, "C:/m/shot.exr",
         "This file is a QuickTime or MP4 movie, whatever its extension says. Opened as such: shot.exr"},
        {"pipe", pipe, unread_movie, "/m/p.mov",
         "This is not a regular file (a pipe, device or socket), so it is not opened: p.mov"},
        {"readable movie", std::nullopt, read_movie, "/m/a.mov", ""},
        {"picture not on disk", std::nullopt, missing, "/no/such/folder/shot_v002.exr",
         "This file is missing, it is not on this computer: shot_v002.exr"},
        {"movie not on disk", std::nullopt, missing_movie, "/no/such/folder/a.mov",
         "This file is missing, it is not on this computer: a.mov"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileKindNotice(c.content, c.facts, c.path), c.notice) << c.what;
}

// A refusal concerns the kind of path, not whether it can be opened. A missing file passes, and
// FileKindNotice words that case from the probe; a folder passes too.
TEST(MediaPathRefusalOf, RefusesAddressesAndSpecialFilesOnly) {
    EXPECT_EQ(MediaPathRefusalOf("https://example.com/a.mov"), MediaPathRefusal::WebAddress);
    EXPECT_EQ(MediaPathRefusalOf("/dev/null"), MediaPathRefusal::NotRegularFile);
    EXPECT_EQ(MediaPathRefusalOf("/no/such/file.mov"), MediaPathRefusal::None);
    EXPECT_EQ(MediaPathRefusalOf("/tmp"), MediaPathRefusal::None);
}

}  // namespace
