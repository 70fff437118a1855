#pragma once
// The A and B labels over the compared picture: the track's letter in its
// colour, with the clip's name when asked, and B's version. Each label is a
// button whose menu lists the other versions of the shot: one opens on A (B
// stays), or goes on B. Main thread, drawn right after the picture.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/overlay_geometry.h"

struct MainLoopState;

// "A" or "B", then two spaces and the name when shown; a name of more than
// `max_characters` characters is cut to max_characters - 3 of them, with "...".
std::string AbLabelText(int32_t track, const std::string& name, bool show_name, size_t max_characters);
// The label with the version text after the letter: "B v003  name".
std::string AbLabelTextWithVersion(int32_t track, const std::string& version, const std::string& name, bool show_name,
                                   size_t max_characters);

// What choosing a version in a label's menu does: nothing (the version on
// screen), open it on A, compare its playlist row as B, or ask the pipeline
// for it for B.
enum class AbVersionAction { kNoAction, kOpenOnA, kCompareRowOnB, kLoadPathOnB, kAskPipelineForB };

struct AbVersionMenuEntry {
    std::string label;
    int32_t row = -1;          // the playlist row holding the version, -1 none
    std::string path;          // the version's media, opened on A even without a row yet
    std::string pipeline_key;  // what the pipeline knows the version by
    bool current = false;
    AbVersionAction action = AbVersionAction::kNoAction;
};

// The versions of the shot on A that the track's menu offers: A lists the
// versions it can open (one only the pipeline has is left out), B the other
// versions, compared from their rows, loaded from this computer, or asked of
// the pipeline.
std::vector<AbVersionMenuEntry> AbVersionMenuEntries(int32_t track);
// Carries out the entry's action (none for kNoAction).
void ApplyAbVersionEntry(MainLoopState& state, const AbVersionMenuEntry& entry);

// Where a version asked of the pipeline goes (the automation clients'
// events); filled once when the player starts. Without it no version is asked.
void SetAbLabelEventSender(std::function<void(const std::string& line)> send_event);
// Asks the pipeline for the entry's version for track B through `send_event`.
bool AskPipelineForB(const AbVersionMenuEntry& entry, const std::function<void(const std::string& line)>& send_event);

// The labels' opacity by "ab_label_mode" (0 always, 1 on interaction, 2
// never), `since_activity` seconds after the later of the last change of the
// A/B set-up and the last time the labels were held: on interaction they show
// fully while held and for 1.5 s, then fade out by 1.9 s.
float AbLabelFade(int32_t mode, bool held, double since_activity);

// AbLabelFade now: a change of compare on, the view, A's row path or B's
// source since the last call counts as activity, and so does `held`.
float AbLabelOpacity(const MainLoopState& state, bool held);

// Counts as an interaction with the labels at `now` (glfwGetTime seconds):
// choosing their visibility shows them afresh. Main thread.
void StampAbLabelInteraction(double now);

// Draws both labels over the picture at (x, y) of size w x h while comparing,
// each below any of `keep_clear` it would meet (the info line and the view
// switch, drawn later on their own cards, would hide it).
void DrawAbPictureLabels(MainLoopState& state, float x, float y, float w, float h,
                         const std::vector<ScreenRect>& keep_clear);

// The label's rectangle as drawn in the last frames; empty when it is not up
// (the info line keeps clear of it).
ScreenRect AbLabelDrawnRect(int32_t track);

// "ab_labels" of the report's "viewport": each label drawn in the last frames
// with its track, text and rectangle.
nlohmann::json AbLabelsJson();
