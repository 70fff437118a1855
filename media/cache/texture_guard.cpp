/*
 * Tracks adopted textures with their byte counts and, when enabled, refuses to delete one whose
 * fingerprint shows it is gone or has changed. Adoption records the fingerprint, and release
 * compares it with the current one before the deleter runs. One mutex guards the maps and the
 * refusal list, while the byte total is atomic so it can be read without that lock. Bytes are
 * counted even with the guard off.
 */
#include "media/cache/texture_guard.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/debug_log.h"

// Looks at the first character only: "1" and "10" enable the guard, "true" and an empty value do
// not.
bool TextureGuardAskedFor(const char* value) { return value != nullptr && value[0] == '1'; }

TextureGuard& TextureGuard::Instance() {
    static TextureGuard* guard = [] {
        auto* made = new TextureGuard();  // never destroyed: textures may be released at exit
        made->enabled = TextureGuardAskedFor(std::getenv("QJ_TEXTURE_GUARD"));
        return made;
    }();
    return *guard;
}

uint64_t PackTextureFingerprint(int32_t width, int32_t height, int32_t internal_format) {
    if (width <= 0 || height <= 0) return 0;
    // Width starts at bit 40, height at bit 20, and the format keeps its low 20 bits. Heights
    // below 2^20 stay clear of the width. A valid size never gives 0, the value RefusalReason
    // reads as a freed texture.
    return (static_cast<uint64_t>(width) << 40) | (static_cast<uint64_t>(height) << 20) |
           (static_cast<uint64_t>(static_cast<uint32_t>(internal_format)) & 0xFFFFFu);
}

void TextureGuard::Adopt(uint32_t texture, int64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    if (texture == 0) return;
    // A new entry starts at 0, and only the difference goes into the total: adopting the same
    // texture with 100 and then 150 bytes adds 100, then 50.
    int64_t& held = adopted_bytes[texture];
    adopted_bytes_total += std::max<int64_t>(bytes, 0) - held;
    held = std::max<int64_t>(bytes, 0);
    if (!enabled || !fingerprint) return;
    // Called with the mutex held, so the fingerprint function must not call back into the guard.
    adopted[texture] = fingerprint(texture);
}

void AdoptTexture(uint32_t texture, int64_t bytes) { TextureGuard::Instance().Adopt(texture, bytes); }

int64_t AdoptedTextureBytes() { return TextureGuard::Instance().adopted_bytes_total.load(); }

namespace {

// Why releasing `texture` now would harm another owner; "" when it would not.
// A texture never adopted that is still a texture is simply released.
std::string RefusalReason(TextureGuard& guard, uint32_t texture) {
    const uint64_t now = guard.fingerprint(texture);
    const auto adopted = guard.adopted.find(texture);
    std::string reason;
    if (now == 0) reason = "already freed";
    else if (adopted != guard.adopted.end() && adopted->second != now)
        reason = "given to another owner since it was adopted";
    if (adopted != guard.adopted.end()) guard.adopted.erase(adopted);
    return reason;
}

// Called with the guard's mutex held, once the texture is really deleted.
void ForgetBytes(TextureGuard& guard, uint32_t texture) {
    const auto held = guard.adopted_bytes.find(texture);
    if (held == guard.adopted_bytes.end()) return;
    guard.adopted_bytes_total -= held->second;
    guard.adopted_bytes.erase(held);
}

}  // namespace

bool TextureGuard::CheckAndDelete(uint32_t texture, const std::string& label) {
    // Name 0 means no texture, so there is nothing to delete and nothing to refuse.
    if (texture == 0) return true;
    std::function<void(uint32_t)> deleter;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (enabled && fingerprint) {
            const std::string reason = RefusalReason(*this, texture);
            if (!reason.empty()) {
                refusals.push_back("texture " + std::to_string(texture) + " freed at " + label + ": " + reason);
                return false;
            }
        }
        ForgetBytes(*this, texture);
        // Copied under the lock but called after it, so a deleter that uses the guard does not
        // deadlock.
        deleter = delete_texture;
    }
    if (deleter) deleter(texture);
    return true;
}

std::string TextureGuard::LastRefusal() {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, since the list may grow once the lock is gone.
    return refusals.empty() ? std::string() : refusals.back();
}

void ReleaseGuardedTexture(TextureGuard& guard, uint32_t texture, const std::string& label) {
    if (guard.CheckAndDelete(texture, label)) return;
    WriteWarningLog("[TextureGuard] REFUSED: " + guard.LastRefusal());
}

void ReleaseGuardedTexture(uint32_t texture, const std::string& label) {
    ReleaseGuardedTexture(TextureGuard::Instance(), texture, label);
}
