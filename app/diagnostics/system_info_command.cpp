/*
 * Gathers one record of build, graphics, library and machine facts, and answers the "system-info"
 * command with it. CollectSystemInfo fills the record from three kinds of source: constants fixed
 * when the program is built, calls that ask the loaded libraries, and queries to the OpenGL
 * driver. The driver part needs a context current on the calling thread; without one its texts
 * stay empty and video memory is not asked for. The handler near the end passes a fresh record to
 * SystemInfoAnswer on each request, so nothing is cached here.
 */
#include "foundation/build_version.h"
#include "app/diagnostics/system_info_command.h"

#include <GLFW/glfw3.h>
#include <OpenEXR/OpenEXRConfig.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "app/commands/command_dispatch.h"
#include "app/diagnostics/build_commit.h"
#include "colour/ocio_config_loader.h"
#include "colour/ocio_status_text.h"
#include "maintenance/system_info.h"
#include "media/readers/image_library.h"
#include "platform/camera_raw_adapters.h"
#include "viewer/gl_driver_texts.h"

namespace {

// The driver's text for an OpenGL string name; empty without a context or an answer.
std::string GlStringText(GLenum name) {
    // OpenGL calls are undefined without a current context, so that is tested first. glGetString
    // can still return null after an error, and building a std::string from null would be
    // undefined too.
    const GLubyte* text = glfwGetCurrentContext() != nullptr ? glGetString(name) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// FFmpeg packs a version into one integer, major in the bits above 16, minor and micro in a byte
// each: 3876196 (0x3B2564) becomes "59.37.100".
std::string VersionText(unsigned version) {
    return std::to_string(AV_VERSION_MAJOR(version)) + "." + std::to_string(AV_VERSION_MINOR(version)) + "." +
           std::to_string(AV_VERSION_MICRO(version));
}

}  // namespace

AboutInfo CollectSystemInfo() {
    AboutInfo info;
    info.product = "Dovrane Review";
    info.version = kBuildVersion;
    info.commit = kBuildCommit;
    info.tree_modified = kBuildTreeModified;
    info.build_date = __DATE__;
    info.compiler = "GCC " __VERSION__;
    info.gpu_vendor = GlStringText(GL_VENDOR);
    info.gpu_renderer = GlStringText(GL_RENDERER);
    info.gl_version = GlStringText(GL_VERSION);
    if (glfwGetCurrentContext() != nullptr) {
        NoteVideoMemory(
            ReadGlDriverTexts().extensions,
            [](uint32_t name) -> int64_t {
                // Errors left by earlier calls would make the check after the query fail wrongly,
                // so they are drained first. The limit of 16 keeps a context that reports errors
                // without end from hanging the loop.
                for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
                // Some drivers' memory queries write four integers, so a single slot could be
                // overrun; only the first is used. A name the driver rejects gives -1.
                GLint values[4] = {0, 0, 0, 0};
                glGetIntegerv(name, values);
                return glGetError() == GL_NO_ERROR ? values[0] : -1;
            },
            info);
    }
    info.ffmpeg = av_version_info();
    info.libavcodec = VersionText(avcodec_version());
    info.libavformat = VersionText(avformat_version());
    info.libavutil = VersionText(avutil_version());
    info.ffmpeg_license = avcodec_license();
    // The library the program runs with, which may differ from the headers it was built against.
    const std::string ocio = OcioVersionText();
    info.ocio = {!ocio.empty(), ocio};
    info.ocio_config = OcioConfigSystemInfo(TheOcioConfigState());
    info.kvor = {true, "1.0"};
    // This text comes from the header, so it tells the version compiled against, unlike the FFmpeg
    // versions above, which the loaded libraries report.
    info.openexr = {true, OPENEXR_VERSION_STRING};
    info.openimageio = {true, ImageLibraryBuiltVersion()};
    // A vendor SDK is there when its adapter loads from the program folder; the adapters give no version.
    info.r3d_sdk = {ProgramFolderR3dSdk() != nullptr, {}};
    info.braw_sdk = {ProgramFolderBrawSdk() != nullptr, {}};
    info.arri_sdk = {ProgramFolderArriSdk() != nullptr, {}};
    CollectMachineFacts(info);
    return info;
}

namespace {

std::string IpcSystemInfo(IpcRequest&, const CommandContext&) { return SystemInfoAnswer(CollectSystemInfo()); }

}  // namespace

std::vector<CommandEntry> SystemInfoCommands() {
    return {
        {"system-info",
         IpcSystemInfo,
         {},
         {"arri_sdk",   "braw_sdk",      "build_date",     "commit",      "compiler",
          "cpu_cores",  "ffmpeg",        "ffmpeg_license", "gl_version",  "gpu_renderer",
          "gpu_vendor", "kvor",          "libavcodec",     "libavformat", "libavutil",
          "ocio",       "ocio_config",   "openexr",        "openimageio", "os",
          "os_version", "product",       "r3d_sdk",        "ram",         "ram_bytes",
          "text",       "tree_modified", "version",        "vram",        "vram_mb"},
         {"What Help > About shows: the version, the build, the system, the graphics card and the libraries, "
          "one by one and as one text.",
          R"j({"cmd":"system-info"})j",
          R"j({"build_date":"Dec 28 2026","cmd":"system-info","compiler":"GCC 12.2.0","ffmpeg":"5.1.9-0+deb12u1","gl_version":"4.5 (Compatibility Profile) Mesa 22.3.6","ocio":"2.1.2","os":"Linux","product":"Dovrane Review","ram":"23.5 GB","status":"ok","text":"Dovrane Review 1.0.0630\nCommit: ...",...})j"}},
    };
}
