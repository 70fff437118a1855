/*
 * Decides what a media file is from its first bytes and sets that against what its extension
 * claims. ProbeFileKind turns away web addresses before touching the disk, reads the head, turns
 * away stream playlists, matches the rest against the declared signatures and lets VerdictOf
 * compare the two kinds. FileKindNoticeText puts a probe into words for the user. MediaFileRefusal
 * runs that chain and adds the damage and extension checks; its empty result means there is no
 * objection to the file.
 */
#include "media/readers/file_kind.h"

#include <algorithm>
#include <cstring>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind_helpers.h"
#include "media/readers/image_file_guards.h"
#include "platform/regular_file_head.h"

namespace {

bool HeadHas(const unsigned char* bytes, std::size_t count, std::size_t offset, std::string_view expected) {
    // A head too short for the expected bytes is simply no match, and memcmp stays inside what was
    // read.
    if (count < offset + expected.size()) return false;
    return std::memcmp(bytes + offset, expected.data(), expected.size()) == 0;
}

// HEIF and AVIF stills carry an ISO-BMFF "ftyp" box like MP4 but are not
// readable here, so their major brands do not count as movies.
bool IsStillImageBrand(const unsigned char* bytes, std::size_t count) {
    static constexpr std::string_view kBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                                   "hevx", "mif1", "msf1", "avif", "avis"};
    // The major brand is the four bytes at offset 8, after the box size and "ftyp", so 12 bytes
    // are needed.
    if (count < 12) return false;
    return std::any_of(std::begin(kBrands), std::end(kBrands),
                       [&](std::string_view brand) { return HeadHas(bytes, count, 8, brand); });
}

bool IsStreamPlaylistHead(const FileHead& head) {
    constexpr std::string_view kTag = "#EXTM3U";
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    const unsigned char* bytes = head.bytes.data();
    if (HeadHas(bytes, head.count, 0, kTag)) return true;
    // A UTF-8 byte order mark takes three bytes, which moves the tag to offset 3.
    return HeadHas(bytes, head.count, 0, kUtf8Bom) && HeadHas(bytes, head.count, kUtf8Bom.size(), kTag);
}

FileKindProbe Refused(MediaPathRefusal refusal) {
    FileKindProbe probe;
    probe.verdict = FileKindVerdict::CannotShow;
    probe.refusal = refusal;
    return probe;
}

// Compares the kind found in the bytes with the kind the extension claims, and speaks up only when
// the difference changes how the file is opened.
FileKindVerdict VerdictOf(FileKind content, FileKind claimed) {
    // An extension that claims nothing cannot be contradicted, so even KVOR content passes without
    // remark here.
    if (claimed == FileKind::Unknown || claimed == content) return FileKindVerdict::NoRemark;
    if (content == FileKind::Kvor) return FileKindVerdict::CannotShow;
    // A PNG named as a movie is opened as a picture, and a movie named as a picture is opened as a
    // movie. A JPEG named ".png" stays within its family and gets no remark, nor does content that
    // was not recognised.
    if (IsMovieKind(claimed)) {
        return IsPictureKind(content) ? FileKindVerdict::OpenAsPicture : FileKindVerdict::NoRemark;
    }
    if (IsPictureKind(claimed) && IsMovieKind(content)) return FileKindVerdict::OpenAsMovie;
    return FileKindVerdict::NoRemark;
}

// The name shown for a web address: its last path segment, without a query or
// fragment and without user information, which may hold a password or token.
std::string ShownNameOfAddress(std::string_view address) {
    const std::size_t cut = address.find_first_of("?#");
    if (cut != std::string_view::npos) address = address.substr(0, cut);
    std::string name = FileNameOf(address);
    // An address without a path has the user information in its last segment: "me:word@host" is
    // shown as "host". The last "@" is taken, so one inside the password does not leave part of it
    // behind.
    const std::size_t at = name.rfind('@');
    if (at != std::string::npos) name.erase(0, at + 1);
    return name;
}

