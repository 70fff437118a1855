/*
 * Keeps one pair of driver texts behind a mutex; readers get a copy, so no reference outlives the
 * lock.
 */
#include "session/gl_device_identity.h"

#include <mutex>

namespace {

std::mutex g_lock;
GlDeviceIdentity g_identity;

}  // namespace

void SetGlDeviceIdentity(const std::string& vendor, const std::string& renderer) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_identity = {vendor, renderer};
}

GlDeviceIdentity ReadGlDeviceIdentity() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_identity;
}
