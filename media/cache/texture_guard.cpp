#include "media/cache/texture_guard.h"

#include <cstdlib>
#include <string_view>

#include "foundation/debug_log.h"

namespace {

bool GuardAskedFor() {
    const char* value = std::getenv("QJ_TEXTURE_GUARD");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace

TextureGuard& TextureGuardInstance() {
    static TextureGuard* guard = [] {
        auto* made = new TextureGuard();  // never destroyed: textures may be released at exit
        made->on = GuardAskedFor();
        return made;
    }();
    return *guard;
}

void AdoptGuardedTexture(TextureGuard& guard, uint32_t texture) {
    std::lock_guard<std::mutex> lock(guard.mutex);
    if (!guard.on || texture == 0 || !guard.owner_tag) return;
    guard.owners[texture] = guard.owner_tag(texture);
}

void AdoptTexture(uint32_t texture) { AdoptGuardedTexture(TextureGuardInstance(), texture); }

void ReleaseGuardedTexture(TextureGuard& guard, uint32_t texture, const std::string& label) {
    if (texture == 0) return;
    std::function<void(uint32_t)> delete_texture;
    std::string refusal;
    {
        std::lock_guard<std::mutex> lock(guard.mutex);
        if (guard.on) {
            auto owner = guard.owners.find(texture);
            if (owner == guard.owners.end()) {
                refusal = "not adopted or already freed";
            } else if (guard.owner_tag && guard.owner_tag(texture) != owner->second) {
                refusal = "given to another owner since it was adopted";
            } else {
                guard.owners.erase(owner);
            }
        }
        if (refusal.empty()) delete_texture = guard.delete_texture;
    }
    if (!refusal.empty()) {
        WriteDebugLog("[TextureGuard] REFUSED: texture " + std::to_string(texture) + " (" + label +
                      "): " + refusal);
        return;
    }
    if (delete_texture) delete_texture(texture);
}

void ReleaseGuardedTexture(uint32_t texture, const std::string& label) {
    ReleaseGuardedTexture(TextureGuardInstance(), texture, label);
}
