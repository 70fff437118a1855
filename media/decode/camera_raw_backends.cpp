/*
 * Keeps one maker per camera-raw kind in a process-wide table behind a mutex; installing replaces
 * a slot, and making a back end calls a copy of it.
 */
#include "media/decode/camera_raw_backends.h"

#include <array>
#include <mutex>

namespace {

constexpr std::size_t IndexOf(CameraRawKind kind) { return static_cast<std::size_t>(kind); }

struct Makers {
    std::mutex mutex;
    // Sized by Arri's value, so a kind numbered above it would index past the end.
    std::array<CameraRawBackendMaker, IndexOf(CameraRawKind::Arri) + 1> byKind;  // None's slot stays empty
};

Makers& InstalledMakers() {
    static Makers makers;
    return makers;
}

}  // namespace

void SetCameraRawBackendMaker(CameraRawKind kind, CameraRawBackendMaker maker) {
    if (kind == CameraRawKind::None) return;
    Makers& makers = InstalledMakers();
    std::lock_guard lock(makers.mutex);
    makers.byKind[IndexOf(kind)] = std::move(maker);
}

std::unique_ptr<CameraRawBackend> MakeCameraRawBackend(CameraRawKind kind) {
    CameraRawBackendMaker maker;
    {
        Makers& makers = InstalledMakers();
        std::lock_guard lock(makers.mutex);
        // Copied so that the maker runs unlocked.
        maker = makers.byKind[IndexOf(kind)];
    }
    return maker ? maker() : nullptr;
}
