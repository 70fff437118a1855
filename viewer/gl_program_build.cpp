/*
 * Turns two shader texts into a linked program, or into 0 and one logged error. CompileGlProgram
 * goes through vertex stage, fragment stage and link, stops at the first failure and passes
 * DeleteGlProgram the names made so far, with 0 for the rest. The driver's log is read before that
 * call because it disappears with its object. The build calls table entries untested, so it needs
 * a loaded table and a current context.
 */
#include "viewer/gl_program_build.h"

#include <vector>

#include "viewer/gl_functions.h"

namespace {

// A longer driver log is cut to this size, including its terminating NUL.
constexpr GLsizei kInfoLogBytes = 4096;

enum class LogOf { kShader, kProgram };

std::string ReadInfoLog(uint32_t object, LogOf kind) {
    // Zero-filled, so if the driver writes nothing the log is empty and the error line uses its
    // fallback text.
    std::vector<char> buffer(kInfoLogBytes, '\0');
    const GlFunctions& gl = Gl();
    if (kind == LogOf::kShader) {
        gl.glGetShaderInfoLog(object, kInfoLogBytes, nullptr, buffer.data());
    } else {
        gl.glGetProgramInfoLog(object, kInfoLogBytes, nullptr, buffer.data());
    }
    // The string below is built up to the first NUL; this one keeps that scan inside the buffer.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

// Creates and compiles one shader; its name and whether it compiled.
uint32_t CompileShader(GLenum stage, std::string_view text, bool& compiled) {
    const GlFunctions& gl = Gl();
    const uint32_t shader = gl.glCreateShader(stage);
    // A string_view may be a slice with no NUL after it, hence the copy. OpenGL copies the text in
    // glShaderSource, so this local may end with the function.
    const std::string source(text);  // the driver reads up to the terminating NUL
    const GLchar* sources[] = {source.c_str()};
    gl.glShaderSource(shader, 1, sources, nullptr);
    gl.glCompileShader(shader);
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // The name is returned even on failure, since the caller still needs it to read the log and
    // delete the shader.
    compiled = status == GL_TRUE;
    return shader;
}

void DeleteShaderIfMade(uint32_t shader) {
    if (shader == 0) return;
    if (auto remove = reinterpret_cast<PFNGLDELETESHADERPROC>(LookUpGlFunction("glDeleteShader"))) remove(shader);
}

}  // namespace

std::string GlStringOf(uint32_t name) {
    const GlFunctions& gl = Gl();
    if (!gl.glGetString) return {};
    const GLubyte* text = gl.glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string LogViewerShaderError(const std::string& message, bool with_cdl, const std::string& renderer,
                                 const std::string& vendor, const std::string& info_log) {
    // The parentheses around the choice matter, as + binds tighter than ?:. A link failure with
    // with_cdl false and no driver texts starts "[Shader Error] Program linking failed (viewer,
    // without the CDL) on unknown GPU (unknown vendor):".
    std::string line = "[Shader Error] " + message + " (viewer, " + (with_cdl ? "with" : "without") + " the CDL) on ";
    line += renderer.empty() ? "unknown GPU" : renderer;
    line += " (";
    line += vendor.empty() ? "unknown vendor" : vendor;
    line += "):\n";
    line += info_log.empty() ? "(the driver gave no log)" : info_log;
    return line;
}

void DeleteGlProgram(const std::string& message, const std::string& info_log, bool with_cdl, const LogSink& logger,
                     uint32_t vertex_shader, uint32_t fragment_shader, uint32_t program) {
    if (logger) {
        logger(LogViewerShaderError(message, with_cdl, GlStringOf(GL_RENDERER), GlStringOf(GL_VENDOR), info_log));
    }
    // The program goes first: a shader attached to a living program is only marked for deletion,
    // whereas afterwards it can be freed at once.
    if (program != 0) {
        if (auto remove = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(LookUpGlFunction("glDeleteProgram"))) {
            remove(program);
        }
    }
    DeleteShaderIfMade(vertex_shader);
    DeleteShaderIfMade(fragment_shader);
}

uint32_t CompileGlProgram(std::string_view vertex_text, std::string_view fragment_text, bool with_cdl,
                          const LogSink& logger) {
    const GlFunctions& gl = Gl();
    bool compiled = false;
    const uint32_t vertex = CompileShader(GL_VERTEX_SHADER, vertex_text, compiled);
    if (!compiled) {
        DeleteGlProgram("Vertex shader compilation failed", ReadInfoLog(vertex, LogOf::kShader), with_cdl, logger,
                        vertex, 0, 0);
        return 0;
    }
    const uint32_t fragment = CompileShader(GL_FRAGMENT_SHADER, fragment_text, compiled);
    if (!compiled) {
        DeleteGlProgram("Fragment shader compilation failed", ReadInfoLog(fragment, LogOf::kShader), with_cdl, logger,
                        vertex, fragment, 0);
        return 0;
    }
    const uint32_t program = gl.glCreateProgram();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    // Attribute locations take effect at the next link, so these calls have to stay ahead of
    // glLinkProgram.
    gl.glBindAttribLocation(program, 0, "Position");
    gl.glBindAttribLocation(program, 1, "UV");
    gl.glBindAttribLocation(program, 2, "Color");
    gl.glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        DeleteGlProgram("Program linking failed", ReadInfoLog(program, LogOf::kProgram), with_cdl, logger, vertex,
                        fragment, program);
        return 0;
    }
    // The program keeps the compiled stages; the shader objects can go.
    DeleteShaderIfMade(vertex);
    // Both shaders are still attached, so deletion only marks them and they go when the program
    // does.
    DeleteShaderIfMade(fragment);
    return program;
}
