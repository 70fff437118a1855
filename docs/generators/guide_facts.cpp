// Prints what the guide may claim and a script can check, read from the
// program's own tables: guide_facts > facts.txt, one fact a line:
//   key<TAB>chord<TAB>command      a default chord (US layout) and its command
//   menu<TAB>File › Open...<TAB>Ctrl+O   a menu path of the main menu bar and its keys
//   option<TAB>--ipc-port          an option one of the three programs reads
//   variable<TAB>XDG_CACHE_HOME    a variable one of the three programs' --help lists
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/launch/player_command_line.h"
#include "app/layout/window_layout.h"
#include "app/menu_bar/model/main_menu_model.h"
#include "foundation/command_line_help.h"
#include "stream-companion/options.h"
#include "ui/command_table.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"
#include "update-waiter/waiter_command_line.h"

namespace {

void PrintKeys(const Keymap& bindings, const KeyboardLayout& layout) {
    for (const auto& [command, chord] : bindings) {
        if (chord.key == 0) continue;
        std::printf("key\t%s\t%s\n", FormatShortcut(chord, layout, ModifierNames{}).c_str(),
                    CommandName(command).c_str());
    }
    // Quitting is a chord of its own, outside the mapping's commands.
    std::printf("key\t%s\tquit\n", FormatShortcut(QuitChord(), layout, ModifierNames{}).c_str());
}

// "Versions###Version Board" is shown as "Versions": the rest is the interface's id.
std::string ShownLabel(const std::string& label) { return label.substr(0, label.find("##")); }

void PrintMenus(const std::vector<MenuEntry>& entries, const std::string& path) {
    for (const MenuEntry& entry : entries) {
        if (entry.separator || entry.label.empty()) {
            PrintMenus(entry.children, path);
            continue;
        }
        const std::string here = path + " \u203a " + ShownLabel(entry.label);
        std::printf("menu\t%s\t%s\n", here.c_str(), entry.shortcut.c_str());
        PrintMenus(entry.children, here);
    }
}

void PrintOptions(const CommandLineHelp& help) {
    for (const CommandLineOption& option : help.options) std::printf("option\t%s\n", option.name.c_str());
    for (const CommandLineSection& section : help.sections)
        for (const CommandLineOption& option : section.options) std::printf("option\t%s\n", option.name.c_str());
}

// An entry of the environment may name several variables: "LC_ALL, LC_MESSAGES, LANG".
void PrintVariables(const CommandLineHelp& help) {
    for (const EnvironmentVariable& variable : help.environment) {
        std::size_t start = 0;
        while (start < variable.name.size()) {
            const std::size_t comma = std::min(variable.name.find(", ", start), variable.name.size());
            std::printf("variable\t%s\n", variable.name.substr(start, comma - start).c_str());
            start = comma + 2;
        }
    }
}

}  // namespace

int main() {
    const KeyboardLayout us = UsReferenceLayout();
    PrintKeys(DefaultPrimaryBindings(), us);
    PrintKeys(DefaultSecondaryBindings(), us);
    // Every menu as it can be: rows loaded and recent lists filled, so that no
    // entry that needs them is left out.
    MainMenuFacts facts;
    facts.row_count = 2;
    facts.recent_media = {"/shots/a.mov"};
    facts.recent_playlists = {"/shots/a.qjl"};
    facts.themes = {{0, "Dark"}};
    facts.ocio.loaded = true;
    facts.ocio.views = {{"sRGB", "Film"}};
    facts.ocio.looks = {"Warm"};
    facts.install_update_label = "Download and Install <version>...";
    facts.window_copies_and_layouts = [] { return WindowMenuCopiesAndLayouts(false, {}); };
    facts.shortcut = [&us](int32_t command) {
        return FormatShortcut(BindingOf(DefaultPrimaryBindings(), command), us, ModifierNames{});
    };
    for (const MenuColumn& menu : BuildMainMenus(facts)) {
        std::printf("menu\t%s\t\n", menu.title.c_str());
        PrintMenus(menu.entries, menu.title);
        if (menu.open_entries) PrintMenus(menu.open_entries(), menu.title);
    }
    for (const CommandLineHelp* help : {&PlayerCommandLine(), &CompanionCommandLine(), &WaiterCommandLine()}) {
        PrintOptions(*help);
        PrintVariables(*help);
    }
    return 0;
}
