/*
 * Checks how watermark templates are filled in. A name in braces is matched in any letter case and
 * replaced by its value from WatermarkTokens, provided the context passed in, viewer or export,
 * admits that token; whatever is not replaced stays as typed. The later tests cover the pieces
 * around this: cutting a version off a clip name, telling whether a text depends on the picture
 * shown, filling an export text from a recipient, and formatting timecode.
 */
#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/timecode.h"
#include "model/watermark_tokens.h"

namespace {

WatermarkTokens FullTokens() {
    WatermarkTokens t;
    t.user = "Ana";
    t.email = "ana@studio.test";
    t.ip = "10.0.0.5";
    t.date = "2024-05-01";
    t.time = "14:30";
    // Still carries its version: {shot} gives "sh010_comp", so the cut happens during expansion
    // and not where this member is filled.
    t.shot_source = "sh010_comp_v003";
    t.clip = "sh010_comp_v003.mov";
    t.version = "v003";
    t.session = "Dailies";
    t.recipient = "Vendor A";
    t.studio = "North";
    t.has_frame = true;
    t.frame = 12;
    return t;
}

TEST(WatermarkTokensTest, DefaultsHaveNoFrameAtTwentyFour) {
    const WatermarkTokens tokens;
    EXPECT_EQ(tokens.fps, 24.0);
    EXPECT_FALSE(tokens.has_frame);
    EXPECT_TRUE(tokens.user.empty() && tokens.date.empty() && tokens.studio.empty());
    // Both types start from the same rate, so a recipient without a rate of its own counts frames
    // as the viewer does.
    EXPECT_EQ(WatermarkRecipient{}.fps, 24.0);
}

TEST(WatermarkTokensTest, EachTokenExpandsOnlyInItsContexts) {
    struct Case {
        const char* token;
        const char* viewer;
        const char* exported;
    };
    // User, email, ip and shot expand only in the viewer; recipient, clip and studio only on
    // export; the other known names in both. A token outside its context comes back exactly as
    // typed, so {User} stays {User} on export. Spaces inside the braces are not trimmed, which
    // makes { user } an unknown name.
    const Case cases[] = {
        {"{recipient}", "{recipient}", "Vendor A"},
        {"{user}", "Ana", "{user}"},
        {"{email}", "ana@studio.test", "{email}"},
        {"{ip}", "10.0.0.5", "{ip}"},
        {"{date}", "2024-05-01", "2024-05-01"},
        {"{time}", "14:30", "14:30"},
        {"{clip}", "{clip}", "sh010_comp_v003.mov"},
        {"{shot}", "sh010_comp", "{shot}"},
        {"{version}", "v003", "v003"},
        {"{frame}", "12", "12"},
        {"{timecode}", "00:00:00:12", "00:00:00:12"},
        {"{session}", "Dailies", "Dailies"},
        {"{studio}", "{studio}", "North"},
        {"{User}", "Ana", "{User}"},
        {"{DATE}", "2024-05-01", "2024-05-01"},
        {"{nobody}", "{nobody}", "{nobody}"},
        {"{}", "{}", "{}"},
        {"{ user }", "{ user }", "{ user }"},
    };
    const WatermarkTokens tokens = FullTokens();
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandWatermarkText(c.token, tokens, kWatermarkViewer), c.viewer) << c.token;
        EXPECT_EQ(ExpandWatermarkText(c.token, tokens, kWatermarkExport), c.exported) << c.token;
        // With no context given even the known tokens are left alone.
        EXPECT_EQ(ExpandWatermarkText(c.token, tokens, 0), c.token) << "no context: " << c.token;
    }
}

