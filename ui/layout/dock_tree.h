#pragma once
// The main window's panels as a tree: a split node shares its rectangle
// between two children along an axis, a leaf holds panel windows as tabs.
// The interface library in use has no docking, so the player keeps the tree
// itself and places the panel windows from it every frame. The shape of the
// tree is the factory one; what changes is where each split falls (the
// user's proportion, or else the panels' wanted sizes), which panels sit in
// which leaf, and the panels floated out of it. Plain values; no interface calls.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/layout/factory_layout.h"

// The size that places a split while the user has not moved it.
enum class DockWant : int32_t { kEven = 0, kSideColumn, kRightColumn, kSessionBar, kTimeline };

struct DockNode {
    int32_t id = 0;
    int32_t axis = -1;                // -1 a leaf; 0 children side by side along x; 1 stacked along y
    int32_t first = -1, second = -1;  // children, as node indexes
    float ratio = -1.0f;              // the first child's share set by the user; negative: follow `want`
    DockWant want = DockWant::kEven;
    bool want_is_second = false;    // the wanted size is the second child's
    bool band = true;               // a splitter band moves the split
    std::vector<std::string> tabs;  // a leaf's panel windows, in tab order
    int32_t selected = 0;           // a leaf's chosen tab
    bool takes_panels = true;       // a leaf whose panels may float and that takes docked tabs
    bool operator==(const DockNode&) const = default;
};

struct FloatingPanel {
    std::string window;
    PanelRect rect;  // the whole floating window, its grip included
    bool operator==(const FloatingPanel&) const = default;
};

struct DockTree {
    std::vector<DockNode> nodes;  // nodes[0] is the root
    std::vector<FloatingPanel> floating;
    bool operator==(const DockTree&) const = default;
};

// The wanted sizes, in pixels.
struct DockSizes {
    float side_column = 0.0f;
    float right_column = 0.0f;
    float session_bar = 0.0f;
    float timeline = 0.0f;
    float least = 32.0f;      // the least size of either child of a split the user moves
    float side_least = 0.0f;  // the side column's least width, when more than `least`
};

// The least size either child of `split` keeps: `least`, or for the side
// column's split the side column's own.
float SplitLeast(const DockNode& split, const DockSizes& sizes);

struct DockPlacement {
    std::vector<PanelRect> rects;  // by node index; empty for a node that is not live
    std::vector<bool> live;        // a leaf with a shown panel, or a split with a live child
};

using PanelShown = std::function<bool(const std::string& window)>;

// The factory tree: the media panel's column on the left; right of it the
// session bar over the viewer and the inspector, the timeline below them.
DockTree FactoryDockTree();

// Every node's rectangle within `area`. A split with one live child gives
// it the whole rectangle.
DockPlacement LayOutDockTree(const DockTree& tree, const PanelRect& area, const DockSizes& sizes,
                             const PanelShown& shown);

// The leaf (node index) holding `window` as a tab; -1 when none does.
int32_t LeafOfPanel(const DockTree& tree, const std::string& window);
// The index into `floating` of `window`; -1 when it does not float.
int32_t FloatOfPanel(const DockTree& tree, const std::string& window);

// The tab a leaf shows: its chosen one when shown, else the first shown; "" for none.
std::string DrawnTabOf(const DockTree& tree, int32_t leaf, const PanelShown& shown);
// The shown tabs of a leaf, in order.
std::vector<std::string> ShownTabsOf(const DockTree& tree, int32_t leaf, const PanelShown& shown);

// Takes `window` out of its leaf and floats it at `rect`; false when it is
// not docked in a leaf that lets its panels float.
bool FloatPanel(DockTree& tree, const std::string& window, const PanelRect& rect);
// Puts `window` (floating or docked) into `leaf` as its chosen last tab;
// false when the leaf does not take panels.
bool DockPanelAsTab(DockTree& tree, const std::string& window, int32_t leaf);

// The band between a split's two live children, `pad` either side of their
// boundary; nothing when the split has no band or a child is not live.
std::optional<PanelRect> SplitBandRect(const DockTree& tree, const DockPlacement& placement, int32_t node, float pad);
// The first child's share for the boundary at `pointer` (along the split's
// axis), each child keeping at least `least` pixels when there is room.
float SplitRatioAt(const PanelRect& node_rect, int32_t axis, float pointer, float least);

// Splitter memory: each split's first-child share, recorded once.
struct SplitterMemory {
    std::vector<std::pair<int32_t, float>> kept;  // node id, share
};
// Records the share of every split with two live children that has no entry yet.
void RememberSplitShares(SplitterMemory& memory, const DockTree& tree, const DockPlacement& placement);
// Puts the split back to its recorded share, each child keeping at least
// min(total / 2, least); false without a record or two live children.
bool ResetSplitToMemory(DockTree& tree, const DockPlacement& placement, const SplitterMemory& memory, int32_t node,
                        float least);

// The tree as a section of the layout text ("[DovraneDock][Tree]").
inline constexpr char kDockHeader[] = "[DovraneDock][Tree]";
std::string DockSectionText(const DockTree& tree);
// One line of the section applied to `tree` (which starts as the factory
// tree); malformed lines and unknown nodes or panels change nothing.
void ParseDockLine(DockTree& tree, const std::string& line);
// After reading: every panel of the factory tree in exactly one place (a
// lost one goes back to its factory leaf), chosen tabs in range.
void RepairDockTree(DockTree& tree);
