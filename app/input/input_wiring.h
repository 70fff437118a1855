#pragma once
// The keyboard commands joined to the player: the keys act on the playlist
// and the tracks as the toolbar's buttons do.

struct KeyboardAsks;
struct PictureStepRows;
struct PlayerLoop;

// The rows a frame step on a single picture moves to this tick.
PictureStepRows PictureStepRowsOf(const PlayerLoop& loop);
// Starts what the keys asked: track B's file picker, the steps of B's
// version, the single picture's neighbour row.
void ApplyKeyboardAsks(PlayerLoop& loop, const KeyboardAsks& asks);

// Watches the key taps and the keys held behind a press, on the window.
void ConnectKeyboardCommands(PlayerLoop& loop);
