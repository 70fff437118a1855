/*
 * Turns the switched-on windows and open panel copies into a section of the layout text and back.
 * When ImGui saves, its handler asks the capture hook for the state and appends the section. When
 * ImGui loads, the lines collect in one static record, which goes to the apply hook after the
 * whole text has been read. ParseViewsSection and ReplaceViewsSection work on plain text without
 * ImGui's reader, but share the header and, for parsing, the line rules. The hooks and the record
 * are static state for the main thread.
 */
#include "platform/main_thread.h"
#include "ui/layout/saved_views.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

namespace saved_layout {
namespace {

// ImGui finds the handler by this type name and passes it the entry name. Together they must spell
// kViewsHeader, or the written section would not be read back.
constexpr char kTypeName[] = "DovraneReview";
constexpr char kEntryName[] = "Views";

Hooks& TheHooks() {
    static Hooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

// `read` tells a section that was present but empty from no section at all; only the first reaches
// the apply hook.
struct ParsedViews {
    SavedViews views;
    bool read = false;
};

ParsedViews& Parsed() {
    static ParsedViews parsed;
    DOVRANE_MAIN_THREAD_STATIC(parsed);
    return parsed;
}

void ViewsClearAll(ImGuiContext*, ImGuiSettingsHandler*) { Parsed() = ParsedViews{}; }

// The record an entry's lines go to: only the views entry has one.
void* ViewsOpenEntry(const char* name) {
    // A null result makes ImGui skip the lines of that entry.
    if (std::string(name) != kEntryName) return nullptr;
    Parsed().views = SavedViews{};
    Parsed().views.copies_listed = true;
    Parsed().read = true;
    // The pointer stays valid for the lines that follow because the record is static.
    return &Parsed().views;
}

void* ViewsReadOpen(ImGuiContext*, ImGuiSettingsHandler*, const char* name) { return ViewsOpenEntry(name); }

void ViewsReadLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    ParseViewsLine(*static_cast<SavedViews*>(entry), line);
}

void ViewsApplyAll(ImGuiContext*, ImGuiSettingsHandler*) {
    // ImGui calls this after every load, also for a text without a views section; `read` then
    // keeps the current views from being changed.
    if (Parsed().read && TheHooks().apply) TheHooks().apply(Parsed().views);
    Parsed() = ParsedViews{};
}

void ViewsWriteAll(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out) {
    const std::string text = LoadViews();
    if (!text.empty()) out->append(text.c_str());
}

std::string WithoutTrailingReturns(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

}  // namespace

const std::array<const char*, kViewCount>& ViewKeys() {
    static const std::array<const char*, kViewCount> keys = {
        "ContactSheet", "SessionReview", "Chat", "Console", "VersionBoard", "MediaSessionOff", "InspectorOff"};
    return keys;
}

// With Chat on, Console off and the rest unset, the lines after the header are "Chat=1" and
// "Console=0"; unset views get no line. The closing blank line separates the section from whatever
// follows.
std::string ViewsSectionText(const SavedViews& views) {
    std::string text(kViewsHeader);
    text += "\n";
    for (int32_t i = 0; i < kViewCount; ++i) {
        if (views.views[i] == -1) continue;
        text += std::string(ViewKeys()[i]) + "=" + (views.views[i] != 0 ? "1" : "0") + "\n";
    }
    for (const auto& [kind, number] : views.copies)
        text += std::string("Copy=") + PanelKindInfoFor(kind).short_id + "," + std::to_string(number) + "\n";
    return text + "\n";
}

void ParseViewsLine(SavedViews& views, const std::string& line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "Copy") {
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos) return;
        PanelKind kind;
        const std::string number = value.substr(comma + 1);
        // The order of the tests matters: `kind` has no value until PanelKindFromId succeeds.
        if (!PanelKindFromId(value.substr(0, comma), kind) || !PanelKindInfoFor(kind).copyable) return;
        // Exactly one digit from 1 to 4 is accepted: "3" becomes 3, while "0", "5", "12" and "3 "
        // drop the line.
        if (number.size() != 1 || number[0] < '1' || number[0] > '4') return;
        const std::pair<PanelKind, int32_t> copy{kind, number[0] - '0'};
        // A repeated line adds no second copy.
        if (std::find(views.copies.begin(), views.copies.end(), copy) == views.copies.end())
            views.copies.push_back(copy);
        return;
    }
    if (value != "0" && value != "1") return;
    for (int32_t i = 0; i < kViewCount; ++i)
        if (key == ViewKeys()[i]) views.views[i] = value == "1" ? 1 : 0;
}

