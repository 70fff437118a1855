#pragma once
// A test with an interface context of its own, whose fonts the test loads:
// the context, the font handles and the theme are put back after it.
#include <gtest/gtest.h>

#include <imgui.h>

#include "ui/fonts.h"
#include "ui/theme.h"

namespace testsupport {

class InterfaceFontsContext : public ::testing::Test {
protected:
    void SetUp() override { context_ = ImGui::CreateContext(); }
    void TearDown() override {
        ImGui::DestroyContext(context_);
        CurrentInterfaceFonts() = {};
        detail::ResetThemeForTest();
    }
    ImGuiContext* context_ = nullptr;
};

}  // namespace testsupport
