#pragma once
// Send to step on the running player: the "Send to step" submenu of the
// playlist row menu and the automation's "send" both end in SendToStep;
// Undo calls UndoLastSend first. The Steps toast tells what happened.
// Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "versions/steps_send.h"

class PlaylistManager;

// Sends the lines of the playlist on screen to `step` (-1: a new step named
// `name`, "Sent" when empty).
SendResult SendToStep(const std::vector<int32_t>& lines, int32_t step, const std::string& name,
                      PlaylistManager* playlist);

// Undoes the last send while it is under 6 s old and still matches the
// stack; false (nothing changed) otherwise, so Undo goes on to the drawings.
bool UndoLastSend();

// The submenu inside the playlist row menu, for the rows acted on.
void DrawSendToStepMenu(const std::vector<int32_t>& rows, PlaylistManager* playlist);

// The toast banner at the bottom of the viewer, dropped 6 s after its time.
void DrawStepsToast();

// The state report's "send".
nlohmann::json StepsSendJson();