std::string RefusalText(MediaPathRefusal refusal, std::string_view path) {
    switch (refusal) {
        case MediaPathRefusal::WebAddress:
            return "This is a web address, not a file on disk; Dovrane Review opens only local files, "
                   "so download it first: " +
                   ShownNameOfAddress(path);
        case MediaPathRefusal::NotRegularFile:
            return "This is not a regular file (a pipe, device or socket), so it is not opened: " + FileNameOf(path);
        case MediaPathRefusal::StreamPlaylist:
            return "This is a streaming playlist (M3U), not a media file; open the media files it "
                   "lists instead: " +
                   FileNameOf(path);
        case MediaPathRefusal::None: break;
    }
    return {};
}

}  // namespace

bool IsPictureKind(FileKind kind) {
    // This rests on the numeric values of the enumerators: 1 to 7 are pictures here and 8 to 11
    // movies in IsMovieKind. Reordering FileKind or inserting a kind means adjusting both ranges.
    const auto value = static_cast<int32_t>(kind);
    return value >= 1 && value <= 7;
}

bool IsMovieKind(FileKind kind) {
    const auto value = static_cast<int32_t>(kind);
    return value >= 8 && value <= 11;
}

std::string_view FileKindText(FileKind kind) {
    switch (kind) {
        case FileKind::OpenExr: return "an OpenEXR picture";
        case FileKind::Dpx: return "a DPX picture";
        case FileKind::Png: return "a PNG picture";
        case FileKind::Jpeg: return "a JPEG picture";
        case FileKind::Tiff: return "a TIFF picture";
        case FileKind::Bmp: return "a BMP picture";
        case FileKind::Gif: return "a GIF picture";
        case FileKind::QuickTime: return "a QuickTime or MP4 movie";
        case FileKind::Matroska: return "a Matroska or WebM movie";
        case FileKind::Avi: return "an AVI movie";
        case FileKind::Mxf: return "an MXF movie";
        case FileKind::Kvor: return "a KVOR picture";
        case FileKind::Unknown: break;
    }
    return "an unknown file";
}

// The first signature that matches, in the table's order, settles the answer. A mismatch moves on
// to the next signature, but a match that then fails the length or brand test ends the search with
// Unknown.
FileKind FileKindOfHead(const unsigned char* bytes, std::size_t n) {
    for (const MediaKind& kind : MediaKinds()) {
        for (const ContentSignature& signature : kind.signatures) {
            // An empty signature is skipped because it would match every file.
            if (signature.bytes.empty() || !HeadHas(bytes, n, signature.offset, signature.bytes)) continue;
            // Some signatures have a second part at its own offset, and then both have to match.
            if (!signature.also.empty() && !HeadHas(bytes, n, signature.also_offset, signature.also)) continue;
            // "BM" alone, say, is too common a start to trust without the rest of its header.
            if (n < signature.min_head) return FileKind::Unknown;
            if (signature.still_brand_unknown && IsStillImageBrand(bytes, n)) return FileKind::Unknown;
            return kind.content;
        }
    }
    return FileKind::Unknown;
}

std::string LowerCaseExtensionOf(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t separator = path.find_last_of("/\\");
    // In "/shots.v2/plate" the last dot belongs to the folder, so there is no extension.
    if (separator != std::string_view::npos && dot < separator) return {};
    return ToLowerAscii(path.substr(dot + 1));
}

FileKind FileKindFromExtension(std::string_view extension) {
    // An extension declared without the content-checked role counts as Unknown, and VerdictOf then
    // never remarks on the file.
    const MediaKind* kind = MediaKindOfExtension(extension);
    return kind != nullptr && ExtensionHasRole(extension, kContentChecked) ? kind->content : FileKind::Unknown;
}

