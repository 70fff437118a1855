/*
 * Builds the viewer program with OpenColorIO stages in it and picks the program that draws a
 * picture. ComposeOcioShader writes the fragment text and CheckOcioLutSamplers assigns the texture
 * units; MakeOcioGpuProgram takes such texts and bindings, compiles, links and uploads the LUTs.
 * OcioProgramToDraw then makes lean variants from the texts kept in the result and stores them
 * there. A failed link does not throw or return null: it leaves the result not ready, with its
 * error set.
 */
#include "viewer/ocio_viewer_program.h"

#include <set>

#include "colour/grade_shader_text.h"
#include "colour/ocio_error_text.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_program_build.h"
#include "viewer/viewer_program.h"

namespace {

constexpr int32_t kFirstOcioUnit = 4;

// A line searched for in the fragment template and the text put in its place. The match is exact,
// so a change of spacing or naming in the template's line has to be made here too.
struct Anchor {
    const char* line;
    const char* replacement;
};

// The four conversion lines the stages replace, in stage order.
constexpr Anchor kStageAnchors[4] = {
    {"return ToLinearACEScg(c, InputSpaceA);", "return OcioInA(c, InputSpaceA);"},
    {"return FromLinearACEScg(c, DisplaySpaceA);", "return OcioOutA(c);"},
    {"return ToLinearACEScg(c, InputSpaceB);", "return OcioInB(c, InputSpaceB);"},
    {"return FromLinearACEScg(c, DisplaySpaceB);", "return OcioOutB(c);"},
};
// The stages' functions go before the first function that calls them.
constexpr const char* kStagesAnchor = "vec3 TrackToLinear(vec3 c, int track)";

std::size_t CountOf(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// A stage call, or the built-in conversion for a track without that stage.
void ReplaceOnce(std::string& text, std::string_view what, std::string_view by) {
    // Replaces the first occurrence and leaves the text alone when there is none;
    // ComposeOcioShader has made sure beforehand that there is exactly one.
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), by);
}

