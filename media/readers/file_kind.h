#pragma once
// A file's real kind, told from its first bytes and compared with the kind its
// extension claims. Review files often lie about themselves: a QuickTime movie
// saved as ".png", a KVOR picture saved as ".exr", a zero-byte file left by a
// failed render. The verdict tells the playlist how to open such a file and
// the notice text tells the user why.
//
// Everything here is a pure function of its arguments and the file system, safe
// from any thread. The probe never starts a decoder and reads 16 bytes at most.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "media/kinds/media_kind.h"

bool IsPictureKind(FileKind kind);  // kinds 1 to 7
bool IsMovieKind(FileKind kind);    // kinds 8 to 11

// "an OpenEXR picture", "a QuickTime or MP4 movie", ...; "an unknown file" for
// kind 0 and for any value outside the table.
std::string_view FileKindText(FileKind kind);

enum class FileKindVerdict : int32_t {
    NoRemark = 0,
    OpenAsMovie = 1,    // the content is a movie although the extension names another kind
    OpenAsPicture = 2,  // the content is a picture although the extension names a movie
    CannotShow = 3,     // empty, a KVOR picture under another name, or refused
};

// Why a path was refused without being read. Media paths may come from
// documents made elsewhere, so a web address or a stream playlist (which
// would make a demuxer fetch what it lists) is never opened, and neither is a
// pipe, device or socket.
enum class MediaPathRefusal : int32_t {
    None = 0,
    WebAddress = 1,      // "scheme:..." such as http://, ftp://, file:, concat:
    NotRegularFile = 2,  // a FIFO, device or socket
    StreamPlaylist = 3,  // an M3U playlist ("#EXTM3U")
};

// The result of probing one file.
struct FileKindProbe {
    FileKindVerdict verdict = FileKindVerdict::NoRemark;
    FileKind content_kind = FileKind::Unknown;
    bool empty = false;  // the file opened and holds no byte
    // Set only with verdict CannotShow: the path was refused, not read.
    MediaPathRefusal refusal = MediaPathRefusal::None;

    bool operator==(const FileKindProbe&) const = default;
};

// The first bytes of a file, at most 16, and their count.
struct FileHead {
    static constexpr std::size_t kCapacity = 16;
    std::array<unsigned char, kCapacity> bytes{};
    std::size_t count = 0;
};

// The content kind from a file head; `count` bytes of `bytes` are valid.
FileKind FileKindOfHead(const unsigned char* bytes, std::size_t count);

// The text after the path's last '.', A-Z lowered; empty when there is no
// '.', when the last '.' lies before the last '/' or '\', or when it ends the path.
std::string LowerCaseExtensionOf(std::string_view path);

// The kind an extension (lower case, without its dot) claims: the content of
// the declared kind whose extension the content check compares; Unknown for
// any other, including "kvbx" and the empty text.
FileKind FileKindFromExtension(std::string_view lower_extension);

// True when the text is a web or protocol address rather than a path: a
// scheme of two or more characters (a letter, then letters, digits, '+', '-'
// or '.') followed by ':'. "C:/shots/a.exr" is a path, "https://x/a.mov" and
// "concat:a.mp4|b.mp4" are not.
bool IsWebAddress(std::string_view text);

// Probes the path: refusal of addresses and special files, the empty file,
// then content kind against extension kind.
FileKindProbe ProbeFileKind(const std::string& path);
// The same, also telling whether the file could be opened and read (false when
// it is missing, a folder, unreadable or refused).
FileKindProbe ProbeFileKind(const std::string& path, bool& opened);

// The user's explanation of a verdict, ending with the file name; empty for
// NoRemark or an unknown verdict.
std::string FileKindNoticeText(const FileKindProbe& probe, std::string_view path);

// Why a playlist or track B does not take the file, or empty when it does:
// one rule for the adds, the drops and track B. A path that is never read has
// its own notice, a file that cannot be read says so, a damaged picture names
// the rule it broke (DamagedPictureRefusal), and any other is taken
// when its content is a picture or movie kind or its extension is one a
// reader declares (media/kinds); else the unsupported-format text.
std::string MediaFileRefusal(const std::string& path);

// "This file is not a picture or a movie Dovrane Review can read: " + file name.
std::string NotReadableText(std::string_view path);

// "This file is missing, it is not on this computer: " + file name.
std::string MissingFileText(std::string_view path);
