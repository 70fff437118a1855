/*
 * Keeps one table of back-end makers for the process, a slot per kind under a mutex, beside a
 * constant list of openings. Makers come and go at run time and are copied out before use, while
 * the openings are fixed at compile time and read without a lock.
 */
#include "media/decode/camera_raw/camera_raw_backends.h"

#include <array>
#include <mutex>

#include "media/decode/camera_raw/arriraw/arri_backend.h"
#include "media/decode/camera_raw/blackmagic_raw/braw_backend.h"
#include "media/decode/camera_raw/red_raw/r3d_backend.h"

namespace {

constexpr std::size_t IndexOf(CameraRawKind kind) { return static_cast<std::size_t>(kind); }

struct Makers {
    std::mutex mutex;
    std::array<CameraRawBackendMaker, kCameraRawKindCount> byKind;  // None's slot stays empty
};

// Each back end's opening, declared beside it; adding a back end adds its line here.
constexpr CameraRawOpening kOpenings[] = {kR3dOpening, kBrawOpening, kArriOpening};

// A kind's number is its index into byKind, so a bad one stops the build here instead of reaching
// past the array.
static_assert(
    [] {
        for (const CameraRawOpening& opening : kOpenings)
            if (opening.kind == CameraRawKind::None || IndexOf(opening.kind) >= kCameraRawKindCount) return false;
        return true;
    }(),
    "an opening names a kind past kCameraRawKindCount");

// Built on the first call, so it can be used whatever the order of static initialization.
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
    // The maker is copied under the lock but called after it, so a slow maker holds up no other
    // caller and one that uses this table itself does not deadlock.
    CameraRawBackendMaker maker;
    {
        Makers& makers = InstalledMakers();
        std::lock_guard lock(makers.mutex);
        maker = makers.byKind[IndexOf(kind)];
    }
    return maker ? maker() : nullptr;
}

std::span<const CameraRawOpening> CameraRawOpenings() { return kOpenings; }

const CameraRawOpening* CameraRawOpeningOf(CameraRawKind kind) {
    for (const CameraRawOpening& opening : CameraRawOpenings())
        if (opening.kind == kind) return &opening;
    return nullptr;
}
