#pragma once
// The keyboard commands joined to the player: the keys act on the playlist
// and the tracks as the toolbar's buttons do.

struct KeyboardAsks;
struct KeyboardReading;
struct PictureStepRows;
struct PlayerLoop;

// The rows a frame step on a single picture moves to this tick.
PictureStepRows PictureStepRowsOf(const PlayerLoop& loop);
// Starts what the keys asked: track B's file picker, the steps of B's
// version, the single picture's neighbour row.
void ApplyKeyboardAsks(PlayerLoop& loop, const KeyboardAsks& asks);

// Watches the key taps and the keys held behind a press, on the window.
void ConnectKeyboardCommands(PlayerLoop& loop);

// The grade keys run before the interface's snapshot is taken, so with A+B
// their change of A reaches B here, by the same rule as the interface's edits.
void RunKeyboardCommandsOnBothTracks(PlayerLoop& loop, const KeyboardReading& keys);