// The compile status is not read here. A shader that failed to compile makes the link fail, and
// Finish reports both logs then.
uint32_t CompileStage(GLenum kind, std::string_view text) {
    const GlFunctions& gl = Gl();
    const uint32_t shader = gl.glCreateShader(kind);
    // glShaderSource gets no lengths, so it reads up to a terminating zero, which a string_view
    // does not promise; the copy has one.
    const std::string source(text);
    const GLchar* sources[] = {source.c_str()};
    gl.glShaderSource(shader, 1, sources, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

std::string InfoLog(uint32_t object, bool program) {
    // OpenGL cuts a longer log to 1023 characters and a terminator; the zeroed buffer gives an
    // empty string when nothing is written.
    char buffer[1024] = {};
    if (program) Gl().glGetProgramInfoLog(object, sizeof buffer, nullptr, buffer);
    else
        Gl().glGetShaderInfoLog(object, sizeof buffer, nullptr, buffer);
    return buffer;
}

// Any number of dimensions other than 1 and 3 is taken as 2D.
GLenum TargetOf(const OcioLutData& lut) {
    return lut.dimensions == 3 ? GL_TEXTURE_3D : lut.dimensions == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
}

// Uploads one LUT with the target its sampler is declared with: a sampler1D
// read from a 2D texture samples nothing and the picture turns black.
void UploadLut(const OcioLutData& lut, GLenum target) {
    // The texture must already be bound to `target` on the active unit, since these calls act on
    // that binding. The filter has to be set: the default minifying filter expects mipmaps, and
    // with level 0 alone the texture would be incomplete.
    const GlFunctions& gl = Gl();
    const GLint filter = lut.linear ? GL_LINEAR : GL_NEAREST;
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    if (target != GL_TEXTURE_1D) gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint internal = lut.single_channel ? GL_R32F : GL_RGB32F;
    const GLenum format = lut.single_channel ? GL_RED : GL_RGB;
    const GLsizei width = static_cast<GLsizei>(lut.width);
    const GLsizei height = static_cast<GLsizei>(lut.height);
    if (target == GL_TEXTURE_3D) {
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        // A 3D LUT is a cube: `width` is the edge on all three axes, and the values are read as
        // width³ RGB triples, whatever `height` and `single_channel` say. An edge of 33 reads
        // 35937 triples, or 107811 floats.
        gl.glTexImage3D(target, 0, GL_RGB32F, width, width, width, 0, GL_RGB, GL_FLOAT, lut.values.data());
    } else if (target == GL_TEXTURE_1D) {
        // glTexImage1D is looked up by name at each use; when the driver does not offer it, the
        // texture stays without an image.
        if (auto upload = reinterpret_cast<decltype(&::glTexImage1D)>(LookUpGlFunction("glTexImage1D")))
            upload(target, 0, internal, width, 0, format, GL_FLOAT, lut.values.data());
    } else {
        gl.glTexImage2D(target, 0, internal, width, height, 0, format, GL_FLOAT, lut.values.data());
    }
}

// The deleter of the shared reference from MakeOcioGpuProgram, so it runs wherever the last holder
// lets go; the OpenGL context has to be current there. Zero names are skipped, which covers
// half-built programs and refused variants.
void DeleteProgramObjects(OcioGpuProgram* program) {
    if (program == nullptr) return;
    const GlFunctions& gl = Gl();
    if (program->program != 0)
        if (auto remove = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(LookUpGlFunction("glDeleteProgram")))
            remove(program->program);
    if (auto remove = reinterpret_cast<PFNGLDELETESHADERPROC>(LookUpGlFunction("glDeleteShader"))) {
        if (program->vertex_shader != 0) remove(program->vertex_shader);
        if (program->fragment_shader != 0) remove(program->fragment_shader);
    }
    if (auto remove = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(LookUpGlFunction("glDeleteProgram")))
        for (const OcioGpuProgram::Variant& variant : program->variants)
            if (variant.program != 0) remove(variant.program);
    for (const OcioGpuProgram::LutTexture& lut : program->luts)
        if (gl.glDeleteTextures) gl.glDeleteTextures(1, &lut.texture);
    delete program;
}

// Points each LUT's sampler of `program` at its unit.
void BindLutSamplers(uint32_t program, const std::vector<OcioGpuProgram::LutTexture>& luts) {
    const GlFunctions& gl = Gl();
    // glUniform1i acts on the program in use, so this one is made current for the loop and the
    // earlier one is put back afterwards. A sampler the linker dropped has location -1, and
    // setting it does nothing.
    GLint previous = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.glUseProgram(program);
    for (const OcioGpuProgram::LutTexture& lut : luts)
        gl.glUniform1i(gl.glGetUniformLocation(program, lut.sampler.c_str()), lut.unit);
    gl.glUseProgram(static_cast<GLuint>(previous));
}

// Returns 0 both when there is no variant text and when the driver refuses it; the caller falls
// back to the full program.
uint32_t CompileOcioVariant(const OcioGpuProgram& ocio, const ViewerProgramFacts& facts) {
    const std::string text = ViewerVariantText(ocio.fragment_text, facts);
    if (text.empty()) return 0;
    const uint32_t program = CompileGlProgram(ocio.vertex_text, text, ViewerCdlAvailable(), {});
    if (program == 0) {
        WriteWarningLog("[OCIO] a lean variant of the view's program was refused: the full one draws those pictures");
        return 0;
    }
    // Sampler units are state of one program object, so those set on the full program do not carry
    // over to the variant.
    BindLutSamplers(program, ocio.luts);
    return program;
}

// Checks the link and points each sampler at its unit.
bool Finish(OcioGpuProgram& made, const LogSink& log) {
    const GlFunctions& gl = Gl();
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(made.program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // `error` stays short, while the driver's logs go to the sink, if there is one, with the
        // paths redacted.
        made.error = "the view's shader did not compile";
        if (log)
            log("[OCIO] [Shader Error] " + RedactPathsInText(InfoLog(made.fragment_shader, false)) + " " +
                RedactPathsInText(InfoLog(made.program, true)));
        return false;
    }
    BindLutSamplers(made.program, made.luts);
    made.linked = true;
    return true;
}

}  // namespace

std::string ComposeOcioShader(std::string_view fragment_template, const OcioStageText (&stages)[4],
                              std::string& error) {
    error.clear();
    // All five anchors are checked before anything is built, so a template that does not fit
    // yields an error and never a half-replaced shader.
    for (const char* anchor :
         {kStageAnchors[0].line, kStageAnchors[2].line, kStageAnchors[1].line, kStageAnchors[3].line, kStagesAnchor}) {
        if (CountOf(fragment_template, anchor) == 1) continue;
        error = std::string("the viewport shader does not have \"") + anchor + "\" exactly once";
        return {};
    }
    // GLSL needs a function declared before its call, so the stages' own texts come first and the
    // OcioIn and OcioOut functions, made with the stages' function names, follow.
    std::string block = "\n        // OpenColorIO view stages\n";
    for (const OcioStageText& stage : stages)
        if (!stage.text.empty()) block += stage.text + "\n";
    block += ToLinearAcescgGlsl(stages[kOcioInA].function, "OcioInA");
    block += FromLinearAcescgGlsl(stages[kOcioOutA].function, "OcioOutA", "DisplaySpaceA");
    block += ToLinearAcescgGlsl(stages[kOcioInB].function, "OcioInB");
    block += FromLinearAcescgGlsl(stages[kOcioOutB].function, "OcioOutB", "DisplaySpaceB");
    block += "\n        ";
    std::string text(fragment_template);
    for (const Anchor& anchor : kStageAnchors) ReplaceOnce(text, anchor.line, anchor.replacement);
    // The block goes in after the replacements, so these touch only the template's lines and not
    // an equal line in a stage's text. The position is looked up now because the replacements may
    // have moved it.
    text.insert(text.find(kStagesAnchor), block);
    return text;
}

std::vector<OcioLutBinding> CheckOcioLutSamplers(const std::vector<std::string>& samplers, int32_t texture_units,
                                                 std::string& error) {
    error.clear();
    const int32_t n = static_cast<int32_t>(samplers.size());
    // The units below 4 are not available to LUTs. A card with 16 units takes 12 LUTs; a 13th
    // gives "the view needs 13 LUTs, this graphics card binds 12". With 4 units or fewer the
    // message says 0, not a negative number.
    if (texture_units - kFirstOcioUnit < n) {
        error = "the view needs " + std::to_string(n) + " LUTs, this graphics card binds " +
                std::to_string(texture_units >= kFirstOcioUnit + 1 ? texture_units - kFirstOcioUnit : 0);
        return {};
    }
    std::vector<OcioLutBinding> bindings;
    std::set<std::string> used;
    // Units follow the order of the samplers: three of them get 4, 5 and 6. The first bad name
    // drops the bindings made so far. An empty result with an empty `error` means that the view
    // has no LUTs.
    for (int32_t i = 0; i < n; ++i) {
        const std::string& name = samplers[static_cast<std::size_t>(i)];
        if (name.empty()) error = "a LUT without a sampler name";
        else if (!used.insert(name).second)
            error = "two LUTs share the sampler " + name;
        if (!error.empty()) return {};
        bindings.push_back({name, kFirstOcioUnit + i});
    }
    return bindings;
}

std::shared_ptr<OcioGpuProgram> MakeOcioGpuProgram(std::string_view vertex_text, std::string_view fragment_text,
                                                   const std::vector<OcioLutData>& luts,
                                                   const std::vector<OcioLutBinding>& bindings, const LogSink& log) {
    // The deleter is attached before the first OpenGL object exists, so whatever is made below is
    // freed on any way out.
    std::shared_ptr<OcioGpuProgram> made(new OcioGpuProgram(), DeleteProgramObjects);
    made->vertex_text = std::string(vertex_text);
    made->fragment_text = std::string(fragment_text);
    const GlFunctions& gl = Gl();
    made->vertex_shader = CompileStage(GL_VERTEX_SHADER, vertex_text);
    made->fragment_shader = CompileStage(GL_FRAGMENT_SHADER, fragment_text);
    made->program = gl.glCreateProgram();
    gl.glAttachShader(made->program, made->vertex_shader);
    gl.glAttachShader(made->program, made->fragment_shader);
    // Attribute locations take effect at the next link, so they have to be bound before
    // glLinkProgram.
    gl.glBindAttribLocation(made->program, 0, "Position");
    gl.glBindAttribLocation(made->program, 1, "UV");
    gl.glBindAttribLocation(made->program, 2, "Color");
    gl.glLinkProgram(made->program);

    GLint active_unit = 0, alignment = 4;
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active_unit);
    gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The LUT rows are tightly packed. Under an alignment of 8 a row of three RGB floats, 36
    // bytes, would be read as 40 and the following rows would shift. The caller's alignment and
    // active unit are restored after the loop.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // LUTs and bindings are paired by index, so both lists must be in the same order; surplus
    // entries of the longer one are ignored.
    for (std::size_t i = 0; i < luts.size() && i < bindings.size(); ++i) {
        OcioGpuProgram::LutTexture lut;
        lut.unit = bindings[i].unit;
        lut.target = TargetOf(luts[i]);
        lut.sampler = bindings[i].sampler;
        gl.glGenTextures(1, &lut.texture);
        gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(lut.unit));
        gl.glBindTexture(lut.target, lut.texture);
        UploadLut(luts[i], lut.target);
        // The texture does not stay bound: the drawing has to bind it to `lut.unit` itself, using
        // the target kept with it.
        gl.glBindTexture(lut.target, 0);
        made->luts.push_back(std::move(lut));
    }
    gl.glActiveTexture(static_cast<GLenum>(active_unit));
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The outcome is left in `linked` and `error`, and the object is returned either way; callers
    // ask IsReady.
    Finish(*made, log);
    return made;
}

uint32_t OcioProgramToDraw(OcioGpuProgram& ocio, const ViewerProgramFacts& facts) {
    if (!ocio.IsReady()) return ocio.program;
    // The settled facts serve as the key for both the search and the stored entry; mixing them
    // with the raw facts would miss entries and compile again.
    const ViewerProgramFacts settled = SettledFacts(facts);
    for (const OcioGpuProgram::Variant& variant : ocio.variants)
        if (variant.facts == settled) return variant.program != 0 ? variant.program : ocio.program;
    const uint32_t made = CompileOcioVariant(ocio, settled);
    // A refusal is stored too, as 0, so the driver is not asked again for the same facts at each
    // drawing.
    ocio.variants.push_back({settled, made});
    return made != 0 ? made : ocio.program;
}

int32_t CardTextureUnits() {
    static GLint units = 0;
    DOVRANE_MAIN_THREAD_STATIC(units);
    // 0 stands for not read yet, so a call made before the OpenGL functions are loaded returns 0
    // and a later one tries again.
    if (units == 0 && Gl().glGetIntegerv) Gl().glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    return units;
}
