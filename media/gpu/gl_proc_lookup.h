#pragma once
// Looks an OpenGL entry point up by name: the window library's lookup
// (glfwGetProcAddress has this shape), filled in by app/. It needs a current
// context and answers null for a name the driver does not give.
using GlProcLookup = void (*(*)(const char* name))();

// The lookup the GPU decode set-up and the video-memory budget use; null
// until app/ installs it.
void InstallGlProcLookup(GlProcLookup lookup);
GlProcLookup InstalledGlProcLookup();
