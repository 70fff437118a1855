/*
 * Turns a fixed-shape tree of splits and tabbed leaves into rectangles, and edits, saves and
 * reloads that tree. Layout takes two passes from node 0: the first marks, from the leaves up,
 * which nodes have something to show, the second hands rectangles down through the marked nodes.
 * The splitter helpers read the resulting placement, so it has to come from the same tree. Edits
 * take a panel out of its old place before adding it to the new one. When loading, lines are
 * applied one by one to a factory tree and the repair runs after the last.
 */
#include "ui/layout/dock_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

DockNode Leaf(int32_t id, std::vector<std::string> tabs, bool takes_panels = true) {
    DockNode node;
    node.id = id;
    node.tabs = std::move(tabs);
    node.takes_panels = takes_panels;
    return node;
}

DockNode Split(int32_t id, int32_t axis, int32_t first, int32_t second, DockWant want, bool want_is_second, bool band) {
    DockNode node;
    node.id = id;
    node.axis = axis;
    node.first = first;
    node.second = second;
    node.want = want;
    node.want_is_second = want_is_second;
    node.band = band;
    return node;
}

// The axis alone tells a leaf from a split: Leaf() leaves it at the default -1, Split() sets 0 or
// 1.
bool IsLeaf(const DockNode& node) { return node.axis < 0; }

bool ValidIndex(const DockTree& tree, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < tree.nodes.size();
}

float Extent(const PanelRect& rect, int32_t axis) { return axis == 0 ? rect.w : rect.h; }

float Wanted(const DockSizes& sizes, DockWant want, float extent) {
    switch (want) {
        case DockWant::kSideColumn: return sizes.side_column;
        case DockWant::kRightColumn: return sizes.right_column;
        case DockWant::kSessionBar: return sizes.session_bar;
        case DockWant::kTimeline: return sizes.timeline;
        case DockWant::kEven: break;
    }
    return extent / 2.0f;
}

// The first child's size along the axis.
float FirstSize(const DockNode& node, const DockSizes& sizes, float extent) {
    // A ratio of 0 or more is the user's own and beats the wanted size. The least size counts only
    // when both children can have it: with 1000 px, a ratio of 0.01 and a least of 32, the 10 px
    // become 32, while at 60 px the least drops to 0. That also keeps the clamp's lower bound
    // below its upper one.
    if (node.ratio >= 0.0f) {
        const float wanted_least = SplitLeast(node, sizes);
        const float least = extent > 2.0f * wanted_least ? wanted_least : 0.0f;
        return std::clamp(std::round(extent * std::min(node.ratio, 1.0f)), least, extent - least);
    }
    // The wanted size is cut to the space there is, then turned into the first child's: a timeline
    // of 200 px as second child of an 800 px split gives 600.
    const float wanted = std::clamp(Wanted(sizes, node.want, extent), 0.0f, extent);
    return std::round(node.want_is_second ? extent - wanted : wanted);
}

// The second child gets what is left after `first`, so the two rectangles share an edge and
// together cover `rect`.
std::pair<PanelRect, PanelRect> Divide(const PanelRect& rect, int32_t axis, float first) {
    if (axis == 0) return {{rect.x, rect.y, first, rect.h}, {rect.x + first, rect.y, rect.w - first, rect.h}};
    return {{rect.x, rect.y, rect.w, first}, {rect.x, rect.y + first, rect.w, rect.h - first}};
}

// Fills `live` from the leaves up and returns the node's own flag to its parent. The depth limit
// bounds the recursion should child indexes form a loop; a node beyond it counts as not live.
bool MarkLive(const DockTree& tree, int32_t index, const PanelShown& shown, std::vector<bool>& live, int depth) {
    if (!ValidIndex(tree, index) || depth > 32) return false;
    const DockNode& node = tree.nodes[static_cast<std::size_t>(index)];
    bool is_live = false;
    if (IsLeaf(node)) {
        is_live = std::any_of(node.tabs.begin(), node.tabs.end(), [&](const std::string& tab) { return shown(tab); });
    } else {
        // Both calls are made before the results are joined. Writing them straight into `||` would
        // skip the second subtree whenever the first is live, and its flags would stay false.
        const bool a = MarkLive(tree, node.first, shown, live, depth + 1);
        const bool b = MarkLive(tree, node.second, shown, live, depth + 1);
        is_live = a || b;
    }
    live[static_cast<std::size_t>(index)] = is_live;
    return is_live;
}

