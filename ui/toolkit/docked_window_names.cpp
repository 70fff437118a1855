#include "ui/toolkit/docked_window_names.h"

void ListDockedWindowNames(const DockNodeWindows* node, std::string& out, const WindowNameReducer& reduce) {
    // The second child continues the walk in place of a recursion.
    for (; node != nullptr; node = node->second) {
        for (const std::string& name : node->windows) {
            out += out.empty() ? "'" : ", '";
            out += reduce ? reduce(name) : name;
            out += "'";
        }
        ListDockedWindowNames(node->first, out, reduce);
    }
}
