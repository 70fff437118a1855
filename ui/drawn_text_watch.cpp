// Every text the interface draws reaches the draw list through its two
// AddText calls, the toolkit's widgets and the program's own painters alike.
// The link wraps both (see ui/CMakeLists.txt) so that a character the face
// lacks is logged once, wherever the text came from: a label, a file name, a
// note from a session, typed text.
#include <cstring>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/font_fallback.h"

namespace {

void NoteDrawnText(const ImDrawList* list, const ImFont* font, const char* begin, const char* end) {
    if (begin == nullptr) return;
    if (font == nullptr && list->_Data != nullptr) font = list->_Data->Font;
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - begin) : std::strlen(begin);
    NoteMissingGlyphs(font, std::string_view(begin, length));
}

}  // namespace

extern "C" {

void __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(ImDrawList* list, const ImFont* font,
                                                                         float size, const ImVec2& pos, ImU32 colour,
                                                                         const char* begin, const char* end,
                                                                         float wrap_width, const ImVec4* clip);
void __real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos, ImU32 colour,
                                                     const char* begin, const char* end);

void __wrap__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(ImDrawList* list, const ImFont* font,
                                                                         float size, const ImVec2& pos, ImU32 colour,
                                                                         const char* begin, const char* end,
                                                                         float wrap_width, const ImVec4* clip) {
    NoteDrawnText(list, font, begin, end);
    __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(list, font, size, pos, colour, begin, end,
                                                                        wrap_width, clip);
}

void __wrap__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos, ImU32 colour,
                                                     const char* begin, const char* end) {
    NoteDrawnText(list, nullptr, begin, end);
    __real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(list, pos, colour, begin, end);
}

}  // extern "C"
