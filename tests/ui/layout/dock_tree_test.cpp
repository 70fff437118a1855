/*
 * Checks the dock tree, whose splits and tabbed leaves are laid out into one rectangle per node.
 * Tests start from the factory tree, change it by setting a split's ratio or by floating and
 * docking panels, then lay it out and compare exact pixels. Nodes are addressed by fixed index, so
 * the expectations hold only while the factory tree keeps its node order. A placement shows the
 * tree as it was at the call, so it is made again after a change. The last tests pass the tree
 * through its text form, where a repair follows the parsing.
 */
#include "ui/layout/dock_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// The tree knows a panel by its window title. The section text tests below spell these titles out
// again, so a changed title has to be changed there too.
constexpr char kMedia[] = "Media & Session";
constexpr char kInspector[] = "Inspector & Tools";
constexpr char kTimeline[] = "Timeline & Version Board";
constexpr char kContactSheet[] = "Contact Sheet 2D";

// Node indexes of the factory tree.
constexpr int32_t kRoot = 0, kMediaLeaf = 1, kSessionLeaf = 3, kRightSplit = 5, kViewerLeaf = 6, kInspectorLeaf = 7,
                  kTimelineLeaf = 8;

// Starts at y 28 and ends at 28 + 692 = 720, so a layout that dropped the top offset would fail.
const PanelRect kArea{0.0f, 28.0f, 1280.0f, 692.0f};

// Leaves side_least unset; the test of the side column's own least width sets it on its copy.
DockSizes Sizes() {
    DockSizes sizes;
    sizes.side_column = 256.0f;
    sizes.right_column = 320.0f;
    sizes.session_bar = 42.0f;
    sizes.timeline = 210.0f;
    sizes.least = 120.0f;
    return sizes;
}

PanelShown ShownExcept(std::set<std::string> hidden) {
    // Captured by value, since the returned function outlives the parameter.
    return [hidden](const std::string& window) { return hidden.count(window) == 0; };
}

TEST(DockTreeTest, TheFactoryTreePlacesThePanelsFromTheirWantedSizes) {
    const DockTree tree = FactoryDockTree();
    const DockPlacement all = LayOutDockTree(tree, kArea, Sizes(), ShownExcept({}));
    // The side column takes 256 px and the session bar 42 px, so the viewer starts at (256, 28 +
    // 42 = 70). The timeline's 210 px put its top at 720 - 210 = 510, which leaves 510 - 70 = 440
    // px of height. The inspector's 320 px start at 960 and leave 960 - 256 = 704 px of width.
    EXPECT_EQ(all.rects[kMediaLeaf], (PanelRect{0, 28, 256, 692}));
    EXPECT_EQ(all.rects[kSessionLeaf], (PanelRect{256, 28, 1024, 42}));
    EXPECT_EQ(all.rects[kViewerLeaf], (PanelRect{256, 70, 704, 440}));
    EXPECT_EQ(all.rects[kInspectorLeaf], (PanelRect{960, 70, 320, 440}));
    EXPECT_EQ(all.rects[kTimelineLeaf], (PanelRect{256, 510, 1024, 210}));

    // A hidden panel's leaf is not live and its sibling takes the room.
    const DockPlacement some = LayOutDockTree(tree, kArea, Sizes(), ShownExcept({kMedia, kInspector}));
    EXPECT_FALSE(some.live[kMediaLeaf]);
    EXPECT_FALSE(some.live[kInspectorLeaf]);
    // Both neighbours gone, the viewer spans all 1280 px; its height stays at 440 because the
    // session bar and the timeline are still shown.
    EXPECT_EQ(some.rects[kViewerLeaf], (PanelRect{0, 70, 1280, 440}));
    EXPECT_EQ(some.rects[kTimelineLeaf], (PanelRect{0, 510, 1280, 210}));
}

