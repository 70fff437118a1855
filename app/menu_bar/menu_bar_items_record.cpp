/*
 * Holds the menu bar's last drawn state in one static record and turns it into JSON on request.
 * Each recording replaces the whole record along with its frame number. The query compares that
 * number with the current frame, so old rectangles are never handed out.
 */
#include "app/menu_bar/menu_bar_items_record.h"

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "ui/preferences/preferences_sections.h"

namespace {

struct MenuBarItemsRecord {
    int64_t frame = -2;
    std::map<std::string, DrawnMenuItem> items;
    std::map<std::string, ItemRect> window_buttons;
    std::string title;
};

MenuBarItemsRecord& KeptItems() {
    static MenuBarItemsRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

}  // namespace

void RecordMenuBarItems(const MainMenuBarOutput& drawn, int64_t frame) {
    KeptItems() = {frame, drawn.drawn_items, drawn.window_buttons, drawn.title_shown};
}

nlohmann::json MenuBarItemsJson(int64_t now_frame) {
    const MenuBarItemsRecord& record = KeptItems();
    // A bar recorded in frame 10 is answered in frames 10 and 11 and gives null from 12 on. The
    // initial -2 gives null before the first recording.
    if (record.frame < 0 || now_frame - record.frame >= 2) return nullptr;
    nlohmann::json items = nlohmann::json::object();
    for (const auto& [label, drawn_item] : record.items) {
        const ItemRect& r = drawn_item.rect;
        nlohmann::json& shown = items[StripImGuiId(label)];
        shown["rect"] = {r.min_x, r.min_y, r.max_x, r.max_y};
        shown["checked"] = drawn_item.checked;
        shown["enabled"] = drawn_item.enabled;
    }
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& [name, r] : record.window_buttons) buttons[name] = {r.min_x, r.min_y, r.max_x, r.max_y};
    return {{"items", std::move(items)}, {"window_buttons", std::move(buttons)}, {"title", record.title}};
}
