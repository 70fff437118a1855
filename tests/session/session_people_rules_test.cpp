/*
 * Pins the wording and ordering rules for the people in a session. The functions under test take
 * plain flags, numbers and strings and return labels, menu items, index lists or text segments, so
 * inputs and expected texts cover them without a live session. Labels and Joined flatten
 * structured results into strings, which keeps the expected values short and failures readable.
 */
#include "session/session_people_rules.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Labels(const std::vector<PersonMenuItem>& items) {
    std::vector<std::string> labels;
    // A disabled item keeps its place and gets a suffix, so one comparison covers order, presence
    // and enabled state.
    for (const PersonMenuItem& item : items)
        labels.push_back(std::string(ParticipantChangeLabel(item.kind)) + (item.enabled ? "" : " (greyed)"));
    return labels;
}

TEST(SessionPeopleRules, AnOnlineReviewSeatReadsAsItsRoles) {
    const char* const pilot = "Pilot \u00b7 in control";
    // The bits are 1 pilot, 2 decider and 4 notes. A guest who decides loses the word Guest, so 6
    // gives Decider, Notes, while the pilot's base text stays in front and bit 1 adds nothing to
    // it. For the host's own seat the bits are ignored.
    const struct {
        const char* base;
        int32_t bits;
        bool host_own_seat;
        std::string text;
    } cases[] = {
        {"Guest", 0, false, "Guest \u00b7 Viewer"},
        {"Guest", 4, false, "Guest \u00b7 Notes"},
        {"Guest", 2, false, "Decider"},
        {"Guest", 6, false, "Decider, Notes"},
        {pilot, 1, false, pilot},
        {pilot, 3, false, std::string(pilot) + " \u00b7 Decider"},
        {"Host", 6, true, "Host"},
        {pilot, 7, true, pilot},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParticipantRoleLabel(c.base, c.bits, c.host_own_seat), c.text) << c.base << " " << c.bits;
    EXPECT_EQ(RoleLabel(7), "Pilot, Decider, Notes");
    EXPECT_EQ(RoleLabel(8), "Viewer") << "a bit without a role";
}

