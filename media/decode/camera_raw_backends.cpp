#include "media/decode/camera_raw_backends.h"

#include <array>
#include <mutex>

#include "foundation/text.h"

namespace {

struct Makers {
    std::mutex mutex;
    std::array<CameraRawBackendMaker, 3> byKind;
};

Makers& InstalledMakers() {
    static Makers makers;
    return makers;
}

std::size_t IndexOf(CameraRawKind kind) { return static_cast<std::size_t>(kind); }

// The text after the last '.'; nothing when the path has none.
std::string_view TextAfterLastDot(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) { return ToLowerAscii(text) == lower; }

}  // namespace

void SetCameraRawBackendMaker(CameraRawKind kind, CameraRawBackendMaker maker) {
    Makers& makers = InstalledMakers();
    std::lock_guard lock(makers.mutex);
    makers.byKind[IndexOf(kind)] = std::move(maker);
}

std::unique_ptr<CameraRawBackend> MakeCameraRawBackend(CameraRawKind kind) {
    CameraRawBackendMaker maker;
    {
        Makers& makers = InstalledMakers();
        std::lock_guard lock(makers.mutex);
        maker = makers.byKind[IndexOf(kind)];
    }
    return maker ? maker() : nullptr;
}

bool IsRedClipPath(std::string_view path) {
    if (path.find('.') == std::string_view::npos) return false;
    const std::string_view extension = TextAfterLastDot(path);
    return extension.size() == 3 && LowerAscii(extension[0]) == 'r' && extension[1] == '3' &&
           LowerAscii(extension[2]) == 'd';
}

bool IsBlackmagicRawPath(std::string_view path) {
    return path.size() >= 5 && EqualsIgnoringAsciiCase(path.substr(path.size() - 5), ".braw");
}

bool IsArriCandidatePath(std::string_view path) {
    if (path.find('.') == std::string_view::npos) return false;
    const std::string_view extension = TextAfterLastDot(path);
    return EqualsIgnoringAsciiCase(extension, "mxf") || EqualsIgnoringAsciiCase(extension, "ari");
}
