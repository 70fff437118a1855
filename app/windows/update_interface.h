#pragma once
// The offer of a newer version in the running player: the slim banner at the
// top of the work area with its "What's New" and "Later" buttons, the window
// with the offered version's notes, and what a script reads of both. Buttons
// that download or install need a person's click; one the automation pointer
// made is refused and counted.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct GLFWwindow;
struct MainLoopState;
struct SessionState;
struct StartupFacts;

struct UpdateRect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool valid = false;
};

struct UpdateBannerLayout {
    UpdateRect banner;
    UpdateRect text;
    UpdateRect primary;  // not valid when the primary button is left out
    UpdateRect whats_new;
    UpdateRect later;
};

// Lays the banner out in the area (its top-left and size) for a message and
// three button widths (0 leaves a button out); lengths scale with `scale`.
UpdateBannerLayout LayoutUpdateBanner(float area_x, float area_y, float area_width, float scale, float message_width,
                                      float primary_width, float whats_new_width, float later_width);

// The top of the banner's area: below the Essential viewer toolbar when that
// was laid out this frame or the last and reaches below `area_top`.
float BannerAreaTop(float area_top, float toolbar_top, float toolbar_bottom, bool toolbar_recent);

// The banner's ordinary texts: "Dovrane Review <version> is available." when
// the one-click install is offered, the generic line otherwise.
std::string UpdateAvailableHeadline(const std::string& version);
std::string GenericUpdateHeadline();

// "What's new in Dovrane Review" with " <version>" when the version is two
// groups of 1 to 4 digits joined by a dot, then "###UpdateNotes".
std::string WhatsNewWindowTitle(const std::string& version);

// What the banner shows this frame: the work area (its top-left and size),
// the offered version, the message, and the two buttons' labels and actions.
struct UpdateBannerInput {
    float scale = 1.0f;
    float area_x = 0.0f, area_y = 0.0f, area_width = 0.0f;
    std::string version;
    std::string message;        // "" shows the generic line
    std::string primary_label;  // "" leaves the primary button out
    int32_t primary_action = 0;
    std::string secondary_label;  // "" is "Later"
    int32_t secondary_action = 0;
};

struct UpdateBannerResult {
    int32_t action = 0;  // the action clicked; 0 none
    UpdateBannerLayout layout;
    std::string message;  // as drawn
    bool appearing = false;
};

// Draws the banner window "##UpdateBanner" for this frame.
UpdateBannerResult DrawUpdateBanner(const UpdateBannerInput& in);

// One banner button over `rect` in the primary or plain look; true when clicked.
bool DrawBannerButton(const char* id, const std::string& label, const UpdateRect& rect, bool primary, float scale,
                      float font_size);

// True when the point (window pixels) lies on the banner drawn last.
bool PointOverUpdateBanner(float x, float y);

// Opens the offered version's notes window (Help's entry for them).
void OpenUpdateNotesWindow();
// Help's entry for that window: "Release Notes of <version>..." once a newer
// version was found; "" otherwise.
std::string UpdateNotesMenuLabel();

// Interface frame: the banner and the notes window, and the action pressed.
// The banner stands `top_band` pixels below the work area's top, clear of the
// strip there.
void DrawUpdateInterface(const MainLoopState& state, const SessionState& session, const StartupFacts& startup,
                         GLFWwindow* window, float top_band);

// "status" "update".
nlohmann::json UpdateStateJson();
