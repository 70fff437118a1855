/*
 * Learns from key presses which key the active layout makes of each physical key, and tests chords
 * against what it learnt. RecordLayoutKeyOrigin fills two opposite tables in one shared object,
 * and IsLayoutKeyPressed reads both. A key not pressed yet counts as reporting itself, so a press
 * has to be recorded before it is tested.
 */
#include "ui/layout_key_origin.h"

#include <GLFW/glfw3.h>

#include "platform/main_thread.h"
#include "ui/keyboard_layout.h"

namespace {

bool IsDigitKey(int32_t key) { return key >= kKey0 && key <= kKey0 + 9; }

bool IsLayoutDependent(int32_t key) {
    for (const int32_t physical : LayoutDependentKeys())
        if (physical == key) return true;
    return false;
}

}  // namespace

void LayoutKeyOrigins::Record(int32_t physical, int32_t reported) {
    // Both codes are checked before either table is written, so the tables change together or not
    // at all.
    if (physical < kFirst || physical > kLast || reported < kFirst || reported > kLast) return;
    // When two physical keys report the same key, the later press becomes its origin.
    origin_[static_cast<size_t>(reported - kFirst)] = physical;
    reported_[static_cast<size_t>(physical - kFirst)] = reported;
}

int32_t LayoutKeyOrigins::ReportedOf(int32_t physical) const {
    if (physical < kFirst || physical > kLast) return physical;
    const int32_t reported = reported_[static_cast<size_t>(physical - kFirst)];
    return reported != 0 ? reported : physical;
}

bool LayoutKeyOrigins::InterfaceReports(int32_t key, const std::function<bool(int32_t physical)>& pressed) const {
    if (!IsLayoutDependent(key)) return pressed(key);
    for (const int32_t physical : LayoutDependentKeys())
        if (ReportedOf(physical) == key && pressed(physical)) return true;
    return false;
}

// On French AZERTY the 4 key reports the apostrophe. A chord on the apostrophe finds the digit 4
// as its origin and fails; a chord on 4 is not reported directly, but the loop finds the
// apostrophe with origin 4 and succeeds.
bool LayoutKeyOrigins::IsLayoutKeyPressed(int32_t key, const std::function<bool(int32_t physical)>& pressed) const {
    if (InterfaceReports(key, pressed)) {
        if (key < kFirst || key > kLast) return true;
        const int32_t origin = origin_[static_cast<size_t>(key - kFirst)];
        // A press of another digit's key that types this character belongs to that digit.
        if (!(IsDigitKey(origin) && origin != key)) return true;
    }
    if (!IsDigitKey(key)) return false;
    for (const int32_t other : LayoutDependentKeys()) {
        if (IsDigitKey(other) || other == kKeyOem102) continue;
        if (origin_[static_cast<size_t>(other - kFirst)] == key && InterfaceReports(other, pressed)) return true;
    }
    return false;
}

LayoutKeyOrigins& TheLayoutKeyOrigins() {
    static LayoutKeyOrigins origins;
    DOVRANE_MAIN_THREAD_STATIC(origins);
    return origins;
}

int32_t PhysicalKeyOfGlfwKey(int32_t glfw_key) {
    if (glfw_key == GLFW_KEY_WORLD_1 || glfw_key == GLFW_KEY_WORLD_2) return kKeyOem102;
    // Digits and letters are mapped by offset, so both code sets must run without gaps: GLFW_KEY_C
    // gives kKeyA + 2.
    if (glfw_key >= GLFW_KEY_0 && glfw_key <= GLFW_KEY_9) return kKey0 + (glfw_key - GLFW_KEY_0);
    if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z) return kKeyA + (glfw_key - GLFW_KEY_A);
    switch (glfw_key) {
        case GLFW_KEY_APOSTROPHE: return kKeyApostrophe;
        case GLFW_KEY_COMMA: return kKeyComma;
        case GLFW_KEY_MINUS: return kKeyMinus;
        case GLFW_KEY_PERIOD: return kKeyPeriod;
        case GLFW_KEY_SLASH: return kKeySlash;
        case GLFW_KEY_SEMICOLON: return kKeySemicolon;
        case GLFW_KEY_EQUAL: return kKeyEqual;
        case GLFW_KEY_LEFT_BRACKET: return kKeyLeftBracket;
        case GLFW_KEY_BACKSLASH: return kKeyBackslash;
        case GLFW_KEY_RIGHT_BRACKET: return kKeyRightBracket;
        case GLFW_KEY_GRAVE_ACCENT: return kKeyGraveAccent;
        default: return 0;
    }
}

void RecordLayoutKeyOrigin(GLFWwindow*, int key, int scancode, int action, int) {
    // Releases and repeats teach nothing new.
    if (action != GLFW_PRESS) return;
    const int32_t physical = PhysicalKeyOfGlfwKey(key);
    if (physical == 0) return;
    const char* name = glfwGetKeyName(key, scancode);
    // GLFW returns null when it has no name for a key; an empty name is passed on instead.
    TheLayoutKeyOrigins().Record(physical, KeyFromChar(physical, name != nullptr ? name : ""));
}
