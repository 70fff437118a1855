/*
 * Checks how a mixed list of paths is folded into sequences by name alone; the paths need not
 * exist. A group is replaced by its first frame, and an acceptor may refuse it.
 */
#include <gtest/gtest.h>

#include "playlist/drop_sorting.h"
#include "playlist/sequence_grouping.h"

namespace {

using Paths = std::vector<std::string>;

// The default acceptor is an empty function, which refuses no group.
Paths Group(const Paths& in, bool enabled = true, const SequenceGroupAcceptor& acceptor = {}) {
    return GroupFilesIntoSequences(in, IsPictureExtension, true, enabled, acceptor);
}

TEST(GroupFilesIntoSequences, SequenceStandsOnceAtItsFirstMemberUnderItsFirstFrame) {
    EXPECT_EQ(Group({"/m/movie.mov", "/s/shot.0002.exr", "/m/b.txt", "/s/shot.0003.exr", "/s/shot.0001.exr"}),
              (Paths{"/m/movie.mov", "/s/shot.0001.exr", "/m/b.txt"}));
    // Backslash paths group too and come back with their own separators.
    EXPECT_EQ(Group({"C:\\s\\shot.0002.exr", "C:\\s\\shot.0001.exr"}), (Paths{"C:\\s\\shot.0001.exr"}));
}

TEST(GroupFilesIntoSequences, LeavesUngroupableFilesInPlace) {
    const std::vector<Paths> unchanged = {
        {"/s/shot.0001.exr"},                                                // a single numbered picture
        {"/s/a.000000001.exr", "/s/a.000000002.exr", "/s/a.000000003.exr"},  // 9 frame digits
        {"/m/clip.0001.mov", "/m/clip.0002.mov"},                            // movies are never candidates
        {"/s/x.0001.txt", "/s/x.0002.txt"},
    };
    for (const Paths& paths : unchanged) EXPECT_EQ(Group(paths), paths);
    const Paths frames = {"/s/shot.0001.exr", "/s/shot.0002.exr"};
    // With grouping switched off, even a plain run stays as separate files.
    EXPECT_EQ(Group(frames, false), frames);
}

TEST(GroupFilesIntoSequences, AcceptorRunsOncePerGroupAndCanRefuse) {
    int calls = 0;
    const Paths frames = {"/s/a.0001.png", "/s/a.0002.png", "/s/a.0003.png", "/s/b.png"};
    // Sees the whole group of three; b.png has no number and is not passed in. Refusal must leave
    // the list as it was.
    const auto refuse = [&](const Paths& members) {
        ++calls;
        EXPECT_EQ(members.size(), 3u);
        return false;
    };
    EXPECT_EQ(Group(frames, true, refuse), frames);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Group(frames, true, [](const Paths&) { return true; }), (Paths{"/s/a.0001.png", "/s/b.png"}));
}

}  // namespace