// Hands rectangles down from the root and relies on the flags MarkLive has set. A node that is not
// live returns before its rectangle is written, so it keeps the zero one from LayOutDockTree.
void Place(const DockTree& tree, int32_t index, const PanelRect& rect, const DockSizes& sizes, DockPlacement& out,
           int depth) {
    if (!ValidIndex(tree, index) || depth > 32) return;
    const auto at = static_cast<std::size_t>(index);
    if (!out.live[at]) return;
    out.rects[at] = rect;
    const DockNode& node = tree.nodes[at];
    if (IsLeaf(node)) return;
    const bool first_live = ValidIndex(tree, node.first) && out.live[static_cast<std::size_t>(node.first)];
    const bool second_live = ValidIndex(tree, node.second) && out.live[static_cast<std::size_t>(node.second)];
    // With one child live there is no boundary to place: the ratio and wanted size are ignored and
    // the live child takes the whole rectangle.
    if (!first_live || !second_live) {
        Place(tree, first_live ? node.first : node.second, rect, sizes, out, depth + 1);
        return;
    }
    const auto [a, b] = Divide(rect, node.axis, FirstSize(node, sizes, Extent(rect, node.axis)));
    Place(tree, node.first, a, sizes, out, depth + 1);
    Place(tree, node.second, b, sizes, out, depth + 1);
}

// Makes sure a panel about to be placed is not left behind in another leaf or in the floating
// list. Pass a name stored outside the tree, since erasing shifts the strings in `tabs`.
void RemoveEverywhere(DockTree& tree, const std::string& window) {
    for (DockNode& node : tree.nodes) {
        const auto at = std::find(node.tabs.begin(), node.tabs.end(), window);
        if (at == node.tabs.end()) continue;
        const auto removed = static_cast<int32_t>(at - node.tabs.begin());
        node.tabs.erase(at);
        // Keeps the same tab chosen when an earlier one goes: with A, B, C and C chosen (2),
        // removing A makes it 1. When the chosen tab itself goes, the index stays and may point
        // past the end, which DrawnTabOf copes with.
        if (node.selected > removed) --node.selected;
    }
    std::erase_if(tree.floating, [&](const FloatingPanel& panel) { return panel.window == window; });
}

// The gate for the splitter functions: they act only on a split whose children both have a
// rectangle in `placement`.
bool BothChildrenLive(const DockTree& tree, const DockPlacement& placement, int32_t node) {
    if (!ValidIndex(tree, node) || static_cast<std::size_t>(node) >= placement.live.size()) return false;
    const DockNode& split = tree.nodes[static_cast<std::size_t>(node)];
    if (IsLeaf(split) || !ValidIndex(tree, split.first) || !ValidIndex(tree, split.second)) return false;
    return placement.live[static_cast<std::size_t>(split.first)] &&
           placement.live[static_cast<std::size_t>(split.second)];
}

// Does no range check; the callers go through BothChildrenLive first.
const PanelRect& RectOf(const DockPlacement& placement, int32_t node) {
    return placement.rects[static_cast<std::size_t>(node)];
}

