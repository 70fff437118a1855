#pragma once
// Compiling and linking a two-stage OpenGL program through the function table,
// with the error line that names the card and carries the driver's log.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/debug_log.h"

// Compiles both texts, binds Position 0, UV 1 and Color 2, links; the program
// name, or 0 after calling the logger (when given) with the error line and
// deleting what was made. `with_cdl` only chooses the wording of that line.
uint32_t CompileGlProgram(std::string_view vertex_text, std::string_view fragment_text, bool with_cdl,
                          const LogSink& logger);

// The failure step: logs LogViewerShaderError's line (when a logger is given),
// then deletes the program and the shaders that were made (0 = not made). The
// delete functions are looked up by name now and skipped when not given.
void DeleteGlProgram(const std::string& message, const std::string& info_log, bool with_cdl, const LogSink& logger,
                     uint32_t vertex_shader, uint32_t fragment_shader, uint32_t program);

// "[Shader Error] <message> (viewer, with|without the CDL) on <renderer> (<vendor>):\n<log>";
// empty texts are written "unknown GPU", "unknown vendor", "(the driver gave no log)".
std::string LogViewerShaderError(const std::string& message, bool with_cdl, const std::string& renderer,
                                 const std::string& vendor, const std::string& info_log);

// The driver's text for GL_RENDERER, GL_VENDOR…; empty when glGetString is
// not loaded or gives nothing.
std::string GlStringOf(uint32_t name);
