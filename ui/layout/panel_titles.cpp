#include "ui/layout/panel_titles.h"

#include <array>
#include <string_view>

namespace {

struct ShortLabel {
    std::string_view window_name;
    std::string_view label;
};

constexpr std::array<ShortLabel, 2> kShortLabels = {{
    {"Timeline & Version Board", "Timeline###Timeline & Version Board"},
    {"Version Board", "Versions###Version Board"},
}};

}  // namespace

std::string ShortPanelLabel(const char* window_name, bool use_short) {
    if (window_name == nullptr) return {};
    if (use_short) {
        for (const ShortLabel& row : kShortLabels) {
            if (row.window_name == window_name) return std::string(row.label);
        }
    }
    return window_name;
}

std::string VisibleLabel(const char* label) {
    if (label == nullptr) return {};
    const std::string_view text(label);
    return std::string(text.substr(0, text.find("##")));
}

std::string PanelWindowTitle(const std::string& title, const char* window_name, bool use_short) {
    if (window_name == nullptr) return title;
    const std::string short_label = ShortPanelLabel(window_name, use_short);
    const std::string_view name(window_name);
    if (short_label == name || !title.starts_with(name)) return title;
    return VisibleLabel(short_label.c_str()) + title.substr(name.size()) + "###" + title;
}
