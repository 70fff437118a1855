/*
 * Checks a shot's CDL record: its JSON form, the reader's refusals, equality, whether it changes
 * the picture, and the one-line message about it. Most tests take a fresh copy of one filled
 * record, change a single thing and look at the outcome. The reader returns an error text and
 * fills its target only on success. Equality skips the extra JSON value, so the tests compare that
 * separately wherever it matters.
 */
#include "model/shot_cdl.h"

#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Slope and saturation are off the identity, and all the texts and extra are set, so the record
// has an effect and a lost member can be noticed. The on flag keeps its default of true.
ShotCdl PresentCdl() {
    ShotCdl cdl;
    cdl.present = true;
    cdl.values.slope = {1.1, 1.0, 0.9};
    cdl.values.saturation = 0.9;
    cdl.id = "sh010_grade";
    cdl.source = "sh010.cc";
    cdl.refusal = "reason";
    cdl.extra = json{{"raw", 1}};
    return cdl;
}

TEST(ShotCdl, DefaultIsAbsentOnIdentityAndWritesNull) {
    const ShotCdl cdl;
    EXPECT_FALSE(cdl.present);
    // The switch is on even when no CDL is present, so setting present is enough to make a
    // correction count.
    EXPECT_TRUE(cdl.on);
    EXPECT_EQ(cdl.values, CdlValues{});
    EXPECT_TRUE(cdl.id.empty() && cdl.source.empty() && cdl.refusal.empty());
    EXPECT_TRUE(cdl.extra->is_null());
    EXPECT_TRUE(CdlStateToJson(cdl).is_null());
}

TEST(ShotCdl, PresentAndOnWritesOnlyTheValuesAndNonEmptyTexts) {
    ShotCdl cdl;
    cdl.present = true;
    const json plain = CdlStateToJson(cdl);
    EXPECT_EQ(plain, json::parse(R"({"slope":[1.0,1.0,1.0],"offset":[0.0,0.0,0.0],
                                     "power":[1.0,1.0,1.0],"saturation":1.0})"));

    // This record carries extra with the key "raw", which must not leak into the written form. The
    // on flag is written only when it is false, so its absence here means on.
    const json full = CdlStateToJson(PresentCdl());
    EXPECT_EQ(full["id"], "sh010_grade");
    EXPECT_EQ(full["source"], "sh010.cc");
    EXPECT_FALSE(full.contains("on"));
    EXPECT_FALSE(full.contains("key"));
    EXPECT_FALSE(full.contains("raw"));
}

TEST(ShotCdl, RoundTripsThroughItsJsonForm) {
    for (bool on : {true, false}) {
        ShotCdl cdl = PresentCdl();
        cdl.on = on;
        cdl.refusal.clear();  // neither JSON form carries it
        const json written = CdlStateToJson(cdl);
        EXPECT_EQ(written.contains("on"), !on);

        ShotCdl read;
        // Goes through text and not only through the JSON value, so numbers such as 1.1 must come
        // back from their printed form as the same double.
        EXPECT_EQ(ReadShotCdlJson(json::parse(written.dump()), read), "");
        EXPECT_TRUE(read.present);
        EXPECT_EQ(read.on, on);
        EXPECT_EQ(read, cdl);
        // Needs its own check: the written record did have an extra value, but equality does not
        // look at it.
        EXPECT_TRUE(read.extra->is_null());
    }
}

TEST(ShotCdl, ReadRefusalsLeaveTheTargetAlone) {
    struct Case {
        json input;
        std::string error;
    };
    // Each input breaks one rule, and the messages are compared word for word, so rewording one
    // means changing it here too. The byte \xff cannot occur in UTF-8. The infinite saturation
    // exists only as an in-memory value, since JSON text has no way to write it.
    const Case cases[] = {
        {json{{"id", 5}}, "id is not a string"},
        {json{{"source", "a\tb.cc"}}, "source has a control character"},
        {json{{"id", "x\x7fy"}}, "id has a control character"},
        {json{{"source", std::string("\xff.cc")}}, "source is not UTF-8"},
        {json{{"on", 1}}, "on is not true or false"},
        {json{{"slope", {1, 2}}}, "slope is not a list of three numbers"},
        {json{{"saturation", std::numeric_limits<double>::infinity()}}, "the saturation inf is not between 0 and 100"},
        {json(nullptr), "the CDL is not a JSON object with slope, offset, power and saturation"},
    };
    for (const Case& c : cases) {
        // The target is filled beforehand, so a reader that stored some members before finding the
        // fault would be caught by the comparison below.
        ShotCdl target = PresentCdl();
        const ShotCdl before = target;
        // The replace handler is needed for the failure message: plain dump() throws on the input
        // that holds the byte \xff.
        EXPECT_EQ(ReadShotCdlJson(c.input, target), c.error)
            << c.input.dump(-1, ' ', false, json::error_handler_t::replace);
        EXPECT_EQ(target, before);
        EXPECT_EQ(target.extra, before.extra);
    }
}