// Saved text names nodes by id, while children and placements use indexes. The two differ: in the
// factory tree id 5 sits at index 4.
int32_t NodeById(const DockTree& tree, int32_t id) {
    for (std::size_t i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

// Comma-separated numbers at the start of `text`; false when fewer than `count`.
bool ReadNumbers(const std::string& text, std::size_t count, std::vector<float>& values, std::size_t& rest) {
    values.clear();
    std::size_t at = 0;
    while (true) {
        float value = 0.0f;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        // std::from_chars also accepts "inf" and "nan", which would spoil the later arithmetic, so
        // they are refused here.
        if (error != std::errc() || !std::isfinite(value)) return false;
        values.push_back(value);
        at = static_cast<std::size_t>(end - text.data());
        if (values.size() == count) {
            rest = at;
            return true;
        }
        if (at >= text.size() || text[at] != ',') return false;
        ++at;
    }
}

// Empty pieces are dropped, so "A||B|" gives A and B, and an empty text gives no tabs.
std::vector<std::string> SplitTabs(const std::string& text) {
    std::vector<std::string> tabs;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::string tab = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!tab.empty()) tabs.push_back(tab);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return tabs;
}

// "%g" keeps six significant digits, so a share of 0.12345678 is written as 0.123457 and reads
// back slightly changed. The longest result fits easily in the 32 characters.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

float SplitLeast(const DockNode& split, const DockSizes& sizes) {
    // The side column's larger minimum holds for both children of its split, since callers use one
    // value for either side.
    return split.want == DockWant::kSideColumn ? std::max(sizes.least, sizes.side_least) : sizes.least;
}

// Children are given as indexes into this list, and each id is the index plus one. RepairDockTree
// matches leaves by position and saved lines match by id, so reordering or renumbering entries
// changes where stored layouts land.
DockTree FactoryDockTree() {
    DockTree tree;
    tree.nodes = {
        Split(1, 0, 1, 2, DockWant::kSideColumn, false, true),
        Leaf(2, {"Media & Session"}),
        Split(3, 1, 3, 4, DockWant::kSessionBar, false, false),
        Leaf(4, {"Review Session"}, false),
        // The timeline's own top edge moves this split (its drags are kept with the timeline).
        Split(5, 1, 5, 8, DockWant::kTimeline, true, false),
        Split(6, 0, 6, 7, DockWant::kRightColumn, true, true),
        Leaf(7, {"Viewport"}, false),
        Leaf(8, {"Inspector & Tools"}),
        Leaf(9, {"Timeline & Version Board", "Contact Sheet 2D"}),
    };
    return tree;
}

// Both result lists are as long as `nodes`, even when nothing is shown. An empty `shown` function
// leaves every node not live instead of being called.
DockPlacement LayOutDockTree(const DockTree& tree, const PanelRect& area, const DockSizes& sizes,
                             const PanelShown& shown) {
    DockPlacement out;
    out.rects.assign(tree.nodes.size(), PanelRect{});
    out.live.assign(tree.nodes.size(), false);
    if (tree.nodes.empty() || !shown) return out;
    // The flags have to be complete before Place runs, because it looks at the children's flags
    // before it divides a rectangle.
    MarkLive(tree, 0, shown, out.live, 0);
    Place(tree, 0, area, sizes, out, 0);
    return out;
}

int32_t LeafOfPanel(const DockTree& tree, const std::string& window) {
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const std::vector<std::string>& tabs = tree.nodes[i].tabs;
        if (std::find(tabs.begin(), tabs.end(), window) != tabs.end()) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t FloatOfPanel(const DockTree& tree, const std::string& window) {
    for (std::size_t i = 0; i < tree.floating.size(); ++i)
        if (tree.floating[i].window == window) return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::string> ShownTabsOf(const DockTree& tree, int32_t leaf, const PanelShown& shown) {
    std::vector<std::string> tabs;
    if (!ValidIndex(tree, leaf) || !shown) return tabs;
    for (const std::string& tab : tree.nodes[static_cast<std::size_t>(leaf)].tabs)
        if (shown(tab)) tabs.push_back(tab);
    return tabs;
}

std::string DrawnTabOf(const DockTree& tree, int32_t leaf, const PanelShown& shown) {
    if (!ValidIndex(tree, leaf) || !shown) return {};
    const DockNode& node = tree.nodes[static_cast<std::size_t>(leaf)];
    // `selected` counts all tabs, hidden ones included. When the chosen tab is hidden the first
    // shown one stands in, but `selected` is not changed, so the choice returns once its panel is
    // shown again.
    if (node.selected >= 0 && static_cast<std::size_t>(node.selected) < node.tabs.size() &&
        shown(node.tabs[static_cast<std::size_t>(node.selected)]))
        return node.tabs[static_cast<std::size_t>(node.selected)];
    const std::vector<std::string> tabs = ShownTabsOf(tree, leaf, shown);
    return tabs.empty() ? std::string() : tabs.front();
}

// A panel that only floats has no leaf, so this returns false for it and its rectangle stays as it
// was.
bool FloatPanel(DockTree& tree, const std::string& window, const PanelRect& rect) {
    const int32_t leaf = LeafOfPanel(tree, window);
    if (leaf < 0 || !tree.nodes[static_cast<std::size_t>(leaf)].takes_panels) return false;
    RemoveEverywhere(tree, window);
    tree.floating.push_back({window, rect});
    return true;
}

bool DockPanelAsTab(DockTree& tree, const std::string& window, int32_t leaf) {
    if (!ValidIndex(tree, leaf)) return false;
    // The target is checked before anything is removed, so a refusal leaves the panel where it
    // was.
    if (const DockNode& target = tree.nodes[static_cast<std::size_t>(leaf)]; !IsLeaf(target) || !target.takes_panels)
        return false;
    RemoveEverywhere(tree, window);
    DockNode& node = tree.nodes[static_cast<std::size_t>(leaf)];
    // Docking a panel into the leaf it is already in moves it to the end: A, B with A docked again
    // becomes B, A with index 1 chosen.
    node.tabs.push_back(window);
    node.selected = static_cast<int32_t>(node.tabs.size()) - 1;
    return true;
}

std::optional<PanelRect> SplitBandRect(const DockTree& tree, const DockPlacement& placement, int32_t node, float pad) {
    if (!BothChildrenLive(tree, placement, node) || !tree.nodes[static_cast<std::size_t>(node)].band)
        return std::nullopt;
    const DockNode& split = tree.nodes[static_cast<std::size_t>(node)];
    const PanelRect& a = RectOf(placement, split.first);
    const PanelRect& whole = RectOf(placement, node);
    // A pad below 1 is raised to 1, so the band is at least 2 px across. With the first child from
    // 0 to 300 and a pad of 3, it runs from 297 to 303.
    const float p = std::max(pad, 1.0f);
    if (split.axis == 0) return PanelRect{a.x + a.w - p, whole.y, 2.0f * p, whole.h};
    return PanelRect{whole.x, a.y + a.h - p, whole.w, 2.0f * p};
}

float SplitRatioAt(const PanelRect& node_rect, int32_t axis, float pointer, float least) {
    const float extent = Extent(node_rect, axis);
    if (extent <= 0.0f) return 0.5f;
    const float start = axis == 0 ? node_rect.x : node_rect.y;
    // Without room for two least sizes both clamp bounds become the middle, so the result is 0.5.
    // With room, a node starting at 100 and 1000 px long gives 0.3 for a pointer at 400.
    const float keep = extent > 2.0f * least ? least : extent / 2.0f;
    return std::clamp(pointer - start, keep, extent - keep) / extent;
}

void RememberSplitShares(SplitterMemory& memory, const DockTree& tree, const DockPlacement& placement) {
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (!BothChildrenLive(tree, placement, index)) continue;
        const DockNode& split = tree.nodes[i];
        // The first record for an id wins, so this can be called again and again: later drags do
        // not replace it, and a split whose second child appears later is added then.
        if (std::any_of(memory.kept.begin(), memory.kept.end(),
                        [&](const auto& entry) { return entry.first == split.id; }))
            continue;
        const float a = Extent(RectOf(placement, split.first), split.axis);
        const float b = Extent(RectOf(placement, split.second), split.axis);
        // The share comes from the placed sizes, not from `ratio`, so a split that still follows
        // its wanted size is recorded too: 300 and 900 px give 0.25.
        if (a + b > 0.0f) memory.kept.emplace_back(split.id, a / (a + b));
    }
}

bool ResetSplitToMemory(DockTree& tree, const DockPlacement& placement, const SplitterMemory& memory, int32_t node,
                        float least) {
    if (!BothChildrenLive(tree, placement, node)) return false;
    DockNode& split = tree.nodes[static_cast<std::size_t>(node)];
    const auto kept = std::find_if(memory.kept.begin(), memory.kept.end(),
                                   [&](const auto& entry) { return entry.first == split.id; });
    if (kept == memory.kept.end()) return false;
    const float total =
        Extent(RectOf(placement, split.first), split.axis) + Extent(RectOf(placement, split.second), split.axis);
    if (total <= 0.0f) return false;
    // Capping the least at half the total keeps the clamp bounds in order: 50 px with a least of
    // 32 gives 25 each.
    const float keep = std::min(total / 2.0f, least);
    const float first = std::clamp(std::round(total * std::clamp(kept->second, 0.0f, 1.0f)), keep, total - keep);
    // Stores a user ratio even when the recorded share came from a wanted size, so from here on
    // the split scales with its parent instead of following `want`.
    split.ratio = first / total;
    return true;
}

// Writes one line per node and per floating panel, in the form ParseDockLine reads. Names come
// last on a line because they may hold commas; tabs are joined with '|', so a panel name must not
// contain one. A split that follows its wanted size is written with -1.
std::string DockSectionText(const DockTree& tree) {
    std::string text = std::string(kDockHeader) + "\n";
    for (const DockNode& node : tree.nodes) {
        if (!IsLeaf(node)) {
            text += "Split=" + std::to_string(node.id) + "," + Number(node.ratio) + "\n";
            continue;
        }
        std::string tabs;
        for (const std::string& tab : node.tabs) tabs += (tabs.empty() ? "" : "|") + tab;
        text += "Leaf=" + std::to_string(node.id) + "," + std::to_string(node.selected) + "," + tabs + "\n";
    }
    for (const FloatingPanel& panel : tree.floating)
        text += "Float=" + Number(panel.rect.x) + "," + Number(panel.rect.y) + "," + Number(panel.rect.w) + "," +
                Number(panel.rect.h) + "," + panel.window + "\n";
    return text + "\n";
}

void ParseDockLine(DockTree& tree, const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    std::vector<float> numbers;
    std::size_t rest = 0;
    const DockTree factory = FactoryDockTree();
    // Panels are checked against the factory tree, not the one being filled, because earlier lines
    // may already have moved them.
    const auto known = [&](const std::string& window) { return LeafOfPanel(factory, window) >= 0; };
    if (key == "Split" && ReadNumbers(value, 2, numbers, rest) && rest == value.size()) {
        const int32_t at = NodeById(tree, static_cast<int32_t>(numbers[0]));
        // A negative share of whatever size becomes -1, the value for following the wanted size,
        // and one above 1 becomes 1.
        if (at >= 0 && !IsLeaf(tree.nodes[static_cast<std::size_t>(at)]))
            tree.nodes[static_cast<std::size_t>(at)].ratio = numbers[1] < 0.0f ? -1.0f : std::min(numbers[1], 1.0f);
    } else if (key == "Leaf" && ReadNumbers(value, 2, numbers, rest) && rest < value.size() && value[rest] == ',') {
        const int32_t at = NodeById(tree, static_cast<int32_t>(numbers[0]));
        if (at < 0 || !IsLeaf(tree.nodes[static_cast<std::size_t>(at)])) return;
        std::vector<std::string> tabs = SplitTabs(value.substr(rest + 1));
        std::erase_if(tabs, [&](const std::string& tab) { return !known(tab); });
        // A leaf that takes no panels keeps its own.
        if (!tree.nodes[static_cast<std::size_t>(at)].takes_panels) return;
        // Taking the named tabs out of the tree first lets a later line win over an earlier one.
        // It also empties them from this leaf, so what is left there is what the line did not
        // name: a leaf with A, B and a line naming B, C ends as B, C, A.
        for (const std::string& tab : tabs) RemoveEverywhere(tree, tab);
        DockNode& node = tree.nodes[static_cast<std::size_t>(at)];
        for (const std::string& tab : node.tabs) tabs.push_back(tab);  // its own that were not named stay, after
        std::vector<std::string> unique;
        for (const std::string& tab : tabs)
            if (std::find(unique.begin(), unique.end(), tab) == unique.end()) unique.push_back(tab);
        node.tabs = unique;
        // Stored without a range check; RepairDockTree brings it into range after the last line.
        node.selected = static_cast<int32_t>(numbers[1]);
    } else if (key == "Float" && ReadNumbers(value, 4, numbers, rest) && rest < value.size() && value[rest] == ',') {
        const std::string window = value.substr(rest + 1);
        const int32_t leaf = LeafOfPanel(factory, window);
        // The panel's factory leaf decides whether it may float, wherever it sits now.
        if (leaf < 0 || !factory.nodes[static_cast<std::size_t>(leaf)].takes_panels) return;
        if (numbers[2] < 1.0f || numbers[3] < 1.0f) return;
        RemoveEverywhere(tree, window);
        tree.floating.push_back({window, {numbers[0], numbers[1], numbers[2], numbers[3]}});
    }
}

void RepairDockTree(DockTree& tree) {
    const DockTree factory = FactoryDockTree();
    // The loop below pairs leaves by index, so a tree of another size is replaced whole, floating
    // panels included.
    if (tree.nodes.size() != factory.nodes.size()) {
        tree = factory;
        return;
    }
    for (std::size_t i = 0; i < factory.nodes.size(); ++i) {
        for (const std::string& window : factory.nodes[i].tabs) {
            // Floating counts as one place and each tab entry as another. A count of 0 is a lost
            // panel, 2 or more a panel held twice; both go back to the end of the factory leaf's
            // tabs.
            int32_t places = FloatOfPanel(tree, window) >= 0 ? 1 : 0;
            for (const DockNode& node : tree.nodes)
                places += static_cast<int32_t>(std::count(node.tabs.begin(), node.tabs.end(), window));
            if (places == 1) continue;
            RemoveEverywhere(tree, window);
            tree.nodes[i].tabs.push_back(window);
        }
    }
    // Comes last because the moves above change the tab counts. An empty leaf also gets 0, so the
    // index alone does not prove there is a tab.
    for (DockNode& node : tree.nodes)
        if (node.selected < 0 || static_cast<std::size_t>(node.selected) >= node.tabs.size()) node.selected = 0;
}
