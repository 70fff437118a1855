#pragma once
// The viewer program built on a thread of its own while the window's first
// frames are made: the thread's own GLX context, on a small off-screen
// surface, shares the main window's objects, so the program it links is the
// one the main thread draws with. On a loaded machine the processors are
// shared out by thread, and the compile beside the main thread no longer
// waits behind it.
#include <cstdint>

struct GLFWwindow;

// The GL function loader the table is filled by: the window library's where
// its context is current, the window system's own elsewhere (on the build's
// thread, whose context the library does not know).
void (*LookUpGlFunctionOnAnyThread(const char* name))();

// Starts the build on a context sharing `window`'s (main thread, after the
// GL functions are loaded). Where no such context can be made the program is
// compiled where it is taken.
void StartViewerProgramAhead(GLFWwindow* window);

// True once the build has finished, or when none was started.
bool ViewerProgramBuilt();

// The program the build made, waited for, with its variants handed to the
// viewer; compiled here when no build was started or its context could not
// be made. Main thread, the main window's context current. Once: a second
// call compiles again.
uint32_t TakeViewerProgram();
