#pragma once
// The main menu's entries carried out: those the title bar offers and those
// the viewport's menu borrows from it (view, playback, colour, windows,
// file). Main thread, inside an interface frame.

struct PlayerLoop;
struct MenuChoice;

// Carries out `choice`; none does nothing.
void CarryOutMenuChoice(PlayerLoop& loop, const MenuChoice& choice);
