/*
 * Answers questions about file extensions by walking the table that MediaKinds() returns, in which
 * each kind lists its extensions with their roles. Lookups of one extension go through
 * DeclaredEntryOf, which stops at the first match; searches in free text go through
 * AnyDottedExtensionWithRoles, which hands suitable extensions to a callback. The functions that
 * take a path differ mainly in how they cut the extension out before they ask. Nothing is stored
 * here, but returned kind pointers point into the table itself.
 */
#include "media/kinds/media_kinds.h"

#include <filesystem>
#include <string>

#include "foundation/paths.h"
#include "foundation/text.h"

namespace {

// Both pointers are set together or both stay null, so a caller may test just the one it needs.
struct DeclaredEntry {
    const MediaKind* kind = nullptr;
    const KindExtension* extension = nullptr;
};

DeclaredEntry DeclaredEntryOf(std::string_view lower_extension) {
    // Without this, an entry declared with an empty name would match a path that has no extension.
    if (lower_extension.empty()) return {};
    for (const MediaKind& kind : MediaKinds())
        for (const KindExtension& extension : kind.extensions)
            if (extension.name == lower_extension) return {&kind, &extension};
    return {};
}

// True when `dotted` (".exr") of some extension declared with every role of
// `roles` satisfies `found`; never for no role.
template <typename Found>
bool AnyDottedExtensionWithRoles(MediaRoles roles, const Found& found) {
    // With no role the mask test below would hold for every extension, since anything & 0 equals
    // 0.
    if (roles == 0) return false;
    // The mask test wants all the bits: roles 0b011 is not met by an extension declared with
    // 0b001. The walk ends as soon as the callback returns true.
    for (const MediaKind& kind : MediaKinds())
        for (const KindExtension& extension : kind.extensions)
            if (!extension.name.empty() && (extension.roles & roles) == roles &&
                found("." + std::string(extension.name)))
                return true;
    return false;
}

// The text after the path's last ".", lower-cased; the whole path lowered when
// it has no ".".
std::string LoweredTextAfterLastDot(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // "a/B.EXR" gives "exr". A dot in a folder counts too: "shot.v2/take" gives "v2/take", which
    // then has to match a declared extension whole.
    return ToLowerAscii(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

}  // namespace

const MediaKind* MediaKindOfExtension(std::string_view lower_extension) {
    return DeclaredEntryOf(lower_extension).kind;
}

MediaRoles RolesOfExtension(std::string_view lower_extension) {
    const KindExtension* extension = DeclaredEntryOf(lower_extension).extension;
    // The 0 for an unknown extension fails every role test in ExtensionHasRole.
    return extension == nullptr ? 0 : extension->roles;
}

std::string DialogPatternsWithRole(MediaRoles roles) {
    std::string patterns;
    AnyDottedExtensionWithRoles(roles, [&](const std::string& dotted) {
        patterns += (patterns.empty() ? "*" : " *") + dotted;
        return false;  // every one, not the first
    });
    return patterns;
}

std::string DesktopMimeTypes() {
    std::string types;
    for (const MediaKind& kind : MediaKinds())
        for (const KindExtension& extension : kind.extensions) {
            if (extension.desktop_type.empty()) continue;
            const std::string listed = std::string(extension.desktop_type) + ";";
            // The semicolons on both sides make this a whole-entry match: with "image/tiff-fx;"
            // already listed, "image/tiff" is not found in it and is still added.
            if ((";" + types).find(";" + listed) == std::string::npos) types += listed;
        }
    return types;
}

bool ExtensionHasRole(std::string_view lower_extension, MediaRoles roles) {
    // Asking for no role is answered with false; the mask test alone would accept even an unknown
    // extension, as (0 & 0) == 0.
    return roles != 0 && (RolesOfExtension(lower_extension) & roles) == roles;
}

bool NameMentionsExtensionWithRole(std::string_view name, MediaRoles roles) {
    const std::string lowered = ToLowerAscii(name);
    return AnyDottedExtensionWithRoles(
        roles, [&](const std::string& dotted) { return lowered.find(dotted) != std::string::npos; });
}

bool EndsWithExtensionWithRole(std::string_view text, MediaRoles roles) {
    const std::string lowered = ToLowerAscii(text);
    return AnyDottedExtensionWithRoles(roles, [&](const std::string& dotted) {
        // The length test comes first because the subtraction after it is unsigned and would wrap
        // round for a text shorter than the extension.
        return lowered.size() >= dotted.size() &&
               lowered.compare(lowered.size() - dotted.size(), dotted.size(), dotted) == 0;
    });
}

bool IsMovieExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
        // The dot is already removed here, so the bare-name-only role is what tells the dotted
        // form from the bare one below.
        return ExtensionHasRole(extension, kMovie) && !ExtensionHasRole(extension, kMovieBareNameOnly);
    }
    return ExtensionHasRole(extension, kMovie);
}

bool IsMovieFileName(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    const size_t separator = path.find_last_of("/\\");
    // In "/jobs.mov/clip" the last dot is at 5 and the last separator at 9, so the dot belongs to
    // a folder and the file has no extension.
    if (separator != std::string_view::npos && separator > dot) return false;
    return ExtensionHasRole(ToLowerAscii(path.substr(dot + 1)), kDistributionMovieName);
}

bool HasOwnPictureExtension(std::string_view path) { return ExtensionHasRole(LowerExtensionOf(path), kOwnPicture); }

bool FileSystemExtensionHasRole(std::string_view path, MediaRoles roles) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // A name ending in "." has the extension "."; it passes the empty test, becomes "" after
    // substr(1), and so has no role.
    return !extension.empty() && ExtensionHasRole(ToLowerAscii(std::string_view(extension).substr(1)), roles);
}

CameraRawKind CameraRawKindOfPath(std::string_view path) {
    // LoweredTextAfterLastDot returns the whole path when there is no dot, so without this a file
    // named just like an extension would be looked up as one.
    if (path.rfind('.') == std::string_view::npos) return CameraRawKind::None;
    const KindExtension* extension = DeclaredEntryOf(LoweredTextAfterLastDot(path)).extension;
    return extension == nullptr ? CameraRawKind::None : extension->camera_raw;
}

int32_t PickByLinearExtension(std::string_view path, int32_t linear, int32_t other) {
    // The same guard as in CameraRawKindOfPath: a path without a dot must not be compared as if it
    // were an extension.
    if (path.rfind('.') == std::string_view::npos) return other;
    return ExtensionHasRole(LoweredTextAfterLastDot(path), kLinearLight) ? linear : other;
}
