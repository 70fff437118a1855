#pragma once
// The names of the windows docked in a dock node, quoted for log lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A node of the layout's dock tree: its own windows in order and up to two
// child nodes (the interface library of this build has no dock tree of its
// own, so the layout code describes its fixed panels with these).
struct DockNodeWindows {
    std::vector<std::string> windows;
    const DockNodeWindows* first = nullptr;
    const DockNodeWindows* second = nullptr;
};

// How a window's name is shortened for a log line; empty keeps it as it is.
using WindowNameReducer = std::function<std::string(std::string_view)>;

// Appends 'name' for each window, the node's own first, then those under its
// first child, then those under its second; ", " between names.
void ListDockedWindowNames(const DockNodeWindows* node, std::string& out, const WindowNameReducer& reduce = {});
