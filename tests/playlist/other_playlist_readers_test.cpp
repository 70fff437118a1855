/*
 * Feeds small hand-written texts to the readers for CSV files, edit lists and OTIO timelines and
 * compares what comes back with exact lists. Some tests call one step alone, such as the
 * conversion to UTF-8, the cutting of CSV rows or the decoding of file addresses. Others go
 * through ParseOtherPlaylistText, where a text and a format kind go in and a result with ok,
 * error, paths and refused comes out. The OTIO tests also build JSON in memory and hand it to
 * OtioMediaPaths, past the text parser. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/file_url.h"
#include "playlist/csv_playlist_reader.h"
#include "playlist/other_playlist_text.h"
#include "playlist/otio_json_text.h"
#include "playlist/otio_reader.h"

namespace other_playlist_readers_test {

using Rows = std::vector<CsvRow>;

// The choice is made once for the whole text: it is either strict UTF-8 and kept, or read byte by
// byte as Windows-1252. In the C3 A9 FF case the first two bytes alone would be a valid é, but FF
// spoils the text, so C3 becomes Ã, A9 becomes © and FF becomes ÿ.
TEST(TextAsUtf8, KeepsValidUtf8AndReadsOtherTextAsWindows1252) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Bytes 0x81 and 0x90 have no character in Windows-1252 and come out as U+FFFD, the bytes EF
    // BF BD, so no input byte vanishes without a trace.
    const std::vector<Case> cases = {
        {"", ""},
        {"plain/shot.mov", "plain/shot.mov"},
        {"caf\xC3\xA9.mov", "caf\xC3\xA9.mov"},                                // already UTF-8
        {"caf\xE9.mov", "caf\xC3\xA9.mov"},                                    // 0xE9 is é
        {"\x80 \x81", "\xE2\x82\xAC \xEF\xBF\xBD"},                            // euro, undefined byte
        {"\xC3\xA9\xFF", "\xC3\x83\xC2\xA9\xC3\xBF"},                          // one fault converts the whole text
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                      // overlong form is not UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                      // surrogate is not UTF-8
        {"\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},  // past U+10FFFF
        {"ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},                              // cut sequence at the end
    };
    for (const Case& c : cases) EXPECT_EQ(TextAsUtf8(c.in), c.out) << c.in;
}

// A quote opens a quoted field only at the field's start; later in a plain field it is an ordinary
// character. A line end after the last row adds no row, while a blank line between rows gives a
// row of one empty field.
TEST(ParseCsvRows, CutsQuotedFieldsAndEveryLineEndForm) {
    struct Case {
        std::string text;
        Rows rows;
    };
    // The literal after the byte-order mark is split because a hex escape takes in every hex digit
    // that follows, so a and b would become part of \xBF. In the quoted case a doubled quote
    // stands for one, which gives x, "y" as the field. Text after a closing quote joins the field,
    // and a quote left open runs to the end of the text.
    const std::vector<Case> cases = {
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF"
         "a,b",
         {{"a", "b"}}},
        {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"a,", {{"a", ""}}},
        {"\"x, \"\"y\"\"\",z", {{"x, \"y\"", "z"}}},
        {"\"line\nbreak\",2", {{"line\nbreak", "2"}}},
        {"\"ab\"cd,e", {{"abcd", "e"}}},
        {"a\"b,c", {{"a\"b", "c"}}},
        {"\"open", {{"open"}}},
        {"\"end\"", {{"end"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCsvRows(c.text), c.rows) << c.text;
}

// Headers are matched without regard to case and surrounding blanks, and -1 stands for no match.
// With path in column 0 and " PATH\t" in column 3 the answer is 3, because a later match replaces
// an earlier one.
TEST(FindPathColumn, TakesTheLastPathLikeHeader) {
    struct Case {
        CsvRow header;
        int column;
    };
    const std::vector<Case> cases = {
        {{"Shot", "File Path", "Path"}, 2}, {{"Shot", "URL"}, 1},         {{"Shot", "Name"}, -1},
        {{"path", "a", "b", " PATH\t"}, 3}, {{" FilePath ", "notes"}, 0}, {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindPathColumn(c.header), c.column);
}

// Row B is too short to have a Path cell and row C has an empty one, so neither gives a path. The
// blanks around /m/a.mov stay, since they may belong to the file name. The single byte E9 makes
// the whole text Windows-1252, hence C3 A9 in the last path.
TEST(ParseOtherPlaylistText, CsvGivesNonEmptyPathCellsAsTheyStand) {
    const OtherPlaylistResult read =
        ParseOtherPlaylistText("Shot,Path\nA, /m/a.mov \nB\nC,\nD,/m/caf\xE9.exr\n", PlaylistFormats::Kind::Csv);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.paths, (std::vector<std::string>{" /m/a.mov ", "/m/caf\xC3\xA9.exr"}));
}

TEST(ParseOtherPlaylistText, FailuresNameWhatIsMissing) {
    // An empty text and a header without a usable column fail with the same words, so a caller
    // cannot tell the two apart by the error.
    for (const std::string text : {"", "Shot,Name\nA,b\n"}) {
        const OtherPlaylistResult read = ParseOtherPlaylistText(text, PlaylistFormats::Kind::Csv);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, "no path, file, filepath or url column in the header");
    }
    const OtherPlaylistResult otio = ParseOtherPlaylistText("{not json", PlaylistFormats::Kind::Otio);
    EXPECT_FALSE(otio.ok);
    EXPECT_EQ(otio.error, "not JSON: no OTIO timeline");
    // A timeline without tracks is a success with no paths. Code that needs at least one path must
    // check the list as well as ok.
    const OtherPlaylistResult empty =
        ParseOtherPlaylistText("{\"OTIO_SCHEMA\":\"Timeline.1\"}", PlaylistFormats::Kind::Otio);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.paths.empty());
}

// One line of an edit list as editing systems lay out CMX 3600: event number,
// reel, channels, transition with its length in frames, source in and out,
// record in and out.
struct CmxLine {
    // Two lines may carry the same number: the cut that ends the outgoing clip and the transition
    // that follows it form one event.
    int event;
    const char* reel;
    const char* transition;  // "C", "D", "W001"
    int frames;              // the transition's length; 0 for a cut
    const char* times;       // the four timecodes
    // Written below the event line as they stand, one line each, so the caller supplies the
    // leading star where one is needed.
    std::vector<std::string> comments;
};

// Lines end in CR LF, so a reader that cuts at LF alone would leave a CR at the end of every clip
// name.
std::string CmxText(const std::vector<CmxLine>& lines) {
    std::string text = "TITLE: REEL_01_CUT\r\nFCM: NON-DROP FRAME\r\n";
    for (const CmxLine& line : lines) {
        // With reels of up to 8 characters, transitions of up to 4 and times of 47, a line takes
        // 76 characters, well within the buffer.
        char head[128];
        // Adding 1000 and dropping the first digit pads to three places: 24 becomes 1024 and then
        // "024". This holds for lengths from 1 to 999. A cut gets three blanks so that the
        // timecodes stay in their columns.
        const std::string length = line.frames > 0 ? std::to_string(1000 + line.frames).substr(1) : "   ";
        std::snprintf(head, sizeof head, "%03d  %-8s V     %-4s %s %s", line.event, line.reel, line.transition,
                      length.c_str(), line.times);
        text += std::string(head) + "\r\n";
        for (const std::string& comment : line.comments) text += comment + "\r\n";
    }
    return text;
}

// A dissolve and a wipe: their events list the outgoing clip again and the
// incoming one after "TO"; each clip is one row, in cut order.
TEST(ReadEdlClipNames, ATransitionGivesTheClipItBringsIn) {
    // Events 2 and 3 open with a line of zero length for the outgoing clip and no name, which must
    // not give a row. In their second lines FROM names the clip that is already listed, so TO has
    // to win. Event 4 puts an M2 line before its name, which must not hide the name.
    const std::string text = CmxText({
        {1, "A001C003", "C", 0, "01:00:00:00 01:00:02:00 00:00:00:00 00:00:02:00", {"* FROM CLIP NAME: A001C003.mov"}},
        {2, "A001C003", "C", 0, "01:00:02:00 01:00:02:00 00:00:02:00 00:00:02:00", {}},
        {2,
         "B002C001",
         "D",
         24,
         "02:00:00:00 02:00:03:00 00:00:02:00 00:00:05:00",
         {"EFFECTS NAME IS CROSS DISSOLVE", "* FROM CLIP NAME: A001C003.mov", "* TO CLIP NAME: B002C001.mov"}},
        {3, "B002C001", "C", 0, "02:00:03:00 02:00:03:00 00:00:05:00 00:00:05:00", {}},
        {3,
         "C003C002",
         "W001",
         12,
         "03:00:00:00 03:00:02:00 00:00:05:00 00:00:07:00",
         {"EFFECTS NAME IS EDGE WIPE", "* FROM CLIP NAME: B002C001.mov", "* TO CLIP NAME:  C003C002.mov "}},
        {4,
         "D004C001",
         "C",
         0,
         "04:00:00:00 04:00:01:00 00:00:07:00 00:00:08:00",
         {"M2   D004C001       048.0                04:00:00:00", "* FROM CLIP NAME: D004C001.mov"}},
        {5, "D004C001", "C", 0, "04:00:01:00 04:00:02:00 00:00:08:00 00:00:09:00", {"* FROM CLIP NAME: D004C001.mov"}},
    });
    // D004C001.mov stands twice because events 4 and 5 are separate cuts of the same clip; equal
    // names are not merged. The blanks around C003C002.mov in its comment are trimmed.
    EXPECT_EQ(ReadEdlClipNames(text), (std::vector<std::string>{"A001C003.mov", "B002C001.mov", "C003C002.mov",
                                                                "D004C001.mov", "D004C001.mov"}))
        << text;
}

// OpenTimelineIO writes unbounded and undefined numbers as bare words; they
// read as numbers wherever they stand, and stay text inside strings.
TEST(ParseOtherPlaylistText, OtioNumberWordsReadAsOpenTimelineIoWritesThem) {
    // Used for the clip, its media and the gap, so that the bare words occur at several depths of
    // the document.
    const std::string range = R"({"OTIO_SCHEMA": "TimeRange.1",
        "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0, "value": Infinity},
        "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 24.0, "value": -Infinity}})";
    // The address holds Infinity and a NaN between escaped quotes. A reader that takes an escaped
    // quote for the end of the string would treat that NaN as a number and change the path. The
    // gap has a range but no media and gives no path.
    const std::string text =
        R"({"OTIO_SCHEMA": "Timeline.1", "name": "cut", "metadata": {"gain": NaN, "lift": -Inf, "peak": Inf},
        "tracks": {"OTIO_SCHEMA": "Stack.1", "children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video", "children": [
          {"OTIO_SCHEMA": "Clip.2", "name": "NaN Inf", "source_range": )" +
        range + R"(,
           "active_media_reference_key": "DEFAULT_MEDIA",
           "media_references": {"DEFAULT_MEDIA": {"OTIO_SCHEMA": "ExternalReference.1",
             "available_range": )" +
        range + R"(, "target_url": "/m/Infinity \"NaN\".mov"}}},
          {"OTIO_SCHEMA": "Gap.1", "source_range": )" +
        range + R"(}]}]}})";
    const OtherPlaylistResult read = ParseOtherPlaylistText(text, PlaylistFormats::Kind::Otio);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.paths, std::vector<std::string>{"/m/Infinity \"NaN\".mov"});

    const nlohmann::json parsed = ParseOtioJson(R"({"a": NaN, "b": [Infinity, -Infinity, Inf, -Inf], "c": "Inf"})");
    // A failed parse shows as a discarded value. The test stops here in that case, before it
    // indexes into it.
    ASSERT_FALSE(parsed.is_discarded());
    // NaN is not equal to itself, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(parsed["a"].get<double>()));
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(parsed["b"].get<std::vector<double>>(), (std::vector<double>{infinity, -infinity, infinity, -infinity}));
    EXPECT_EQ(parsed["c"], "Inf");
    // The words count only as whole tokens in their exact case: letters after them, a digit before
    // them or the spelling nan make the document invalid JSON.
    for (const char* not_json : {"{\"a\": Infinityx}", "{\"a\": NaNa}", "{\"a\": nan}", "{\"a\": 1Inf}"})
        EXPECT_EQ(ParseOtherPlaylistText(not_json, PlaylistFormats::Kind::Otio).error, "not JSON: no OTIO timeline")
            << not_json;
}

// A colon alone does not make an address: C:/shots/c.mov stays a path because of its drive letter,
// while concat: is refused even without slashes.
TEST(ParseOtherPlaylistText, AddressesAreRefusedNotOpened) {
    const OtherPlaylistResult read = ParseOtherPlaylistText(
        "path\n/m/a.mov\nhttps://host/b.mov\nconcat:a.mp4|b.mp4\nC:/shots/c.mov\n", PlaylistFormats::Kind::Csv);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.paths, (std::vector<std::string>{"/m/a.mov", "C:/shots/c.mov"}));
    EXPECT_EQ(read.refused, (std::vector<std::string>{"https://host/b.mov", "concat:a.mp4|b.mp4"}));
    // The error is filled although ok is true, so an empty error is no substitute for checking ok.
    EXPECT_FALSE(read.error.empty());
}

// The part after the two slashes is a host unless it looks like a drive: localhost is dropped,
// server becomes //server and C: starts the path. A cut escape such as %2 stays as it is. Text
// without the file scheme is returned untouched, so its %20 is not decoded.
TEST(FileUrlToPath, DecodesFileAddresses) {
    struct Case {
        std::string url;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"file:///C:/shots/a%20b.mov", "C:/shots/a b.mov"},
        {"FILE:///mnt/shots/a.mov", "/mnt/shots/a.mov"},
        {"file://localhost/mnt/a%2", "/mnt/a%2"},
        {"file://server/share/a.mov", "//server/share/a.mov"},
        {"file://C:/x%41.mov", "C:/xA.mov"},
        {"/plain/path%20x.mov", "/plain/path%20x.mov"},
        {"file://", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUrlToPath(c.url), c.path) << c.url;
}

// Leaves out "enabled", and such a clip counts as enabled.
nlohmann::json Clip(const std::string& url) {
    return {{"OTIO_SCHEMA", "Clip.2"},
            {"media_reference", {{"OTIO_SCHEMA", "ExternalReference.1"}, {"target_url", url}}}};
}

TEST(OtioMediaPaths, TakesEnabledVideoClipsTrackByTrackInTimelineOrder) {
    nlohmann::json disabled = Clip("/m/disabled.mov");
    disabled["enabled"] = false;
    const nlohmann::json no_reference = {{"OTIO_SCHEMA", "Clip.1"}};
    // Without an active key the entry DEFAULT_MEDIA is taken. The clip also names its type through
    // schema_name, which serves when OTIO_SCHEMA is absent.
    const nlohmann::json many = {
        {"schema_name", "Clip"},
        {"media_references",
         {{"DEFAULT_MEDIA", {{"target_url", "/m/default.mov"}}}, {"proxy", {{"target_url", "/m/p.mov"}}}}}};
    // The active key must win here although a DEFAULT_MEDIA entry exists.
    const nlohmann::json chosen = {
        {"OTIO_SCHEMA", "Clip.2"},
        {"active_media_reference_key", "proxy"},
        {"media_references",
         {{"DEFAULT_MEDIA", {{"target_url", "/m/x.mov"}}}, {"proxy", {{"target_url", "/m/proxy.mov"}}}}}};
    // The second video track has the text "no" as its enabled value. Only a boolean false switches
    // an item off, so its clips still count. The child lists use json::array because nlohmann
    // otherwise guesses from the shape of a brace list whether an object or an array is meant.
    const nlohmann::json root = {
        {"OTIO_SCHEMA", "Timeline.1"},
        {"tracks",
         {{"OTIO_SCHEMA", "Stack.1"},
          {"children",
           nlohmann::json::array(
               {{{"OTIO_SCHEMA", "Track.1"},
                 {"kind", "Video"},
                 {"children", nlohmann::json::array({Clip("file:///m/a%20b.mov"), disabled, no_reference, many})}},
                {{"OTIO_SCHEMA", "Track.1"},
                 {"kind", "Audio"},
                 {"children", nlohmann::json::array({Clip("/m/sound.wav")})}},
                {{"OTIO_SCHEMA", "Track.1"},
                 {"kind", "Video"},
                 {"enabled", "no"},
                 {"children", nlohmann::json::array(
                                  {chosen,
                                   Clip(""),
                                   {{"OTIO_SCHEMA", "Clip.1"}, {"media_reference", {{"target_url", 7}}}}})}}})}}}};
    // The disabled clip, the clip without a reference and the audio track add nothing. The last
    // two clips, one with an empty address and one with a number for an address, together give the
    // single empty entry.
    EXPECT_EQ(OtioMediaPaths(root), (std::vector<std::string>{"/m/a b.mov", "/m/default.mov", "/m/proxy.mov", ""}));
}

TEST(OtioMediaPaths, HelpersReadOnlyTheRightTypes) {
    // A schema of the wrong type is passed over in favour of schema_name instead of ending the
    // search.
    EXPECT_EQ(OtioSchemaOf({{"OTIO_SCHEMA", 3}, {"schema_name", "Clip"}}), "Clip");
    EXPECT_EQ(OtioSchemaOf(nlohmann::json::array()), "");
    // The kind matters only on a track, and only as exactly "Audio"; a clip with that kind and a
    // track of kind "audio" are both kept.
    EXPECT_FALSE(IsSkippedOtioItem({{"kind", "Audio"}, {"OTIO_SCHEMA", "Clip.1"}}));
    EXPECT_FALSE(IsSkippedOtioItem({{"kind", "audio"}, {"OTIO_SCHEMA", "Track.1"}}));
    EXPECT_TRUE(IsSkippedOtioItem({{"kind", "Audio"}, {"schema_name", "Track"}}));
    // A reference that is null or plain text gives a null pointer, which callers must check before
    // use.
    EXPECT_EQ(ActiveMediaReference({{"media_reference", nullptr}}), nullptr);
    EXPECT_EQ(ActiveMediaReference({{"media_references", {{"DEFAULT_MEDIA", "text"}}}}), nullptr);
    // A short schema text holding "Clip" is not enough below 4 characters.
    EXPECT_TRUE(OtioMediaPaths({{"OTIO_SCHEMA", "Cli"}, {"media_reference", {{"target_url", "/x"}}}}).empty());
}

// One call per level would need 100000 stack frames, so both the parse and the search for clips
// have to do without recursion by depth. The text is valid JSON without a clip, hence ok and no
// paths.
TEST(OtioMediaPaths, DeepNestingDoesNotExhaustTheStack) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "[";
    for (int i = 0; i < 100000; ++i) text += "]";
    const OtherPlaylistResult read = ParseOtherPlaylistText(text, PlaylistFormats::Kind::Otio);
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.paths.empty());
}

}  // namespace other_playlist_readers_test

// The extension decides the reader: a name of a dot and the extension alone
// still names its format, and only the last dot of the file name counts.
TEST(PlaylistExtensionOf, TakesTheFileNamesLastDotInAnyCase) {
    // The dot in /cuts.v2/list belongs to a folder and does not count, and a name that ends in its
    // dot has no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/cuts/Reel1.EDL", "edl"},
        {"/cuts/.edl", "edl"},
        {"C:\\cuts\\list.Otio", "otio"},
        {"/cuts.v2/list", ""},
        {"/cuts/list.", ""},
        {"/cuts/shots.tar.csv", "csv"},
        {"", ""},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(PlaylistExtensionOf(path), extension) << path;
    // Starts as another kind than the expected one, so the check below proves that the call wrote
    // it.
    PlaylistFormats::Kind kind = PlaylistFormats::Kind::Otio;
    EXPECT_TRUE(OtherPlaylistKindOf("/cuts/.edl", kind));
    EXPECT_EQ(kind, PlaylistFormats::Kind::Edl);
    EXPECT_FALSE(OtherPlaylistKindOf("/cuts/list.qjl", kind));
}
