#pragma once
// The start of the interface frame of a tick.

// Starts the interface frame (back ends first, then the interface).
void BeginInterfaceFrame();