TEST(DockTreeTest, AUserShareHoldsItsProportionAndKeepsBothChildrenTheLeastSize) {
    DockTree tree = FactoryDockTree();
    struct Case {
        float pointer, share, media_width;
    } cases[] = {
        {400.0f, 400.0f / 1280.0f, 400.0f}, {10.0f, 120.0f / 1280.0f, 120.0f}, {1275.0f, 1160.0f / 1280.0f, 1160.0f}};
    // Pointer 400 lies 400 / 1280 = 0.3125 along the area. Pointer 10 would leave the left child
    // 10 px, so it is raised to 120; pointer 1275 would leave the right child 5 px, so it is
    // lowered to 1280 - 120 = 1160.
    for (const Case& c : cases) {
        // Once a ratio is set it decides the width, in place of the wanted 256 px.
        tree.nodes[kRoot].ratio = SplitRatioAt(kArea, 0, c.pointer, 120.0f);
        EXPECT_FLOAT_EQ(tree.nodes[kRoot].ratio, c.share) << c.pointer;
        EXPECT_EQ(LayOutDockTree(tree, kArea, Sizes(), ShownExcept({})).rects[kMediaLeaf].w, c.media_width)
            << c.pointer;
    }
    // The proportion follows a wider window.
    tree.nodes[kRoot].ratio = 0.25f;
    const PanelRect wide{0, 28, 1920, 1052};
    // 0.25 x 1920 = 480, where the same share of the 1280 px area would be 320.
    EXPECT_EQ(LayOutDockTree(tree, wide, Sizes(), ShownExcept({})).rects[kMediaLeaf].w, 480.0f);
}

// The side column keeps a least width of its own, wider than other panels':
// dragged to 120 px its rows could name no shot. Its split alone takes it.
TEST(DockTreeTest, TheSideColumnKeepsItsOwnLeastWidth) {
    DockTree tree = FactoryDockTree();
    DockSizes sizes = Sizes();
    sizes.side_least = 180.0f;
    // The least size comes from the split itself, so pointer 10 stops at 180 here and not at the
    // general 120.
    tree.nodes[kRoot].ratio = SplitRatioAt(kArea, 0, 10.0f, SplitLeast(tree.nodes[kRoot], sizes));
    EXPECT_EQ(LayOutDockTree(tree, kArea, sizes, ShownExcept({})).rects[kMediaLeaf].w, 180.0f);
    // 0.05 x 1280 = 64 px. No drag limits this value, so the layout has to apply the least size as
    // well.
    tree.nodes[kRoot].ratio = 0.05f;  // a share kept from a narrower least
    EXPECT_EQ(LayOutDockTree(tree, kArea, sizes, ShownExcept({})).rects[kMediaLeaf].w, 180.0f);
    // The splits at indexes 4 and 5 keep the general least size although side_least is set.
    EXPECT_FLOAT_EQ(SplitLeast(tree.nodes[kRightSplit - 1], sizes), 120.0f);
    EXPECT_FLOAT_EQ(SplitLeast(tree.nodes[kRightSplit], sizes), 120.0f);
}

TEST(DockTreeTest, APanelFloatsOutOfItsLeafAndDocksAsTheChosenTabOfAnother) {
    DockTree tree = FactoryDockTree();
    EXPECT_FALSE(FloatPanel(tree, "Viewport", {0, 0, 100, 100})) << "the viewer stays docked";
    ASSERT_TRUE(FloatPanel(tree, kMedia, {24, 52, 320, 600}));
    EXPECT_EQ(LeafOfPanel(tree, kMedia), -1);
    EXPECT_EQ(FloatOfPanel(tree, kMedia), 0);
    EXPECT_FALSE(FloatPanel(tree, kMedia, {0, 0, 10, 10})) << "already floating";
    // The leaf stays in the tree, so the other indexes still hold, but without tabs it is not live
    // even when no panel is hidden.
    EXPECT_FALSE(LayOutDockTree(tree, kArea, Sizes(), ShownExcept({})).live[kMediaLeaf]);

    EXPECT_FALSE(DockPanelAsTab(tree, kMedia, kViewerLeaf)) << "the viewer's leaf takes no tabs";
    EXPECT_FALSE(DockPanelAsTab(tree, kMedia, kRightSplit)) << "only a leaf takes tabs";
    ASSERT_TRUE(DockPanelAsTab(tree, kMedia, kTimelineLeaf));
    EXPECT_TRUE(tree.floating.empty());
    // The docked panel is added after the tabs already there and becomes the chosen one, index 2
    // of three.
    EXPECT_EQ(tree.nodes[kTimelineLeaf].tabs, (std::vector<std::string>{kTimeline, kContactSheet, kMedia}));
    EXPECT_EQ(DrawnTabOf(tree, kTimelineLeaf, ShownExcept({})), kMedia);
    EXPECT_EQ(DrawnTabOf(tree, kTimelineLeaf, ShownExcept({kMedia})), kTimeline) << "a hidden chosen tab gives way";
    EXPECT_EQ(ShownTabsOf(tree, kTimelineLeaf, ShownExcept({kTimeline, kContactSheet})),
              std::vector<std::string>{kMedia});

    // Moved on again, the leaf it left keeps a chosen tab in range.
    ASSERT_TRUE(DockPanelAsTab(tree, kMedia, kInspectorLeaf));
    EXPECT_EQ(tree.nodes[kTimelineLeaf].tabs, (std::vector<std::string>{kTimeline, kContactSheet}));
    // Index 2 was chosen when the panel left; with two tabs remaining that would be past the end,
    // so the first tab is drawn.
    EXPECT_EQ(DrawnTabOf(tree, kTimelineLeaf, ShownExcept({})), kTimeline);
}