TEST(PersonMenuItems, OfferWhatTheSeatMayDoToThatPerson) {
    struct Case {
        bool hosting, pilot, local, muted, hand;
        int right;
        std::vector<std::string> expected;
    };
    // Give Control is enabled when hosting is true and pilot is false. The hand and mute entries
    // need the local seat. The last number gives no decision entry for -1, Allow for 0 and Stop
    // for 1, and that entry needs a host looking at somebody else: the fifth row has 0 without
    // hosting, the last has 1 on the local seat, and neither shows it.
    const std::vector<Case> cases{
        {true, false, false, false, false, -1, {"Give Control"}},
        {true, true, false, false, false, -1, {"Give Control (greyed)"}},
        {true, true, true, false, false, -1, {"Give Control (greyed)", "Raise Hand", "Mute"}},
        {false, false, true, true, true, -1, {"Give Control (greyed)", "Lower Hand", "Unmute"}},
        {false, true, false, false, false, 0, {"Give Control (greyed)"}},
        {true, false, false, false, false, 0, {"Give Control", "Allow Decisions"}},
        {true, false, false, false, false, 1, {"Give Control", "Stop Decisions"}},
        {true, false, true, false, false, 1, {"Give Control", "Raise Hand", "Mute"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Labels(PersonMenuItems(c.hosting, c.pilot, c.local, c.muted, c.hand, c.right)), c.expected)
            << c.hosting << c.pilot << c.local << c.right;
    EXPECT_STREQ(GiveControlRefusalTip(true), "Already in control");
    EXPECT_STREQ(GiveControlRefusalTip(false), "Only the host gives control");
}

TEST(PeopleTexts, RolesHeadersAndHints) {
    // Being in control comes first and takes the decider right as an addition, while Decider alone
    // replaces Guest. Host needs both the second and the third flag.
    EXPECT_EQ(PersonRoleText(true, false, false, true), "Pilot \u00b7 in control \u00b7 Decider");
    EXPECT_EQ(PersonRoleText(false, true, true, false), "Host");
    EXPECT_EQ(PersonRoleText(false, true, false, false), "Guest") << "nobody reads Host on a guest's player";
    EXPECT_EQ(PersonRoleText(false, false, true, true), "Decider");
    EXPECT_EQ(PeopleHeaderText(-3), "In the room \u00b7 0");
    EXPECT_EQ(PeopleFooterHint(true, true), "Right-click a person: Give Control, Stop Decisions.");
    EXPECT_EQ(PeopleFooterHint(false, true), "Right-click yourself: raise your hand or mute your microphone.");
    EXPECT_EQ(NameWithHandUp("Ann", true), "Ann \u00b7 Hand up");
    EXPECT_EQ(SessionDisplayName(""), "Guest") << "a seat that gave no name";
    EXPECT_EQ(SessionDisplayName(" "), " ") << "a given name is shown as given";
    EXPECT_EQ(SessionDisplayName("Ann"), "Ann");
    EXPECT_EQ(ParticipantLabel("", true), "Guest (you)");
    EXPECT_EQ(ParticipantLabel("Ann", false), "Ann");
    EXPECT_EQ(RaisesAHandText("Ann"), "Ann raises a hand");
    EXPECT_EQ(GiveControlQuestion("Ann"), "Give control to Ann?");
    EXPECT_EQ(ReplyingToLabel("Ann", "ok"), "Replying to @Ann: \"ok\"");
}

TEST(OrderIndicesByMasks, PutsTheLocalSeatThenThePilotFirst) {
    // Index 2 is set in the first mask and leads; 1 and 3 are set in the second and keep their
    // order; 0 is in neither. In the next case index 1 is in both masks and appears once.
    EXPECT_EQ(OrderIndicesByMasks({false, false, true, false}, {false, true, false, true}),
              (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(OrderIndicesByMasks({false, true}, {true, true, true}), (std::vector<int>{1, 0}))
        << "the shorter mask bounds";
    EXPECT_TRUE(OrderIndicesByMasks({}, {}).empty());
}

// Emoji go in angle brackets and plain text in square ones, so segment borders show even around a
// single blank.
std::string Joined(const std::vector<ChatTextSegment>& segments) {
    std::string out;
    for (const ChatTextSegment& segment : segments)
        out += segment.is_emoji ? "<" + segment.text + ">" : "[" + segment.text + "]";
    return out;
}

TEST(ChatTextSegments, TurnEmoticonsAndUsableCodesIntoEmoji) {
    const std::vector<std::string>& usable = ChatEmojiCodes();
    EXPECT_EQ(Joined(ChatTextSegments("nice :like: :)", usable)), "[nice ]<:like:>[ ]<:smile:>");
    EXPECT_EQ(Joined(ChatTextSegments("a :nope: b", usable)), "[a :nope: b]") << "an unknown code stays text";
    EXPECT_EQ(Joined(ChatTextSegments(":-D", usable)), "<:laugh:>");
    EXPECT_EQ(Joined(ChatTextSegments("v2-1", usable)), "[v2]<:dislike:>") << "replaced inside words too";
    EXPECT_EQ(Joined(ChatTextSegments("<3 (Y)", usable)), "<:heart:>[ ]<:like:>");
    // Between the two colons lies "30 is late", which is no usable code, so the text stays one
    // segment.
    EXPECT_EQ(Joined(ChatTextSegments("12:30 is late:", usable)), "[12:30 is late:]");
    EXPECT_TRUE(ChatTextSegments("", usable).empty());
}

}  // namespace

TEST(SessionPanelTexts, NamesCountsAndMissingClips) {
    // The host mark appears only on the local person; a remote host shows the bare name. An empty
    // name becomes Guest, with the same mark for the local seat.
    const struct {
        const char* name;
        bool local, host;
        const char* label;
    } names[] = {
        {"Ann", true, true, "Ann (you, host)"},
        {"Ann", true, false, "Ann (you)"},
        {"Ann", false, true, "Ann"},
        {"", false, false, "Guest"},
        {"", true, false, "Guest (you)"},
    };
    for (const auto& c : names) EXPECT_EQ(PanelPersonLabel(c.name, c.local, c.host), c.label) << c.name << c.local;
    EXPECT_EQ(SessionCountsText(1, 1), "1 note \u00b7 1 drawing in this session");
    EXPECT_EQ(SessionCountsText(0, 3), "0 notes \u00b7 3 drawings in this session");
    // Negative counts are raised to 0, which takes the plural.
    EXPECT_EQ(SessionCountsText(-2, -1), "0 notes \u00b7 0 drawings in this session");
    EXPECT_EQ(MissingClipsText(1), "1 of the pilot's clips is not on this machine");
    EXPECT_EQ(MissingClipsText(3), "3 of the pilot's clips are not on this machine");
}
