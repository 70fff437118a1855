/*
 * Answers a launch that needs no window by printing the usage, the versions or a refusal and
 * giving an exit status. The version text is put together from small helpers, each of which turns
 * one library's own form of version into dotted text. AnswerLaunch acts on a choice already made
 * and does not look at the arguments itself.
 */
#include "app/launch/launch_answer.h"

#include <cstdio>

// Must stand before pcre2.h is included: it maps the plain names such as pcre2_config to the 8-bit
// library, which writes its text into char buffers.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <GLFW/glfw3.h>
#include <OpenColorIO/OpenColorIO.h>
#include <OpenEXR/OpenEXRConfig.h>
#include <SDL.h>
#include <imgui.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <pcre2.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "foundation/build_version.h"
#include "media/readers/image_library.h"

namespace {

// FFmpeg packs three numbers into one integer: 3933028 is 60 * 65536 + 3 * 256 + 100 and becomes
// "60.3.100".
std::string AvVersion(unsigned version) {
    return std::to_string(AV_VERSION_MAJOR(version)) + "." + std::to_string(AV_VERSION_MINOR(version)) + "." +
           std::to_string(AV_VERSION_MICRO(version));
}

std::string Pcre2Version() {
    char text[64] = {};
    // The call gives a negative number on failure, and then the buffer is not used.
    return pcre2_config(PCRE2_CONFIG_VERSION, text) > 0 ? text : "unknown";
}

std::string Sdl2Version() {
    // Filled by the SDL library in use, which may differ from the headers the program was built
    // with.
    SDL_version version{};
    SDL_GetVersion(&version);
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

// Asking loads the image library's module; without it the built version is
// told with the reason.
std::string OpenImageIoVersion() {
    std::string error;
    const ImageLibrary* library = LoadedImageLibrary(&error);
    if (!library) return std::string(ImageLibraryBuiltVersion()) + " (not loaded: " + error + ")";
    // Two decimal digits each for minor and patch: 20507 gives 2, then 205 % 100 = 5, then 7, so
    // "2.5.7".
    const int version = library->Version();
    return std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
           std::to_string(version % 100);
}

}  // namespace

// The versions the program runs with, read from the libraries where they
// tell it (a header's macro only where a library has no such call).
std::string PlayerVersionText() {
    std::string text = std::string("Dovrane Review ") + kBuildVersion + "\n";
    text += std::string("FFmpeg ") + av_version_info() + " (libavcodec " + AvVersion(avcodec_version()) +
            ", libavformat " + AvVersion(avformat_version()) + ", libavutil " + AvVersion(avutil_version()) + ")\n";
    text += "OpenImageIO " + OpenImageIoVersion() + "\n";
    text += std::string("OpenEXR ") + OPENEXR_VERSION_STRING + "\n";
    text += std::string("OpenColorIO ") + OCIO_NAMESPACE::GetVersion() + "\n";
    text += std::string("GLFW ") + glfwGetVersionString() + "\n";
    text += "SDL " + Sdl2Version() + "\n";
    // No name is put in front because OpenSSL's text already begins with its own.
    text += std::string(OpenSSL_version(OPENSSL_VERSION)) + "\n";
    text += "PCRE2 " + Pcre2Version() + "\n";
    text += std::string("Dear ImGui ") + IMGUI_VERSION + "\n";
    text += "nlohmann/json " + std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." +
            std::to_string(NLOHMANN_JSON_VERSION_MINOR) + "." + std::to_string(NLOHMANN_JSON_VERSION_PATCH) + "\n";
    return text;
}

// Refusals go to standard error, so a script that captures standard output does not take them for
// an answer.
int AnswerLaunch(const LaunchAnswerChoice& choice) {
    switch (choice.answer) {
        case LaunchAnswer::help: std::fputs(UsageText(PlayerCommandLine()).c_str(), stdout); return 0;
        case LaunchAnswer::version: std::fputs(PlayerVersionText().c_str(), stdout); return 0;
        case LaunchAnswer::unknown_option:
            std::fprintf(stderr, "%s\n", UnknownOptionLine("DovraneReview", choice.unknown_option).c_str());
            return 2;
        case LaunchAnswer::refused:
            std::fprintf(stderr, "%s\n", RefusalLine("DovraneReview", choice.refusal).c_str());
            return 2;
        // Prints nothing and ends in 0, the same status as help; a caller must look at the choice
        // to tell a normal start from an answered one.
        case LaunchAnswer::run: break;
    }
    return 0;
}