TEST(DockTreeTest, TheSplitterBandLiesOnTheBoundaryOnlyBetweenTwoLiveChildren) {
    const DockTree tree = FactoryDockTree();
    const DockPlacement all = LayOutDockTree(tree, kArea, Sizes(), ShownExcept({}));
    // The boundary is at x 256 and the band reaches 4 px to each side: it starts at 252 and is 8
    // px wide. The right split's boundary at 960 gives 956 in the same way.
    EXPECT_EQ(SplitBandRect(tree, all, kRoot, 4.0f), (PanelRect{252, 28, 8, 692}));
    EXPECT_EQ(SplitBandRect(tree, all, kRightSplit, 4.0f), (PanelRect{956, 70, 8, 440}));
    EXPECT_FALSE(SplitBandRect(tree, all, 2, 4.0f)) << "the session bar's split does not move";
    EXPECT_FALSE(SplitBandRect(tree, all, kMediaLeaf, 4.0f)) << "a leaf has no band";
    const DockPlacement some = LayOutDockTree(tree, kArea, Sizes(), ShownExcept({kInspector}));
    EXPECT_FALSE(SplitBandRect(tree, some, kRightSplit, 4.0f));
}

TEST(DockTreeTest, ADoubleClickedSplitGoesBackToTheShareFirstSeen) {
    DockTree tree = FactoryDockTree();
    const PanelRect area{0, 0, 1000, 600};
    DockSizes sizes = Sizes();
    sizes.side_column = 300.0f;
    SplitterMemory memory;
    // Records the root's share, 300 / 1000 = 0.3. With the inspector hidden the right split has
    // one live child, so nothing is kept for it yet.
    RememberSplitShares(memory, tree, LayOutDockTree(tree, area, sizes, ShownExcept({kInspector})));
    tree.nodes[kRoot].ratio = 0.7f;
    // A later click records nothing new for a split already kept.
    RememberSplitShares(memory, tree, LayOutDockTree(tree, area, sizes, ShownExcept({})));
    const DockPlacement now = LayOutDockTree(tree, area, sizes, ShownExcept({}));
    // Puts back 0.3 and not the 0.7 set in between: 300 px for the side column and the other 700
    // px for node 2.
    ASSERT_TRUE(ResetSplitToMemory(tree, now, memory, kRoot, 32.0f));
    const DockPlacement back = LayOutDockTree(tree, area, sizes, ShownExcept({}));
    EXPECT_EQ(back.rects[kMediaLeaf].w, 300.0f);
    EXPECT_EQ(back.rects[2].w, 700.0f);
    // The inspector's split was first seen on the second click.
    EXPECT_TRUE(ResetSplitToMemory(tree, back, memory, kRightSplit, 32.0f));
    SplitterMemory none;
    EXPECT_FALSE(ResetSplitToMemory(tree, back, none, kRoot, 32.0f)) << "nothing recorded";
    EXPECT_FALSE(
        ResetSplitToMemory(tree, LayOutDockTree(tree, area, sizes, ShownExcept({kMedia})), memory, kRoot, 32.0f))
        << "one child not live";
}