// An object with none of the four corrections still makes a present CDL, with identity values.
// Unknown keys are no error.
TEST(ShotCdl, ReadIgnoresUnknownKeysAndKeepsOnTrueWhenMissing) {
    ShotCdl target;
    EXPECT_EQ(ReadShotCdlJson(json{{"colour", "red"}, {"id", ""}}, target), "");
    EXPECT_TRUE(target.present);
    EXPECT_TRUE(target.on);
    EXPECT_EQ(target.values, CdlValues{});
}

TEST(ShotCdl, Equality) {
    ShotCdl a;
    ShotCdl b;
    // While present is false on both sides, these differences do not count. The refusal does,
    // because an absent CDL may still carry the reason it was refused.
    b.values.power[0] = 2.0;
    b.id = "other";
    b.source = "elsewhere";
    b.on = false;
    EXPECT_EQ(a, b) << "absent records ignore values, texts and on";
    b.refusal = "k";
    EXPECT_NE(a, b) << "the refusal counts even when absent";

    ShotCdl c = PresentCdl();
    ShotCdl d = PresentCdl();
    d.extra = json::array({1, 2, 3});
    EXPECT_EQ(c, d) << "extra never counts";

    struct Change {
        const char* what;
        // A lambda that captures nothing converts to a plain function pointer, so the table can
        // hold one change per row.
        void (*apply)(ShotCdl&);
    };
    const Change changes[] = {
        {"present", [](ShotCdl& x) { x.present = false; }},
        {"on", [](ShotCdl& x) { x.on = false; }},
        {"values", [](ShotCdl& x) { x.values.offset[2] = 0.001; }},
        {"id", [](ShotCdl& x) { x.id += "x"; }},
        {"source", [](ShotCdl& x) { x.source += "x"; }},
        {"refusal", [](ShotCdl& x) { x.refusal += "x"; }},
        {"NaN", [](ShotCdl& x) { x.values.saturation = std::numeric_limits<double>::quiet_NaN(); }},
    };
    for (const Change& change : changes) {
        // Starts from a fresh record each time, so exactly one member differs and the label names
        // the member that equality missed.
        ShotCdl changed = PresentCdl();
        change.apply(changed);
        EXPECT_NE(changed, PresentCdl()) << change.what;
    }
}

// The values are compared as numbers, not as bytes: -0.0 equals 0.0 and so has no effect. A NaN
// equals nothing, not even itself, so it counts as an effect. A single power of 1.0001 is enough,
// so the comparison must not round off small corrections.
TEST(ShotCdl, HasEffectOnlyWhenPresentOnAndOffTheIdentity) {
    struct Case {
        const char* what;
        void (*apply)(ShotCdl&);
        bool effect;
    };
    const Case cases[] = {
        {"a graded CDL", [](ShotCdl&) {}, true},
        {"absent", [](ShotCdl& x) { x.present = false; }, false},
        {"switched off", [](ShotCdl& x) { x.on = false; }, false},
        {"the identity", [](ShotCdl& x) { x.values = CdlValues{}; }, false},
        {"the identity with -0 offsets",
         [](ShotCdl& x) {
             x.values = CdlValues{};
             x.values.offset = {-0.0, -0.0, -0.0};
         },
         false},
        {"one power off",
         [](ShotCdl& x) {
             x.values = CdlValues{};
             x.values.power[2] = 1.0001;
         },
         true},
        {"a NaN",
         [](ShotCdl& x) {
             x.values = CdlValues{};
             x.values.saturation = std::numeric_limits<double>::quiet_NaN();
         },
         true},
    };
    for (const Case& c : cases) {
        ShotCdl cdl = PresentCdl();
        c.apply(cdl);
        EXPECT_EQ(CdlValues::HasEffect(cdl), c.effect) << c.what;
    }
}

TEST(ShotCdl, CopyMoveAndSelfAssignment) {
    const ShotCdl original = PresentCdl();

    ShotCdl copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.extra, original.extra);
    (*copy.extra)["raw"] = 2;
    EXPECT_EQ((*original.extra)["raw"], 1) << "the JSON value is deep-copied";
    // Sets "raw" back to 1. The check on the constructed record near the end compares extra with
    // the original, and equality alone would not notice a value left at 2.
    copy.extra = original.extra;

    ShotCdl& alias = copy;
    copy = alias;
    EXPECT_EQ(copy, original);

    ShotCdl moved;
    moved = std::move(copy);
    EXPECT_EQ(moved, original);
    // The pointer-like extra must still lead to a JSON value after the move, now null, so readers
    // may go on using it.
    EXPECT_TRUE(copy.extra->is_null());
    EXPECT_TRUE(copy.id.empty() && copy.source.empty() && copy.refusal.empty());
    // Flags and numbers stay after a move while the texts are emptied, so a moved-from record
    // still reports itself as present with its old values.
    EXPECT_TRUE(copy.present);
    EXPECT_EQ(copy.values, original.values);

    ShotCdl constructed(std::move(moved));
    EXPECT_EQ(constructed.extra, original.extra);
    EXPECT_TRUE(moved.extra->is_null());
}

