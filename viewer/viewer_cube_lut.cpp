/*
 * Loads a .cube table into a GL texture and keeps the draw record, the file's name and path, and
 * the CPU copy of the table in step. RequestCubeLutLoad only raises a flag; LoadCubeLutIfAsked
 * picks it up, runs the dialog and passes the first chosen path to LoadViewerCubeLut.
 */
#include "viewer/viewer_cube_lut.h"

#include "foundation/text.h"
#include "platform/main_thread.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "viewer/gl_functions.h"
#include "viewer/gl_texture_make.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_notice.h"

ViewerCubeLut& MainViewerCubeLut() {
    static ViewerCubeLut lut;
    DOVRANE_MAIN_THREAD_STATIC(lut);
    return lut;
}

uint32_t MakeCubeLutTexture(const CubeLut& lut) {
    return MakeTextureKeepingBinding(GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D, [&lut] {
        const GlFunctions& gl = Gl();
        // A row of 33 texels takes 33 * 12 = 396 bytes, a multiple of 4 but not of 8, so an
        // alignment of 8 left by other code would shift the rows.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, lut.size, lut.size, lut.size, 0, GL_RGB, GL_FLOAT,
                        lut.values.data());
        for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            gl.glTexParameteri(GL_TEXTURE_3D, filter, GL_LINEAR);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            gl.glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
    });
}

std::string LoadViewerCubeLut(const std::filesystem::path& path) {
    CubeLut table;
    std::string reason;
    // The file is read into a local table, so a refusal returns before the draw record or the kept
    // LUT is touched.
    if (!ReadCubeFile(table, path, &reason)) return CubeLutRefusal(path, reason);
    ViewerDrawState& draw = MainViewerDrawState();
    // Made before the old one goes, so that the new table never takes the
    // old one's name: a name is what tells the drawn LUT apart.
    const uint32_t old_texture = draw.view_lut_texture;
    draw.view_lut_texture = MakeCubeLutTexture(table);
    if (old_texture != 0) Gl().glDeleteTextures(1, &old_texture);
    draw.view_lut_on = true;
    ViewerCubeLut& shown = MainViewerCubeLut();
    shown.name = SanitizeUtf8(path.filename().string());
    shown.path = path.string();
    // The move empties `table`, so it has to come after the texture was made from it. Holders of
    // the previous table keep theirs alive.
    shown.table = std::make_shared<const CubeLut>(std::move(table));
    return {};
}

std::shared_ptr<const CubeLut> ShownViewLut() {
    const ViewerDrawState& draw = MainViewerDrawState();
    // Switching the LUT off keeps its table stored but hides it from callers.
    return draw.view_lut_on && draw.view_lut_texture != 0 ? MainViewerCubeLut().table : nullptr;
}

void RequestCubeLutLoad() { MainViewerCubeLut().requested = true; }

void LoadCubeLutIfAsked() {
    ViewerCubeLut& lut = MainViewerCubeLut();
    if (!lut.requested) return;
    // Lowered before the dialog starts, so one request opens one dialog.
    lut.requested = false;
    DialogRequest request;
    request.title = "Load LUT";
    request.filters = {{"LUT Files", "*.cube"}, {"All Files", "*"}};
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [](const DialogPaths& paths) {
        if (paths.empty()) return;
        const std::string refusal = LoadViewerCubeLut(paths.front());
        if (!refusal.empty()) ShowViewerNotice(refusal);
    });
}
