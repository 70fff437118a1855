#include "tracker/tracker_link.h"

#include <gtest/gtest.h>

namespace app_link_test {

const std::string kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(AppLink, ParsesWhatItMayOpenAndRefusesTheRest) {
    struct Case {
        std::string link;
        std::string error;  // empty: ok
    };
    // Some links break more than one rule, so the words also fix which check speaks first:
    // ids=1&ids=1 has no entity_type either, yet the repeat is reported. The second link shows
    // what is let through: an empty pair (&&), an unknown key and a fragment.
    const Case cases[] = {
        {"DovraneReview://FLOW/?entity_type=Playlist&ids=0042,42,0042&server_hostname=Shots.Example.com", ""},
        {"dovranereview://kitsu?entity_type=Task&ids=" + kUuid + "&&other=1&server_hostname=k.example.com#frag", ""},
        {"dovranereview:flow?entity_type=Playlist", "not a dovranereview:// link"},
        {"dovranereview://flow/extra?entity_type=Playlist",
         "this link is for a tracker the player does not open from a link"},
        {"dovranereview://flow", "the link does not say what to open (entity_type)"},
        {"dovranereview://kitsu?entity_type=task", "the player opens Kitsu tasks from a link, nothing else"},
        {"dovranereview://ftrack?entity_type=version",
         "the player opens a Playlist or Versions from a link, nothing else"},
        {"dovranereview://flow?ids=1&ids=1", "the link gives ids twice"},
        {"dovranereview://flow?entity_type=%5", "the link's entity_type is badly encoded"},
        {"dovranereview://flow?entity_type=Playlist&ids=000", "the link's ids are not whole numbers"},
        {"dovranereview://flow?entity_type=Playlist&ids=1234567890123456789", "the link's ids are not whole numbers"},
        {"dovranereview://ftrack?entity_type=Version&ids=xyz", "the link's ids are not ftrack ids"},
        {"dovranereview://flow?entity_type=Playlist&ids=1&project_id=1,2",
         "the link's project_id is not a whole number"},
        {"dovranereview://flow?entity_type=Playlist&ids=1&server_hostname=-a.com",
         "the link's server_hostname is not a site name"},
        {"dovranereview://flow?entity_type=Playlist&ids=1&server_hostname=a.com:8080",
         "the link's server_hostname is not a site name"},
        {"dovranereview://flow?entity_type=Playlist&server_hostname=a.com", "the link names no entity"},
        {"dovranereview://flow?entity_type=Playlist\t", "the link holds a control character"},
        {"dovranereview://flow?" + std::string(16400, 'x'), "the link is too long"},
    };
    for (const Case& c : cases) {
        const LinkTarget target = ParseAppLink(c.link);
        // The link is cut to 90 characters in the message because the longest one runs past 16400.
        EXPECT_EQ(target.ok, c.error.empty()) << c.link.substr(0, 90);
        EXPECT_EQ(target.error, c.error) << c.link.substr(0, 90);
    }
    const LinkTarget flow = ParseAppLink(cases[0].link);
    EXPECT_EQ(flow.tracker, "flow");
    // Repeats are dropped by their text, not their number: 0042,42,0042 keeps 0042 and 42, in the
    // order they first came.
    EXPECT_EQ(flow.ids, (std::vector<std::string>{"0042", "42"}));
    EXPECT_EQ(flow.server_hostname, "shots.example.com");
    EXPECT_EQ(DescribeLinkForLog(flow), "[OpenLink] flow Playlist (2 selected, 2 shown) from shots.example.com");

    std::vector<std::string> ids;
    std::string many;
    // The numbers 1 to 501 are all different, so dropping repeats cannot bring the list back to
    // 500.
    for (int i = 1; i <= 501; ++i) many += (i > 1 ? "," : "") + std::to_string(i);
    EXPECT_EQ(ParseAppLink("dovranereview://flow?entity_type=Playlist&server_hostname=a.b&ids=" + many).error,
              "the link names more than 500 entities");
    // The two spellings differ only in case and come out as one lower-case id.
    EXPECT_TRUE(ParseUuidIds(kUuid + "," + std::string("0F8FAD5B-D9CB-469F-A165-70867728950E"), ids));
    EXPECT_EQ(ids, std::vector<std::string>{kUuid});
    // The comma at the end leaves an empty last id, which fails the whole list.
    EXPECT_FALSE(ParseUuidIds(kUuid + ",", ids));
}

TEST(AppLink, ALinkOfASiteNotSetUpSaysWhichKindItWants) {
    EXPECT_EQ(LinkSiteRefusal("shots.example.com", "flow"),
              "This link comes from shots.example.com, which is not a Flow site set up in File > Tracker...: "
              "nothing was opened");
}

}  // namespace app_link_test
