#pragma once
// The questions asked of the readers' declared media kinds (media_kind.h).
// Pure; safe from any thread. Extensions are compared exactly: pass them
// lower-cased and without their dot, unless a function says otherwise.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "media/kinds/media_kind.h"

// Every declared kind, in the list's order.
std::span<const MediaKind> MediaKinds();

// The kind that declares the extension, or nullptr; never for "".
const MediaKind* MediaKindOfExtension(std::string_view lower_extension);
// The roles the extension was declared with; 0 for an unknown one.
MediaRoles RolesOfExtension(std::string_view lower_extension);
// True when the extension was declared with every role of `roles`.
bool ExtensionHasRole(std::string_view lower_extension, MediaRoles roles);
// A file dialog filter's patterns for every extension with `roles`, in the
// list's order: "*.png *.jpg".
std::string DialogPatternsWithRole(MediaRoles roles);
// The MIME types the extensions were declared with for the desktop, each
// once, in the list's order, each followed by ";" as a desktop entry's
// MimeType line lists them.
std::string DesktopMimeTypes();
// True when the text holds "." followed by an extension with `roles`, in any
// letter case, anywhere in it.
bool NameMentionsExtensionWithRole(std::string_view name, MediaRoles roles);

// True when the text, in any letter case, ends with "." and an extension with
// `roles` (a name that is only the dot and the extension counts).
bool EndsWithExtensionWithRole(std::string_view text, MediaRoles roles);

// True for a movie extension, with or without its dot (a kind named only bare,
// ".swf", is no movie dotted). The comparison is exact: pass it lower-cased.
bool IsMovieExtension(std::string_view extension);
// A movie file's name, as the studio distribution sees one: the text after the
// path's last "." (in the file name, not a folder's), in any letter case, is a
// distribution movie name.
bool IsMovieFileName(std::string_view path);
// The file's extension (as LowerExtensionOf reads it) is the program's own
// picture format.
bool HasOwnPictureExtension(std::string_view path);
// True when the path's extension as std::filesystem takes it (a name that
// starts with its only "." has none), lower-cased and without its dot, was
// declared with every role of `roles`.
bool FileSystemExtensionHasRole(std::string_view path, MediaRoles roles);
// The camera-raw back end offered the file first: the one declared for the
// text after the path's last "." (anywhere in the path), in any letter case;
// None when the path has no ".".
CameraRawKind CameraRawKindOfPath(std::string_view path);
// `linear` for pictures that hold linear light (the text after the path's last
// ".", in any case, names such a picture), `other` otherwise.
int32_t PickByLinearExtension(std::string_view path, int32_t linear, int32_t other);
