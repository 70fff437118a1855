/*
 * Fills one shared table of OpenGL pointers by name and keeps the loader for entries outside the
 * table. LoadGlFunctions has to come first: until then the table holds nulls and LookUpGlFunction
 * returns null. A second call overwrites every entry, with nulls if its loader is null. The table
 * has no lock of its own; only the kept loader is atomic.
 */
#include "viewer/gl_functions.h"

#include <atomic>

namespace {

std::atomic<GlProcLoader> g_loader{nullptr};

// Entry is deduced from the table member, so the cast gives exactly the declared signature.
// Nothing checks that signature against the driver's function.
template <typename Entry>
void LoadEntry(Entry& entry, const char* name, GlProcLoader loader) {
    entry = loader ? reinterpret_cast<Entry>(loader(name)) : nullptr;
}

}  // namespace

GlFunctions& Gl() {
    // Built on first use, so the table exists even for a caller that runs during static
    // initialisation.
    static GlFunctions table;
    return table;
}

void LoadGlFunctions(GlProcLoader loader) {
    g_loader.store(loader);
    GlFunctions& gl = Gl();
// The member's name doubles as the look-up text: glClear becomes LoadEntry(gl.glClear, "glClear",
// loader). A member therefore has to be spelled like the OpenGL function, and a new one needs its
// own line below or it stays null.
#define DOVRANE_LOAD_GL(entry) LoadEntry(gl.entry, #entry, loader)
    DOVRANE_LOAD_GL(glGenTextures);
    DOVRANE_LOAD_GL(glDeleteTextures);
    DOVRANE_LOAD_GL(glIsTexture);
    DOVRANE_LOAD_GL(glBindTexture);
    DOVRANE_LOAD_GL(glTexImage2D);
    DOVRANE_LOAD_GL(glCompressedTexImage2D);
    DOVRANE_LOAD_GL(glTexParameteri);
    DOVRANE_LOAD_GL(glPixelStorei);
    DOVRANE_LOAD_GL(glGetIntegerv);
    DOVRANE_LOAD_GL(glGetTexImage);
    DOVRANE_LOAD_GL(glGetTexLevelParameteriv);
    DOVRANE_LOAD_GL(glViewport);
    DOVRANE_LOAD_GL(glClearColor);
    DOVRANE_LOAD_GL(glClear);
    DOVRANE_LOAD_GL(glTexSubImage2D);
    DOVRANE_LOAD_GL(glCopyTexSubImage2D);
    DOVRANE_LOAD_GL(glDisable);
    DOVRANE_LOAD_GL(glGetError);
    DOVRANE_LOAD_GL(glGetString);

    DOVRANE_LOAD_GL(glGenBuffers);
    DOVRANE_LOAD_GL(glDeleteBuffers);
    DOVRANE_LOAD_GL(glBindBuffer);
    DOVRANE_LOAD_GL(glBufferData);
    DOVRANE_LOAD_GL(glBufferStorage);
    DOVRANE_LOAD_GL(glMapBufferRange);
    DOVRANE_LOAD_GL(glUnmapBuffer);
    DOVRANE_LOAD_GL(glFenceSync);
    DOVRANE_LOAD_GL(glClientWaitSync);
    DOVRANE_LOAD_GL(glDeleteSync);

    DOVRANE_LOAD_GL(glCreateShader);
    DOVRANE_LOAD_GL(glShaderSource);
    DOVRANE_LOAD_GL(glCompileShader);
    DOVRANE_LOAD_GL(glCreateProgram);
    DOVRANE_LOAD_GL(glAttachShader);
    DOVRANE_LOAD_GL(glBindAttribLocation);
    DOVRANE_LOAD_GL(glLinkProgram);
    DOVRANE_LOAD_GL(glUseProgram);
    DOVRANE_LOAD_GL(glUniform1i);
    DOVRANE_LOAD_GL(glUniform1f);
    DOVRANE_LOAD_GL(glUniform2f);
    DOVRANE_LOAD_GL(glUniform3f);
    DOVRANE_LOAD_GL(glUniformMatrix4fv);
    DOVRANE_LOAD_GL(glGetUniformLocation);
    DOVRANE_LOAD_GL(glActiveTexture);
    DOVRANE_LOAD_GL(glTexImage3D);
    DOVRANE_LOAD_GL(glGetShaderiv);
    DOVRANE_LOAD_GL(glGetShaderInfoLog);
    DOVRANE_LOAD_GL(glGetProgramiv);
    DOVRANE_LOAD_GL(glGetProgramInfoLog);
    DOVRANE_LOAD_GL(glVertexAttribPointer);
    DOVRANE_LOAD_GL(glEnableVertexAttribArray);
    DOVRANE_LOAD_GL(glGetAttribLocation);

    DOVRANE_LOAD_GL(glGenFramebuffers);
    DOVRANE_LOAD_GL(glDeleteFramebuffers);
    DOVRANE_LOAD_GL(glBindFramebuffer);
    DOVRANE_LOAD_GL(glFramebufferTexture2D);
    DOVRANE_LOAD_GL(glGenerateMipmap);
    DOVRANE_LOAD_GL(glGetFramebufferAttachmentParameteriv);
#undef DOVRANE_LOAD_GL
}

GlProc LookUpGlFunction(const char* name) {
    // Read once into a local, so the null test and the call see the same pointer even if another
    // thread stores a new loader.
    GlProcLoader loader = g_loader.load();
    return loader ? loader(name) : nullptr;
}
