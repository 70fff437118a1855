// Every text the interface draws reaches the draw list through its two
// AddText calls, the toolkit's widgets and the program's own painters alike.
// The link wraps both (see ui/CMakeLists.txt) so that a character the face
// lacks is logged once, wherever the text came from: a label, a file name, a
// note from a session, typed text. Text of the scripts whose letters join or
// reorder is drawn shaped (shaped_screen_text.h) in the same place, and the
// face's measure of a text is wrapped too, so that such a text is laid out
// at the width it is drawn.
#include <cstring>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/font_fallback.h"
#include "ui/shaped_screen_text.h"

namespace {

std::string_view TextOf(const char* begin, const char* end) {
    return std::string_view(begin, end != nullptr ? static_cast<std::size_t>(end - begin) : std::strlen(begin));
}

void NoteDrawnText(const ImDrawList* list, const ImFont* font, const char* begin, const char* end) {
    if (begin == nullptr) return;
    if (font == nullptr && list->_Data != nullptr) font = list->_Data->Font;
    NoteMissingGlyphs(font, TextOf(begin, end));
}

// A measure asked while one is being taken: a stretch with no face to shape
// it in is measured letter by letter.
bool g_measuring = false;

}  // namespace

extern "C" {

ImVec2 __real__ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_(const ImFont* font, float size, float max_width,
                                                       float wrap_width, const char* begin, const char* end,
                                                       const char** remaining);

ImVec2 __wrap__ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_(const ImFont* font, float size, float max_width,
                                                       float wrap_width, const char* begin, const char* end,
                                                       const char** remaining) {
    if (!g_measuring && remaining == nullptr && begin != nullptr && DrawnHere(TextOf(begin, end))) {
        g_measuring = true;
        const ImVec2 size_drawn = ShapedTextSize(font, size, TextOf(begin, end), wrap_width);
        g_measuring = false;
        return size_drawn;
    }
    return __real__ZNK6ImFont13CalcTextSizeAEfffPKcS1_PS1_(font, size, max_width, wrap_width, begin, end, remaining);
}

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
    if (begin != nullptr && DrawnHere(TextOf(begin, end))) {
        AddShapedText(list, font, size, pos, colour, TextOf(begin, end), wrap_width, clip);
        return;
    }
    NoteDrawnText(list, font, begin, end);
    __real__ZN10ImDrawList7AddTextEPK6ImFontfRK6ImVec2jPKcS7_fPK6ImVec4(list, font, size, pos, colour, begin, end,
                                                                        wrap_width, clip);
}

void __wrap__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(ImDrawList* list, const ImVec2& pos, ImU32 colour,
                                                     const char* begin, const char* end) {
    if (begin != nullptr && DrawnHere(TextOf(begin, end))) {
        AddShapedText(list, nullptr, 0.0f, pos, colour, TextOf(begin, end), 0.0f, nullptr);
        return;
    }
    NoteDrawnText(list, nullptr, begin, end);
    __real__ZN10ImDrawList7AddTextERK6ImVec2jPKcS4_(list, pos, colour, begin, end);
}

}  // extern "C"
