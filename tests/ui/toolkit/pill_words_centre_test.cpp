// A pill's words sit centred in it with the faces the player ships: the
// capitals' middle is the pill's middle, whatever room the face keeps for
// descenders and line gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "tests/ui/interface_fonts_context.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/selection_controls.h"

namespace {

class PillWords : public testsupport::InterfaceFontsContext {};

// The top and bottom of the letters drawn after `first` vertex: the glyph
// quads, told from the fills by their texture place.
std::pair<float, float> LettersSpan(const ImDrawList* list, int first, ImVec2 white) {
    float top = FLT_MAX, bottom = -FLT_MAX;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        const ImDrawVert& v = list->VtxBuffer[i];
        if (v.uv.x == white.x && v.uv.y == white.y) continue;
        top = std::min(top, v.pos.y);
        bottom = std::max(bottom, v.pos.y);
    }
    return {top, bottom};
}

}  // namespace

TEST_F(PillWords, EachLabelsCapitalsAreCentredInItsPillInBothLooks) {
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "themed");
        InterfaceFontSources sources = DefaultInterfaceFontSources();
        sources.classic = classic;
        LoadInterfaceFontsFrom(context_, 1.0f, sources);
        ImGuiIO& io = ImGui::GetIO();
        ASSERT_TRUE(BuildInterfaceAtlas(io.Fonts));
        io.DisplaySize = ImVec2(600.0f, 200.0f);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("pills");
        // The raised-hand notice's pills: a little shorter than a line.
        const float pill = std::round(ImGui::GetFontSize() * 1.1f);
        // Capitals alone, so the letters' span is the capitals'.
        for (const char* label : {"GIVE CONTROL", "NOT NOW", "HI"}) {
            SCOPED_TRACE(label);
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int first = list->VtxBuffer.Size;
            const ImVec2 at(40.0f, 60.0f);
            PillButton(label, label, at, ImVec2(160.0f, pill), true, 1.0f);
            const auto [top, bottom] = LettersSpan(list, first, io.Fonts->TexUvWhitePixel);
            EXPECT_NEAR((top + bottom) * 0.5f, at.y + pill * 0.5f, 1.0f) << "letters " << top << "-" << bottom;
        }
        ImGui::End();
        ImGui::Render();
        ImGui::DestroyContext(context_);
        CurrentInterfaceFonts() = {};
        context_ = ImGui::CreateContext();
    }
}
