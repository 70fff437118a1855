#pragma once
// The viewer program built on a thread of its own while the window's first
// frames are made: a hidden window's context shares the main window's
// objects, so the program the thread links is the one the main thread draws
// with. On a loaded machine the processors are shared out by thread, and the
// compile beside the main thread no longer waits behind it.
struct GLFWwindow;

// Starts the build on a context shared with `window`'s (main thread, after
// the GL functions are loaded). Without a shared context nothing starts and
// the program is compiled where it is taken.
void StartViewerProgramAhead(GLFWwindow* window);

// True once the build has finished, or when none was started.
bool ViewerProgramBuilt();

// The program the build made, waited for, with its variants handed to the
// viewer; compiled here when no build was started. Main thread, the main
// window's context current. Once: a second call compiles again.
uint32_t TakeViewerProgram();
