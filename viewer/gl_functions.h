#pragma once
// The one table of OpenGL entry points that the viewer, the picture uploads,
// the GPU conversions and the off-screen renders call through. It is filled
// once, by name, with the main window's context current; an entry the driver
// does not give stays empty, and the users of later or optional functions
// test their entry before calling it.
#include <GL/gl.h>
#include <GL/glext.h>

// The windowing library's "procedure address by name" call (glfwGetProcAddress
// has exactly this shape). It needs a current context.
using GlProc = void (*)();
using GlProcLoader = GlProc (*)(const char* name);

struct GlFunctions {
    // textures and state
    decltype(&::glGenTextures) glGenTextures = nullptr;
    decltype(&::glDeleteTextures) glDeleteTextures = nullptr;
    decltype(&::glIsTexture) glIsTexture = nullptr;
    decltype(&::glBindTexture) glBindTexture = nullptr;
    decltype(&::glTexImage2D) glTexImage2D = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC glCompressedTexImage2D = nullptr;
    decltype(&::glTexParameteri) glTexParameteri = nullptr;
    decltype(&::glPixelStorei) glPixelStorei = nullptr;
    decltype(&::glGetIntegerv) glGetIntegerv = nullptr;
    decltype(&::glGetTexImage) glGetTexImage = nullptr;
    decltype(&::glGetTexLevelParameteriv) glGetTexLevelParameteriv = nullptr;
    decltype(&::glViewport) glViewport = nullptr;
    decltype(&::glClearColor) glClearColor = nullptr;
    decltype(&::glClear) glClear = nullptr;
    decltype(&::glTexSubImage2D) glTexSubImage2D = nullptr;
    decltype(&::glCopyTexSubImage2D) glCopyTexSubImage2D = nullptr;
    decltype(&::glDisable) glDisable = nullptr;
    decltype(&::glGetError) glGetError = nullptr;
    decltype(&::glGetString) glGetString = nullptr;

    // buffers and fences
    PFNGLGENBUFFERSPROC glGenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC glDeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC glBindBuffer = nullptr;
    PFNGLBUFFERDATAPROC glBufferData = nullptr;
    PFNGLBUFFERSTORAGEPROC glBufferStorage = nullptr;
    PFNGLMAPBUFFERRANGEPROC glMapBufferRange = nullptr;
    PFNGLUNMAPBUFFERPROC glUnmapBuffer = nullptr;
    PFNGLFENCESYNCPROC glFenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC glClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC glDeleteSync = nullptr;

    // programs
    PFNGLCREATESHADERPROC glCreateShader = nullptr;
    PFNGLSHADERSOURCEPROC glShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC glCompileShader = nullptr;
    PFNGLCREATEPROGRAMPROC glCreateProgram = nullptr;
    PFNGLATTACHSHADERPROC glAttachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC glBindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC glLinkProgram = nullptr;
    PFNGLUSEPROGRAMPROC glUseProgram = nullptr;
    PFNGLUNIFORM1IPROC glUniform1i = nullptr;
    PFNGLUNIFORM1FPROC glUniform1f = nullptr;
    PFNGLUNIFORM2FPROC glUniform2f = nullptr;
    PFNGLUNIFORM3FPROC glUniform3f = nullptr;
    PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation = nullptr;
    PFNGLACTIVETEXTUREPROC glActiveTexture = nullptr;
    PFNGLTEXIMAGE3DPROC glTexImage3D = nullptr;
    PFNGLGETSHADERIVPROC glGetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog = nullptr;
    PFNGLGETPROGRAMIVPROC glGetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC glVertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC glEnableVertexAttribArray = nullptr;
    PFNGLGETATTRIBLOCATIONPROC glGetAttribLocation = nullptr;

    // framebuffers
    PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D = nullptr;
    PFNGLGENERATEMIPMAPPROC glGenerateMipmap = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC glGetFramebufferAttachmentParameteriv = nullptr;
};

// The process-wide table. Filled on the main thread before any other thread
// uses OpenGL; only read afterwards.
GlFunctions& Gl();

// Asks `loader` for every entry of the table by its OpenGL name and keeps the
// loader for later look-ups. Never fails: with no context current, or with a
// null loader, every entry stays empty.
void LoadGlFunctions(GlProcLoader loader);

// Asks the loader kept by LoadGlFunctions for one more entry point at this
// moment (the shader build looks up glDeleteShader and glDeleteProgram when it
// deletes); null when there is no loader or the driver does not give it.
GlProc LookUpGlFunction(const char* name);