// Without a section `views` keeps what it held. If the header occurs twice, only the first resets
// the record and the lines of both add up.
bool ParseViewsSection(const std::string& text, SavedViews& views) {
    bool met = false, inside = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = WithoutTrailingReturns(text.substr(start, end - start));
        if (!line.empty() && line[0] == '[') {
            inside = line == kViewsHeader;
            if (inside && !met) {
                views = SavedViews{};
                views.copies_listed = true;
                met = true;
            }
        } else if (inside) {
            ParseViewsLine(views, line);
        }
        // The last line ends at text.size(), so this step moves `start` past the size and ends the
        // loop, even for an empty text.
        start = end + 1;
    }
    return met;
}

bool ApplyViews(const SavedViews& views) {
    if (!TheHooks().apply) return false;
    TheHooks().apply(views);
    return true;
}

std::string LoadViews() {
    if (!TheHooks().capture) return {};
    // This text holds at least the header, so an empty result from LoadViews means only that there
    // is no capture hook.
    return ViewsSectionText(TheHooks().capture());
}

}  // namespace saved_layout

// Lines outside the section are copied with their own endings, so "\r\n" survives. Every
// occurrence of the section is dropped, up to the next line that starts with "[", and the new one
// goes at the end.
std::string ReplaceViewsSection(const std::string& text, const std::string& section) {
    std::string out;
    bool inside = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, stop - start);
        std::string bare = line;
        while (!bare.empty() && (bare.back() == '\r' || bare.back() == '\n')) bare.pop_back();
        if (bare == saved_layout::kViewsHeader) {
            inside = true;
        } else if (!bare.empty() && bare[0] == '[') {
            inside = false;
        }
        if (!inside) out += line;
        start = stop;
    }
    if (!section.empty()) {
        // If the remaining text ends in "x=1" without a line break, the header would otherwise
        // join that line and not be recognised.
        if (!out.empty() && out.back() != '\n') out += "\n";
        out += section;
    }
    return out;
}

void InstallSavedViewsHooks(std::function<saved_layout::SavedViews()> capture,
                            std::function<void(const saved_layout::SavedViews&)> apply) {
    // The hooks are replaced on every call, even without a context or with the handler already
    // registered; the handler looks them up when it runs.
    saved_layout::TheHooks().capture = std::move(capture);
    saved_layout::TheHooks().apply = std::move(apply);
    if (ImGui::GetCurrentContext() == nullptr || ImGui::FindSettingsHandler(saved_layout::kTypeName) != nullptr) return;
    ImGuiSettingsHandler handler;
    handler.TypeName = saved_layout::kTypeName;
    // FindSettingsHandler compares this hash, so both the loading and the check against a second
    // registration depend on it.
    handler.TypeHash = ImHashStr(saved_layout::kTypeName);
    handler.ClearAllFn = saved_layout::ViewsClearAll;
    handler.ReadOpenFn = saved_layout::ViewsReadOpen;
    handler.ReadLineFn = saved_layout::ViewsReadLine;
    handler.ApplyAllFn = saved_layout::ViewsApplyAll;
    handler.WriteAllFn = saved_layout::ViewsWriteAll;
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(handler);
}