TEST(ShotCdl, NonUtf8SourceStillSerialises) {
    ShotCdl cdl = PresentCdl();
    // A lone \xe9 is not valid UTF-8, and plain dump() throws on such text, so the bad bytes have
    // to be replaced before the JSON leaves the writer.
    cdl.source = std::string("/show/\xe9t\xe9.cc");  // Latin-1 file name
    std::string text;
    EXPECT_NO_THROW(text = CdlStateToJson(cdl).dump());
    ShotCdl read;
    EXPECT_EQ(ReadShotCdlJson(json::parse(text), read), "");
    // Each bad byte became U+FFFD, which is EF BF BD in UTF-8. The folder is gone because the
    // source keeps only its file name.
    EXPECT_EQ(read.source, "\xEF\xBF\xBDt\xEF\xBF\xBD.cc");
}

// The id is a short text; the source keeps only its file name, checked on its
// first 128 bytes, and is cut to 255 bytes between characters.
TEST(ShotCdl, IdAndSourceLimits) {
    const std::string e_acute = "\xC3\xA9";
    struct Case {
        const char* what;
        json input;
        std::string error, id, source;
    };
    // An id that is too long is refused, but a source is cut. 254 letters, a two-byte letter and
    // "x" make 257 bytes: a cut at 255 would split the letter, so 254 remain. With 127 letters
    // before it, the first 128 bytes end halfway through the letter, and the check on them refuses
    // the name. A control character is refused even beyond those 128 bytes.
    const Case cases[] = {
        {"128-byte id", json{{"id", std::string(128, 'i')}}, "", std::string(128, 'i'), ""},
        {"129-byte id", json{{"id", std::string(129, 'i')}}, "id is longer than 128 bytes", "", ""},
        {"full path", json{{"source", "/show/cdl/sh010.cc"}}, "", "", "sh010.cc"},
        {"Windows path", json{{"source", "C:\\grades\\sh020.ccc"}}, "", "", "sh020.ccc"},
        {"200-byte name", json{{"source", std::string(200, 's')}}, "", "", std::string(200, 's')},
        {"300-byte name", json{{"source", std::string(300, 's')}}, "", "", std::string(255, 's')},
        {"cut falls in a character", json{{"source", std::string(254, 's') + e_acute + "x"}}, "", "",
         std::string(254, 's')},
        {"128th byte inside a character", json{{"source", std::string(127, 's') + e_acute}}, "source is not UTF-8", "",
         ""},
        {"control past 128 bytes", json{{"source", std::string(150, 's') + "\x01"}}, "source has a control character",
         "", ""},
    };
    for (const Case& c : cases) {
        // A new record for each row keeps an id or source from one case out of the next.
        ShotCdl read;
        EXPECT_EQ(ReadShotCdlJson(c.input, read), c.error) << c.what;
        if (!c.error.empty()) continue;
        EXPECT_EQ(read.id, c.id) << c.what;
        EXPECT_EQ(read.source, c.source) << c.what;
    }
}

// A refusal takes the place of the numbers in the message, and its reason follows the prefix
// unchanged. A record that is neither present nor refused gives no message.
TEST(ShotCdl, SummaryOfARefusedCdlNamesTheReason) {
    ShotCdl refused;
    refused.refusal = "the red slope 150 is not between 0 and 100";
    EXPECT_EQ(RefuseCdlMessage(refused), "CDL refused: the red slope 150 is not between 0 and 100");
    EXPECT_EQ(RefuseCdlMessage(ShotCdl{}), "");
}

}  // namespace

TEST(ShotCdlSummary, NamesTheCorrectionAndItsNumbers) {
    ShotCdl cdl;
    EXPECT_EQ(RefuseCdlMessage(cdl), "");
    cdl.present = true;
    cdl.on = false;
    cdl.id = "sh010";
    cdl.source = "grade.ccc";
    cdl.values.slope = {1.1, 1.0, 0.95};
    cdl.values.offset = {0.01, 0.0, -0.02};
    cdl.values.saturation = 0.9;
    // Slope, power and saturation print with two decimals and offset with three, so 0.01 appears
    // as 0.010. \xC2\xB7 is a middle dot in UTF-8. The ending ", not applied" is there because on
    // is false.
    EXPECT_EQ(RefuseCdlMessage(cdl),
              "CDL sh010 (grade.ccc): slope 1.10 1.00 0.95 \xC2\xB7 offset 0.010 0.000 -0.020 \xC2\xB7 power 1.00 1.00 "
              "1.00 \xC2\xB7 sat 0.90, not applied");
    cdl.on = true;
    cdl.id.clear();
    cdl.source.clear();
    // rfind with position 0 can match only at the start, so this tests a prefix. Without id and
    // source, the colon follows "CDL" directly, with no stray space or empty brackets.
    EXPECT_EQ(RefuseCdlMessage(cdl).rfind("CDL: slope 1.10", 0), 0u);
}
