#pragma once
// Which physical key produced each key the interface reports. The interface
// names a printable key after the character it types on the active layout,
// so a chord stored as A fires on the key that types a wherever it sits.
// Digits are the exception: a chord on a digit fires on the physical key of
// that digit even where the layout makes it type punctuation (the 4 key types
// ' on French AZERTY), and such a press never fires the punctuation's chord.
#include <array>
#include <cstdint>
#include <functional>

struct GLFWwindow;

class LayoutKeyOrigins {
public:
    // A press of `physical` (named by its US position) reported as `reported`.
    void Record(int32_t physical, int32_t reported);

    // What a physical key reports: the last one learnt, else itself.
    int32_t ReportedOf(int32_t physical) const;

    // Whether the interface reports `key` pressed, given which physical keys
    // went down (`pressed`, by their US position).
    bool InterfaceReports(int32_t key, const std::function<bool(int32_t physical)>& pressed) const;

    // The key test of a chord, with the digit row kept by position.
    bool IsLayoutKeyPressed(int32_t key, const std::function<bool(int32_t physical)>& pressed) const;

private:
    static constexpr int32_t kFirst = 512;
    static constexpr int32_t kLast = 666;
    std::array<int32_t, kLast - kFirst + 1> origin_{};    // reported key -> physical key; 0 unknown
    std::array<int32_t, kLast - kFirst + 1> reported_{};  // physical key -> reported key; 0 unknown
};

// The process's table. Main thread.
LayoutKeyOrigins& TheLayoutKeyOrigins();

// The physical key of a window-system key code (US positions); 0 for keys
// whose character does not depend on the layout.
int32_t PhysicalKeyOfGlfwKey(int32_t glfw_key);

// The window's key callback: learns, from every press, the key the interface
// will report for it. Called before the interface sees the event.
void RecordLayoutKeyOrigin(GLFWwindow* window, int key, int scancode, int action, int mods);
