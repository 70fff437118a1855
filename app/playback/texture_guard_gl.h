#pragma once
// Connects the process's texture guard to the main window's GL context: its
// fingerprint, delete and create hooks. Call once after the GL entry points
// are loaded, on the thread that owns the context.
void InstallGlTextureGuard();
