/*
 * Holds one process-wide function pointer in an atomic, so threads need no lock.
 */
#include "media/gpu/gl_proc_lookup.h"

#include <atomic>

namespace {

std::atomic<GlProcLookup> g_gl_lookup{nullptr};

}  // namespace

void InstallGlProcLookup(GlProcLookup lookup) { g_gl_lookup.store(lookup); }

GlProcLookup InstalledGlProcLookup() { return g_gl_lookup.load(); }
