#pragma once
// The viewer's card for a row on screen whose file is not on this computer.
#include <string>

// The path of the row on screen when its probe found no file on this
// computer; empty otherwise. Under the row lock.
std::string CurrentRowMissingPath();

// Once a frame: a missing row that comes on screen raises its media notice,
// and takes it down when it leaves (unless a newer media notice replaced it).
// A card the user closed stays closed while its row stays on screen.
void KeepMissingRowNotice();