TEST(DockTreeTest, TheSectionTextReadsBackToTheSameTree) {
    DockTree tree = FactoryDockTree();
    // This ratio and the 60.5 below have short, exact decimal forms, so the trees can be compared
    // for equality after the text.
    tree.nodes[kRoot].ratio = 0.3125f;
    ASSERT_TRUE(DockPanelAsTab(tree, kInspector, kMediaLeaf));
    ASSERT_TRUE(FloatPanel(tree, kTimeline, {40, 60.5f, 700, 300}));
    const std::string text = DockSectionText(tree);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(std::string(kDockHeader) + "\n", 0), 0u) << text;
    // Node numbers in the text count from one, so the media leaf, index 1, is written as 2. The 1
    // after it is the chosen tab, counted from zero: the inspector, docked last.
    EXPECT_NE(text.find("Leaf=2,1,Media & Session|Inspector & Tools\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Float=40,60.5,700,300,Timeline & Version Board\n"), std::string::npos) << text;

    DockTree read = FactoryDockTree();
    std::istringstream lines(text);
    // The header line goes through the parser too. The target starts as a factory tree, so the
    // lines must also clear what it holds by default, such as the inspector in its own leaf.
    for (std::string line; std::getline(lines, line);) ParseDockLine(read, line);
    RepairDockTree(read);
    EXPECT_EQ(read, tree);
}

TEST(DockTreeTest, DamagedLinesChangeNothingAndALostPanelGoesHome) {
    const DockTree factory = FactoryDockTree();
    // Since the numbers count from one, Split=2 names the media leaf, which is no split, and
    // Leaf=7 names the viewer's leaf, which takes no tabs. Each line gets a fresh copy, so one
    // line's effect cannot hide another's.
    for (const char* line :
         {"Split=1", "Split=1,abc", "Split=2,0.5", "Split=99,0.5", "Split=1,0.5,7", "Leaf=7,0,Media & Session",
          "Leaf=2", "Leaf=99,0,Media & Session", "Float=1,2,3,Media & Session", "Float=0,0,0,0,Media & Session",
          "Float=0,0,50,50,Viewport", "Float=0,0,50,50,Nothing", "Split=1,nan", "Nonsense", "=", ""}) {
        DockTree tree = factory;
        ParseDockLine(tree, line);
        RepairDockTree(tree);
        EXPECT_EQ(tree, factory) << line;
    }
    // A leaf that names another leaf's panel takes it; one naming no known panel empties.
    DockTree tree = factory;
    // Leaf=9 is node 8, the timeline's leaf. It takes the media panel out of node 1, drops the
    // unknown name, and its chosen tab 5 falls back to 0.
    ParseDockLine(tree, "Leaf=9,5,Timeline & Version Board|Media & Session|Unknown");
    // Leaf=8 is the inspector's leaf, left with no names. The repair puts the inspector back, as
    // no other leaf holds it.
    ParseDockLine(tree, "Leaf=8,0,");
    RepairDockTree(tree);
    EXPECT_EQ(tree.nodes[kTimelineLeaf].tabs, (std::vector<std::string>{kTimeline, kMedia, kContactSheet}))
        << "the leaf's own panel that the line does not name stays, after";
    EXPECT_EQ(tree.nodes[kTimelineLeaf].selected, 0) << "a chosen tab out of range";
    EXPECT_TRUE(tree.nodes[kMediaLeaf].tabs.empty());
    EXPECT_EQ(tree.nodes[kInspectorLeaf].tabs, std::vector<std::string>{kInspector}) << "its own panel stays";
    // A panel lost from every leaf goes back to its factory leaf.
    tree = factory;
    tree.nodes[kInspectorLeaf].tabs.clear();
    RepairDockTree(tree);
    EXPECT_EQ(tree, factory);
}

}  // namespace
