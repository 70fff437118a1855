#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/tracker_link.h"

namespace {

using Ids = std::vector<std::string>;

// One id in two letter cases. The parser must lower the first form and then see the second as a
// repeat, so both have to spell the same id.
constexpr const char* kTask = "5F0C1D2E-3A4B-4C5D-8E6F-7A8B9C0D1E2F";
constexpr const char* kTaskLower = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";

// Gives "1,2,3" for 3. The tests call it with 500 and 501 to stand on either side of the entity
// limit.
std::string Numbers(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + std::to_string(i);
    return list;
}

TEST(TrackerLinks, ReadsWhatTheLinkNames) {
    // Scheme, tracker and site name come in mixed case, with a slash before the query and a
    // fragment at the end. The link still parses, and the tracker, ids and site name come out in
    // lower case.
    const LinkTarget task = ParseAppLink(std::string("DovraneReview://KITSU/?entity_type=Task&ids=") + kTask + "," +
                                         kTaskLower + "&server_hostname=Kitsu.Studio.example#frag");
    ASSERT_TRUE(task.ok) << task.error;
    EXPECT_EQ(task.tracker, "kitsu");
    EXPECT_EQ(task.ids, Ids{kTaskLower});  // the same id in two cases counts once
    EXPECT_EQ(task.server_hostname, "kitsu.studio.example");

    // Ids compare as text, so 007 and 7 are two ids while the second 12 is dropped: 007,12,7,12
    // becomes three. The second '?' parts fields as '&' does, or selected_ids would swallow
    // project_id. The empty field between "&&" and the bad escape in a key the parser does not use
    // do no harm.
    const LinkTarget flow = ParseAppLink(
        "dovranereview://flow?entity_type=Version&ids=007,12,7,12&selected_ids=12"
        "?project_id=&other=%zz&&server_hostname=flow.example");
    ASSERT_TRUE(flow.ok) << flow.error;
    EXPECT_EQ(flow.ids, (Ids{"007", "12", "7"}));
    EXPECT_EQ(flow.selected_ids, Ids{"12"});
    EXPECT_EQ(flow.project_id, "");
    // The counts are the sizes of the two lists above: one selected id, three ids shown.
    EXPECT_EQ(DescribeLinkForLog(flow), "[OpenLink] flow Version (1 selected, 3 shown) from flow.example");

    // Exactly 500 ids still pass; the next test shows 501 refused.
    EXPECT_TRUE(ParseAppLink("dovranereview://flow?entity_type=Version&ids=" + Numbers(500) + "&server_hostname=f").ok);
    const std::string padded = "dovranereview://flow?entity_type=Version&ids=1&server_hostname=f&pad=";
    // The padding brings the link to exactly kLongestLink characters, so the longest length itself
    // is allowed. The subtraction is unsigned and relies on the prefix being shorter than the
    // limit.
    EXPECT_TRUE(ParseAppLink(padded + std::string(kLongestLink - padded.size(), 'x')).ok);
}

TEST(TrackerLinks, RefusesWhatIsNotAWellFormedLink) {
    // Both prefixes end in "ids=", so a case adds its list, and further fields after an '&'. The
    // prefix alone is the link that names no entity.
    const std::string flow = "dovranereview://flow?entity_type=Version&server_hostname=f.example&ids=";
    const std::string kitsu = "dovranereview://kitsu?entity_type=Task&server_hostname=k.example&ids=";
    const struct {
        std::string link;
        const char* error;
    } cases[] = {
        {flow + "1&pad=" + std::string(kLongestLink, 'x'), "the link is too long"},
        {flow + "1\t", "the link holds a control character"},
        {flow + "1\x7f", "the link holds a control character"},
        {"https://flow?entity_type=Version", "not a dovranereview: link"},
        {"dovranereview:flow?entity_type=Version", "not a dovranereview:// link"},
        {"dovranereview://flow/x?ids=1", "this link is for a tracker the player does not open from a link"},
        {"dovranereview://flow", "the link does not say what to open (entity_type)"},
        {"dovranereview://kitsu?entity_type=task&ids=1", "the player opens Kitsu tasks from a link, nothing else"},
        {"dovranereview://ftrack?entity_type=version",
         "the player opens a Playlist or Versions from a link, nothing else"},
        {flow + "1&ids=1", "the link gives ids twice"},
        {flow + "1%2", "the link's ids is badly encoded"},
        {flow + "1%zz", "the link's ids is badly encoded"},
        // An encoded NUL or line break passes the raw check and fails as an id.
        {flow + "1%00", "the link's ids are not whole numbers"},
        {kitsu + std::string(kTask) + "%0A", "the link's ids are not Kitsu ids"},
        {"dovranereview://ftrack?entity_type=Playlist&server_hostname=f&ids=1", "the link's ids are not ftrack ids"},
        {flow + "0", "the link's ids are not whole numbers"},
        {flow + "1234567890123456789", "the link's ids are not whole numbers"},
        {flow + "1,,2", "the link's ids are not whole numbers"},
        {flow + Numbers(501), "the link names more than 500 entities"},
        {flow + "1&project_id=1,2", "the link's project_id is not a whole number"},
        {kitsu + std::string(kTask) + "&project_id=p1", "the link's project_id is not a Kitsu id"},
        {"dovranereview://flow?entity_type=Version&ids=1&server_hostname=-a",
         "the link's server_hostname is not a site name"},
        {"dovranereview://flow?entity_type=Version&ids=1&server_hostname=a..b",
         "the link's server_hostname is not a site name"},
        {"dovranereview://flow?entity_type=Version&ids=1&server_hostname=a:443",
         "the link's server_hostname is not a site name"},
        {"dovranereview://flow?entity_type=Version&ids=1", "the link does not name its site (server_hostname)"},
        {flow, "the link names no entity"},
    };
    for (const auto& c : cases) {
        const LinkTarget target = ParseAppLink(c.link);
        // The message is cut to 120 characters because the first case is longer than kLongestLink.
        EXPECT_FALSE(target.ok) << c.link.substr(0, 120);
        EXPECT_EQ(target.error, c.error) << c.link.substr(0, 120);
        EXPECT_TRUE(target.ids.empty() && target.tracker.empty());  // a refusal carries its text only
    }
}

// '+' and "%20" both become a space. An escape cut short ("%2") or without hex digits ("%zz")
// makes the call return false, which ParseAppLink reports as a badly encoded value.
TEST(TrackerLinks, ValuesDecodePercentAndPlus) {
    std::string out;
    EXPECT_TRUE(DecodeLinkValue("a%20b+c", out));
    EXPECT_EQ(out, "a b c");
    EXPECT_FALSE(DecodeLinkValue("a%2", out));
    EXPECT_FALSE(DecodeLinkValue("a%zz", out));
}

TEST(TrackerLinks, WhatALinkOpensAndWhichRowItShows) {
    // Built by hand, so the opening rules are tested apart from the parser. ok is set because a
    // refused target would only pass its error on, as the last check shows.
    LinkTarget target;
    target.ok = true;
    target.entity_type = "Version";
    target.ids = {"1", "2", "3"};
    // With none or one selected, all the link's ids are shown, and a selected id missing from them
    // is added at the end: 9 gives 1,2,3,9. With several selected, only those are shown, in the
    // order of ids and with strangers last, so 9,3,1 becomes 1,3,9. Focus goes to the first shown
    // of the selected ids, here 1 and not 9.
    const struct {
        Ids selected;
        Ids ids;
        const char* focus;
    } cases[] = {
        {{}, {"1", "2", "3"}, "1"},
        {{"9"}, {"1", "2", "3", "9"}, "9"},
        {{"2"}, {"1", "2", "3"}, "2"},
        {{"9", "3", "1"}, {"1", "3", "9"}, "1"},
    };
    for (const auto& c : cases) {
        target.selected_ids = c.selected;
        const PendingOpen open = PendingOpenFromLink(target);
        ASSERT_TRUE(open.ok);
        EXPECT_EQ(open.ids, c.ids);
        EXPECT_EQ(open.focus_id, c.focus);
        EXPECT_FALSE(open.is_task);
    }
    // The target still carries three ids. One selected id settles which playlist is meant; without
    // it the choice is open and the result is a message.
    target.entity_type = "Playlist";
    target.selected_ids = {"2"};
    EXPECT_EQ(PendingOpenFromLink(target).playlist_id, "2");
    target.selected_ids = {};
    EXPECT_EQ(PendingOpenFromLink(target).message, "open one playlist at a time");
    // A refused link needs no separate handling by the caller: the parser's error comes out as the
    // message.
    EXPECT_EQ(PendingOpenFromLink(ParseAppLink("x")).message, "not a dovranereview: link");
}

}  // namespace
