/*
 * Answers whether a named key was pressed by way of two translations: the layout origins turn the
 * name into physical keys, and the table turns each physical key into the index ImGui's key array
 * uses. The table is indexed by code minus kKeyTab, so its order and length must follow the
 * named-key codes exactly; an entry added or dropped in the middle would shift every later key.
 */
#include "ui/named_key_state.h"

#include <array>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "ui/keyboard_layout.h"
#include "ui/layout_key_origin.h"

namespace {

// The back end's code of each named key from Tab (512), in code order; -1 for
// keys the window library does not report.
constexpr std::array<int16_t, 120> kBackendKeys = {
    GLFW_KEY_TAB,
    GLFW_KEY_LEFT,
    GLFW_KEY_RIGHT,
    GLFW_KEY_UP,
    GLFW_KEY_DOWN,
    GLFW_KEY_PAGE_UP,
    GLFW_KEY_PAGE_DOWN,
    GLFW_KEY_HOME,
    GLFW_KEY_END,
    GLFW_KEY_INSERT,
    GLFW_KEY_DELETE,
    GLFW_KEY_BACKSPACE,
    GLFW_KEY_SPACE,
    GLFW_KEY_ENTER,
    GLFW_KEY_ESCAPE,
    GLFW_KEY_LEFT_CONTROL,
    GLFW_KEY_LEFT_SHIFT,
    GLFW_KEY_LEFT_ALT,
    GLFW_KEY_LEFT_SUPER,
    GLFW_KEY_RIGHT_CONTROL,
    GLFW_KEY_RIGHT_SHIFT,
    GLFW_KEY_RIGHT_ALT,
    GLFW_KEY_RIGHT_SUPER,
    GLFW_KEY_MENU,
    GLFW_KEY_0,
    GLFW_KEY_1,
    GLFW_KEY_2,
    GLFW_KEY_3,
    GLFW_KEY_4,
    GLFW_KEY_5,
    GLFW_KEY_6,
    GLFW_KEY_7,
    GLFW_KEY_8,
    GLFW_KEY_9,
    GLFW_KEY_A,
    GLFW_KEY_B,
    GLFW_KEY_C,
    GLFW_KEY_D,
    GLFW_KEY_E,
    GLFW_KEY_F,
    GLFW_KEY_G,
    GLFW_KEY_H,
    GLFW_KEY_I,
    GLFW_KEY_J,
    GLFW_KEY_K,
    GLFW_KEY_L,
    GLFW_KEY_M,
    GLFW_KEY_N,
    GLFW_KEY_O,
    GLFW_KEY_P,
    GLFW_KEY_Q,
    GLFW_KEY_R,
    GLFW_KEY_S,
    GLFW_KEY_T,
    GLFW_KEY_U,
    GLFW_KEY_V,
    GLFW_KEY_W,
    GLFW_KEY_X,
    GLFW_KEY_Y,
    GLFW_KEY_Z,
    GLFW_KEY_F1,
    GLFW_KEY_F2,
    GLFW_KEY_F3,
    GLFW_KEY_F4,
    GLFW_KEY_F5,
    GLFW_KEY_F6,
    GLFW_KEY_F7,
    GLFW_KEY_F8,
    GLFW_KEY_F9,
    GLFW_KEY_F10,
    GLFW_KEY_F11,
    GLFW_KEY_F12,
    GLFW_KEY_F13,
    GLFW_KEY_F14,
    GLFW_KEY_F15,
    GLFW_KEY_F16,
    GLFW_KEY_F17,
    GLFW_KEY_F18,
    GLFW_KEY_F19,
    GLFW_KEY_F20,
    GLFW_KEY_F21,
    GLFW_KEY_F22,
    GLFW_KEY_F23,
    GLFW_KEY_F24,
    GLFW_KEY_APOSTROPHE,
    GLFW_KEY_COMMA,
    GLFW_KEY_MINUS,
    GLFW_KEY_PERIOD,
    GLFW_KEY_SLASH,
    GLFW_KEY_SEMICOLON,
    GLFW_KEY_EQUAL,
    GLFW_KEY_LEFT_BRACKET,
    GLFW_KEY_BACKSLASH,
    GLFW_KEY_RIGHT_BRACKET,
    GLFW_KEY_GRAVE_ACCENT,
    GLFW_KEY_CAPS_LOCK,
    GLFW_KEY_SCROLL_LOCK,
    GLFW_KEY_NUM_LOCK,
    GLFW_KEY_PRINT_SCREEN,
    GLFW_KEY_PAUSE,
    GLFW_KEY_KP_0,
    GLFW_KEY_KP_1,
    GLFW_KEY_KP_2,
    GLFW_KEY_KP_3,
    GLFW_KEY_KP_4,
    GLFW_KEY_KP_5,
    GLFW_KEY_KP_6,
    GLFW_KEY_KP_7,
    GLFW_KEY_KP_8,
    GLFW_KEY_KP_9,
    GLFW_KEY_KP_DECIMAL,
    GLFW_KEY_KP_DIVIDE,
    GLFW_KEY_KP_MULTIPLY,
    GLFW_KEY_KP_SUBTRACT,
    GLFW_KEY_KP_ADD,
    GLFW_KEY_KP_ENTER,
    GLFW_KEY_KP_EQUAL,
    -1,
    -1,
    GLFW_KEY_WORLD_1,
};

}  // namespace

// Code 513 gives index 1, GLFW_KEY_LEFT; codes 629 and 630 lie inside the table but hold -1, so
// callers must check the result even for valid names.
int32_t BackendKeyIndex(int32_t named_key) {
    // The subtraction is done in 64 bits so that a very negative code cannot overflow before the
    // range check.
    const int64_t index = static_cast<int64_t>(named_key) - kKeyTab;
    if (index < 0 || index >= static_cast<int64_t>(kBackendKeys.size())) return -1;
    return kBackendKeys[static_cast<size_t>(index)];
}

bool IsNamedKeyPressed(int32_t named_key, bool repeat) {
    // ImGui's key query needs a current context, so without one no key counts as pressed.
    if (ImGui::GetCurrentContext() == nullptr) return false;
    // The back end reports keys by their US position; the origins say which
    // of them the interface names `named_key` on the user's layout.
    return TheLayoutKeyOrigins().IsLayoutKeyPressed(named_key, [repeat](int32_t physical) {
        // `physical` is again a named-key code, not a GLFW one, hence the lookup. A key the back
        // end does not report gives -1 and counts as not pressed, without reaching ImGui.
        const int32_t index = BackendKeyIndex(physical);
        return index >= 0 && ImGui::IsKeyPressed(index, repeat);
    });
}
