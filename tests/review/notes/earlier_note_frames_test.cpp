// Which earlier notes mark the timeline: versions before the one on screen.
#include <gtest/gtest.h>

#include "review/notes/earlier_note_frames.h"

namespace {

using earlier_notes::EarlierCard;
using earlier_notes::EarlierNoteFrames;

// Gives the card one picture per frame, then one whose flag says it has no frame. That last one
// carries frame 0, so a reader that ignored the flag would put a 0 in the results.
EarlierCard CardOn(const std::string& id, const std::string& version, std::vector<int32_t> frames) {
    EarlierCard card;
    card.id = id;
    card.version = version;
    for (const int32_t frame : frames) card.thumbnails.push_back({"/p/" + id + ".png", true, frame, ""});
    card.thumbnails.push_back({"/p/" + id + "-still.png", false, 0, ""});  // a picture without a frame
    return card;
}

// Versions compare by number, whatever the case or prefix: "V2" is 2 and "10" is 10. For "v004",
// cards a (3) and b (1) give 40, 12, 12, 7, which becomes 7, 12, 40, while c is the same version
// and drops out. "final" has no number and marks nothing, and "latest" on screen finds nothing
// earlier.
TEST(EarlierNoteFrames, OnlyEarlierVersionsCountSortedAndOnce) {
    const std::vector<EarlierCard> cards = {CardOn("a", "v003", {40, 12}), CardOn("b", "V1", {12, 7}),
                                            CardOn("c", "v004", {99}), CardOn("d", "v009", {5}),
                                            CardOn("e", "final", {3})};
    struct Case {
        const char* label;
        std::vector<int32_t> frames;
    };
    for (const Case& c : std::vector<Case>{
             {"v004", {7, 12, 40}}, {"V2", {7, 12}}, {"v001", {}}, {"10", {5, 7, 12, 40, 99}}, {"latest", {}}})
        EXPECT_EQ(EarlierNoteFrames(cards, c.label, {}), c.frames) << c.label;
}

TEST(EarlierNoteFrames, LeftOutNotesMarkNothing) {
    const std::vector<EarlierCard> cards = {CardOn("a", "v1", {10}), CardOn("b", "v2", {20, 10})};
    // Frame 10 stays although b is left out, because card a marks it too.
    EXPECT_EQ(EarlierNoteFrames(cards, "v3", {"b"}), (std::vector<int32_t>{10}));
    EXPECT_EQ(EarlierNoteFrames(cards, "v3", {"a", "b"}), std::vector<int32_t>{});
}

}  // namespace
