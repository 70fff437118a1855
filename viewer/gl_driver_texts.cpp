/*
 * Gathers four texts from the driver of the context current on the calling thread, turning each
 * null answer into an empty string.
 */
#include "viewer/gl_driver_texts.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "viewer/gl_functions.h"

namespace {

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// A core-profile context has no single extension text: the list is asked
// name by name.
std::string GlExtensionsText() {
    // A context that still answers with one joined string is done here; an empty answer leads to
    // the indexed query.
    std::string joined = GlText(GL_EXTENSIONS);
    if (!joined.empty()) return joined;
    const auto get_stringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(LookUpGlFunction("glGetStringi"));
    if (get_stringi == nullptr) return joined;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(get_stringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name == nullptr) continue;
        // The space goes in front of each name but the first, so a skipped null leaves no double
        // or trailing space.
        if (!joined.empty()) joined += ' ';
        joined += name;
    }
    return joined;
}

}  // namespace

GlDriverTexts ReadGlDriverTexts() {
    GlDriverTexts texts;
    texts.version = GlText(GL_VERSION);
    texts.extensions = GlExtensionsText();
    texts.vendor = GlText(GL_VENDOR);
    texts.renderer = GlText(GL_RENDERER);
    return texts;
}