bool IsWebAddress(std::string_view text) {
    const std::size_t colon = text.find(':');
    // One letter before the colon is a drive letter, not a scheme.
    if (colon == std::string_view::npos || colon < 2) return false;
    const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!is_letter(text[0])) return false;
    return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [&](char c) {
        return is_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

FileKindProbe ProbeFileKind(const std::string& path) {
    bool opened = false;
    return ProbeFileKind(path, opened);
}

FileKindProbe ProbeFileKind(const std::string& path, bool& opened) {
    // The flag turns true only once the head has been read, so a caller can tell a failed read
    // from a file that gave no cause for remark.
    opened = false;
    // This has to come before the read, so that an address is never tried as a path on disk.
    if (IsWebAddress(path)) return Refused(MediaPathRefusal::WebAddress);
    FileHead head;
    switch (ReadRegularFileHead(path, head.bytes.data(), head.bytes.size(), head.count)) {
        case HeadReadResult::Special: return Refused(MediaPathRefusal::NotRegularFile);
        // A failed read returns a probe with nothing filled in; `opened` is what reports it.
        case HeadReadResult::Failed: return {};
        case HeadReadResult::Read: break;
    }
    opened = true;
    FileKindProbe probe;
    // An empty file was still opened, so it gets its own mark here instead of being taken for a
    // failed read.
    if (head.count == 0) {
        probe.verdict = FileKindVerdict::CannotShow;
        probe.empty = true;
        return probe;
    }
    if (IsStreamPlaylistHead(head)) return Refused(MediaPathRefusal::StreamPlaylist);
    probe.content_kind = FileKindOfHead(head.bytes.data(), head.count);
    // The extension serves only as a claim to check; the content kind is kept in the probe
    // whatever the verdict.
    probe.verdict = VerdictOf(probe.content_kind, FileKindFromExtension(LowerCaseExtensionOf(path)));
    return probe;
}

std::string FileKindNoticeText(const FileKindProbe& probe, std::string_view path) {
    switch (probe.verdict) {
        case FileKindVerdict::OpenAsMovie:
        case FileKindVerdict::OpenAsPicture:
            return "This file is " + std::string(FileKindText(probe.content_kind)) +
                   ", whatever its extension says. Opened as such: " + FileNameOf(path);
        case FileKindVerdict::CannotShow:
            // The refusal is tested first because a refused probe carries no content kind, and the
            // general text at the end would hide the actual reason.
            if (probe.refusal != MediaPathRefusal::None) return RefusalText(probe.refusal, path);
            if (probe.empty) return "This file is empty, there is nothing to show: " + FileNameOf(path);
            if (probe.content_kind == FileKind::Kvor) {
                return "This is a KVOR picture under another name, rename it to .kvbx: " + FileNameOf(path);
            }
            return NotReadableText(path);
        case FileKindVerdict::NoRemark: break;
    }
    return {};
}

std::string MediaFileRefusal(const std::string& path) {
    bool opened = false;
    const FileKindProbe probe = ProbeFileKind(path, opened);
    // The verdict goes before the `opened` test: a web address or a pipe also leaves `opened`
    // false, but has a more exact text than "Could not read".
    if (probe.verdict == FileKindVerdict::CannotShow) return FileKindNoticeText(probe, path);
    if (!opened) return "Could not read " + path + ": check that it is a file you may read.";
    // The damage check runs before the content is accepted, since a file with a valid signature
    // can still be refused for what follows it.
    if (std::string damaged = DamagedPictureRefusal(path); !damaged.empty()) return damaged;
    // The content decides over the name: a movie saved as ".exr" is a movie.
    if (IsPictureKind(probe.content_kind) || IsMovieKind(probe.content_kind)) return {};
    // A file whose bytes match no signature still passes when its extension is a declared one, so
    // formats without a signature can be opened by name.
    if (MediaKindOfExtension(LowerCaseExtensionOf(path)) != nullptr) return {};
    return std::string(UnsupportedFormatText());
}

std::string NotReadableText(std::string_view path) {
    return "This file is not a picture or a movie Dovrane Review can read: " + FileNameOf(path);
}

std::string MissingFileText(std::string_view path) {
    return "This file is missing, it is not on this computer: " + FileNameOf(path);
}
