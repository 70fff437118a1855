#pragma once
// The colour pipeline on the main thread: configuration loads are requested
// and their results applied, the view in force is worked out for the clip on
// screen, built on the view worker, compiled into the viewer's OpenColorIO
// program and installed; a view that cannot be shown falls back to the
// built-in colours with a notice. Main thread only.
#include <cstdint>
#include <string>

#include "app/picture_colour/ocio_menu_facts.h"
#include "colour/input_space_notes.h"
#include "colour/ocio_display_stages.h"
#include "settings/ocio_preferences.h"

struct ClipFacts;
struct MainLoopState;

// Lets the settings file's "ocio_config" start its load. Before the settings are read.
void InstallOcioPreferenceEffects();

// Asks for a configuration (the colour menu, its file dialog, a drop); a
// refusal shows its notice.
void RequestOcioConfigChoice(const OcioConfigChoice& choice);
// The colour menu's "Use Built-in Colors".
void ChooseBuiltinColours(int32_t playhead);
// The colour menu's "Load OCIO Config..." dialog.
void AskOcioConfigFile();
// The colour menu's view and look picks (indexes of OcioMenuFacts); kept in the settings.
void PickOcioView(int32_t index, int32_t playhead);
void PickOcioLook(int32_t index, int32_t playhead);

// Makes the choice the one asked for: stored, logged and saved when it differs.
void ApplyOcioView(const OcioViewChoice& choice, int32_t playhead);

// The display, view and look in force: the requested choice (the session
// pilot's while this seat takes it) made valid for the configuration in use;
// empty without one.
const OcioViewChoice& EffectiveOcioView();

// A change the view in force must be worked out again for (the pilot's view
// taken or given back), taken by the next pump or capture of the view.
void MarkOcioViewChangePending();
// Moves the view generation when a change was marked.
void TakePendingOcioViewChange();

OcioMenuFacts OcioMenuFactsNow();
// The colour-management status line: the configuration in use and, with one
// loaded, the view in force. The colour menu and the colour panel show it.
std::string OcioStatusLine();

// True while the viewer draws through the configuration's view (not the
// built-in colours).
bool OcioViewDrawing();

// The configuration's input colour space in force for track A (0) or B (1),
// with where it came from; without a name with the built-in colours or
// before the view was first worked out.
const InputSpaceStatus& TrackInputColorSpace(int32_t track);
// The same, taken as shown whenever the configuration's view draws it.
InputSpaceStatus TrackInputColorSpaceAsShown(int32_t track);
// The id of the configuration in use; empty with the built-in colours.
std::string OcioConfigIdInUse();

// Once per turn, before the interface is drawn.
void PumpOcioViewRequests(const MainLoopState& loop_state, const ClipFacts& facts);

// The CPU twin of the view on screen for track A, or empty while the viewer
// shows the built-in colours.
ColorTwinPtr ScreenOcioTwin();

// The "ocio" object of the status answer, as JSON text.
std::string OcioStateJsonText();