TEST(WatermarkTokensTest, TemplatesKeepTheirOtherText) {
    const WatermarkTokens tokens = FullTokens();
    struct Case {
        const char* text;
        const char* expanded;
    };
    // An opening brace inside an unfinished token starts a new one and turns the earlier brace
    // into plain text. In "{{user}}" the first brace is kept, {user} becomes Ana and the last
    // brace is left over, giving "{Ana}".
    const Case cases[] = {
        {"{user} {date} CONFIDENTIAL", "Ana 2024-05-01 CONFIDENTIAL"},
        {"CONFIDENTIAL", "CONFIDENTIAL"},
        {"", ""},
        {"{user}{ip}", "Ana10.0.0.5"},
        {"by {user", "by {user"},  // no closing brace: the rest stays
        {"{user} then {date", "Ana then {date"},
        {"{a{user}", "{aAna"},  // the first brace opens nothing
        {"}{user}{", "}Ana{"},
        {"{{user}}", "{Ana}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandWatermarkText(c.text, tokens, kWatermarkViewer), c.expanded) << c.text;
    }
}

TEST(WatermarkTokensTest, EmptyValuesLeaveNothing) {
    WatermarkTokens tokens;
    // A known token without a value vanishes, unlike an unknown one, which stays visible in the
    // text.
    EXPECT_EQ(ExpandWatermarkText("[{user}|{frame}|{timecode}]", tokens, kWatermarkViewer), "[||]");
}

TEST(WatermarkTokensTest, FrameAndTimecodeNeedAFrame) {
    WatermarkTokens tokens;
    // The number alone is not enough: has_frame decides, so frame 12 still expands to nothing
    // here.
    tokens.frame = 12;
    EXPECT_EQ(ExpandWatermarkText("{frame}", tokens, kWatermarkViewer), "");
    tokens.has_frame = true;
    EXPECT_EQ(ExpandWatermarkText("{frame}", tokens, kWatermarkViewer), "12");
    tokens.frame = -3;
    EXPECT_EQ(ExpandWatermarkText("{frame}", tokens, kWatermarkViewer), "-3");

    // At a nominal 30 frames a second, 1800 frames fill one minute. Drop-frame skips two numbers
    // at that point, so the text ends in 02, and a semicolon marks the counting.
    tokens.frame = 1800;
    tokens.fps = 29.97;
    tokens.drop_frame = true;
    EXPECT_EQ(ExpandWatermarkText("{timecode}", tokens, kWatermarkExport), "00:01:00;02");
}

TEST(WatermarkTokensTest, OutsideTextBecomesWellFormedUtf8) {
    WatermarkTokens tokens;
    tokens.user = "Jos\xe9";  // Latin-1, not UTF-8
    EXPECT_EQ(ExpandWatermarkText("{user}", tokens, kWatermarkViewer), "Jos\xef\xbf\xbd");
    // A name that is not UTF-8 is unknown; it stays, made well-formed.
    EXPECT_EQ(ExpandWatermarkText("{us\xffr}", tokens, kWatermarkViewer), "{us\xef\xbf\xbdr}");
    // The template's own é is valid UTF-8 (C3 A9) and passes through untouched, while the bad byte
    // in the value beside it is replaced.
    EXPECT_EQ(ExpandWatermarkText("caf\xc3\xa9 {user}", tokens, kWatermarkViewer), "caf\xc3\xa9 Jos\xef\xbf\xbd");
}

TEST(WatermarkTokensTest, TheShotIsTheClipNameCutBeforeItsVersion) {
    // The cut falls at the last separator followed by v and digits, and takes the spaces before it
    // and everything after it along. "sh010.v1_grade_v004" therefore keeps its .v1. A name that is
    // nothing but a version stays whole, as does "_version", where no digit follows the v.
    const std::pair<const char*, const char*> cases[] = {
        {"sh010_comp_v003", "sh010_comp"},
        {"sh010_comp_v003.mp4", "sh010_comp"},
        {"sh010 -v2", "sh010"},
        {"sh010.v1_grade_v004", "sh010.v1_grade"},
        {"plate", "plate"},
        {"v003", "v003"},
        {"sh010_version", "sh010_version"},
        {"", ""},
    };
    for (const auto& [clip, shot] : cases) EXPECT_EQ(ShotNameWithoutVersion(clip), shot) << clip;
}

TEST(WatermarkTokensTest, OnlyTheClipTokensAskForThePictureOnScreen) {
    // A name counts only inside braces, in any letter case, so the bare words "frame timecode" ask
    // for nothing.
    const std::pair<const char*, bool> cases[] = {
        {"{user} {date}", false}, {"{Shot}", true},          {"v{VERSION}", true}, {"{frame}", true},
        {"at {timecode}", true},  {"frame timecode", false}, {"{session}", false}, {"", false},
    };
    for (const auto& [text, asks] : cases) EXPECT_EQ(WatermarkTextHasClipTokens(text), asks) << text;
}

TEST(WatermarkTokensTest, ExportTextUsesTheRecipientsValues) {
    WatermarkRecipient recipient;
    recipient.recipient = "Vendor B";
    recipient.date = "2024-06-02";
    recipient.clip = "sh020.mov";
    recipient.studio = "South";
    recipient.has_frame = true;
    recipient.frame = 48;
    recipient.fps = 24.0;
    // Frame 48 at 24 is two seconds, hence 00:00:02:00. {user} stays as typed because the export
    // context does not admit it.
    EXPECT_EQ(ExportWatermarkText("{recipient} {date} {clip} {studio} {frame} {timecode} {user}", recipient),
              "Vendor B 2024-06-02 sh020.mov South 48 00:00:02:00 {user}");
}

TEST(TimecodeTest, FormatsAtNominalRates) {
    struct Case {
        int64_t frame;
        double fps;
        bool drop;
        const char* text;
    };
    // Rates are counted at their nominal whole number, 29.97 as 30 and 59.94 as 60. Drop-frame
    // skips two numbers a minute at 30 and four at 60, except in each tenth minute: ten minutes
    // are 18000 - 9 * 2 = 17982 frames. A negative frame is formatted like its positive twin with
    // a minus in front.
    const Case cases[] = {
        {0, 24.0, false, "00:00:00:00"},          {23, 24.0, false, "00:00:00:23"},
        {86400, 24.0, false, "01:00:00:00"},      {25, 25.0, true, "00:00:01:00"},  // drop-frame means nothing at 25
        {1800, 29.97, false, "00:01:00:00"},      {1799, 29.97, true, "00:00:59;29"},
        {1800, 29.97, true, "00:01:00;02"},   // numbers 0 and 1 skipped
        {17982, 29.97, true, "00:10:00;00"},  // but not at the tenth minute
        {3600, 59.94, true, "00:01:00;04"},       {-24, 24.0, false, "-00:00:01:00"},
        {24, 0.0, false, "00:00:01:00"},  // no usable rate: counted at 24
        {24, std::nan(""), false, "00:00:01:00"}, {90000 * 24, 24.0, false, "25:00:00:00"},  // hours do not wrap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimecode(c.frame, c.fps, c.drop), c.text)
            << c.frame << " at " << c.fps << (c.drop ? " drop" : "");
    }
}

}  // namespace
