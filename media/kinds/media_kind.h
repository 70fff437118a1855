#pragma once
// What a reader declares about the files it takes: the kinds of media it
// reads, the bytes their files start with, the extensions that name each kind
// and, per extension, the roles the
// rest of the program gives such a file (a still a drop takes, a movie, a
// picture decoded at more than 8 bits, ...). A reader's declaration sits in
// the reader's folder (`media_kind.inc`, an entry of the list in
// `media/kinds/media_kind_list.cpp`); every question of the kind "is this a
// picture / a movie / a sequence frame?" is answered from the list.
//
// The roles differ per extension on purpose: each asking place keeps its own
// documented answer, and the role carries it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The kind of a file, as found in its content or as claimed by its extension.
// A kind the content check must tell apart takes the next value after the
// last (the values are stored, and the picture range 1-7 and the movie range
// 8-11 are full), its place in IsPictureKind or IsMovieKind and its words in
// FileKindText (media/readers/file_kind.cpp).
enum class FileKind : int32_t {
    Unknown = 0,
    OpenExr = 1,
    Dpx = 2,
    Png = 3,
    Jpeg = 4,
    Tiff = 5,
    Bmp = 6,
    Gif = 7,
    QuickTime = 8,  // QuickTime or MP4
    Matroska = 9,   // Matroska or WebM
    Avi = 10,
    Mxf = 11,
    Kvor = 12,  // the program's own pictures; neither a picture kind nor a movie kind here
};

using MediaRoles = uint32_t;

// The content check compares the file's first bytes with the kind's content.
inline constexpr MediaRoles kContentChecked = 1u << 0;
// A drop takes the file as a still picture; numbered ones form a sequence.
inline constexpr MediaRoles kDropStill = 1u << 1;
// Opened by a movie decoder.
inline constexpr MediaRoles kMovie = 1u << 2;
// A movie only when the extension is named bare, never with its dot.
inline constexpr MediaRoles kMovieBareNameOnly = 1u << 3;
// A movie's name as the studio distribution sees one.
inline constexpr MediaRoles kDistributionMovieName = 1u << 4;
// A picture the track-B chooser's "Media Files" list takes from a folder.
inline constexpr MediaRoles kFolderPicture = 1u << 5;
// The program's own picture format, read by its own reader.
inline constexpr MediaRoles kOwnPicture = 1u << 6;
// Holds more than 8 bits per sample: decoded at 16 bits unless saving memory.
inline constexpr MediaRoles kHighDepth = 1u << 7;
// Holds linear light: the scene-linear input space is its default.
inline constexpr MediaRoles kLinearLight = 1u << 8;
// A review session's pilot may name it as a row's media.
inline constexpr MediaRoles kSessionMedia = 1u << 9;
// A chat citation of such a file is shown as a picture.
inline constexpr MediaRoles kChatPicture = 1u << 10;
// Its thumbnails from held frames are widened to float.
inline constexpr MediaRoles kFloatThumbnail = 1u << 11;
// At 8 bits the built-in reader decodes it, before the image library.
inline constexpr MediaRoles kBuiltinEightBit = 1u << 12;
// A picture the content probe cannot tell but the readers open.
inline constexpr MediaRoles kUnprobedPicture = 1u << 13;
// The export reads it as a movie source.
inline constexpr MediaRoles kExportMovieSource = 1u << 14;
// A camera raw movie: its debayer is decoded one step smaller.
inline constexpr MediaRoles kCameraRawMovie = 1u << 15;
// A clip written one file per frame: the numbered files beside it are its frames.
inline constexpr MediaRoles kFramePerFileClip = 1u << 16;
// Drawn to numbered pictures by its renderer before it plays (the Flash renderer).
inline constexpr MediaRoles kRenderedToFrames = 1u << 17;
// Listed in the open dialogs' "Media Files" filter. The filters' test
// (TheMediaFiltersOfferTheDeclaredKinds) writes both lists out by hand, so an
// extension given this role or the next gains its word there too.
inline constexpr MediaRoles kOpenDialogMedia = 1u << 18;
// Listed in the File menu's shorter "Media Files" filter as well.
inline constexpr MediaRoles kMenuOpenMedia = 1u << 19;

// The camera-raw back end a movie decoder hands the file to before it reads
// the file itself; None for a file the movie decoder reads alone.
enum class CameraRawKind : int32_t { None, Red, BlackmagicRaw, Arri };
// The kinds, None included: one past the last (a kind added after it moves it).
inline constexpr std::size_t kCameraRawKindCount = static_cast<std::size_t>(CameraRawKind::Arri) + 1;

// One extension of a kind (lower case, without its dot), its roles, the
// camera-raw back end that is offered its files first, and the MIME type
// under which the desktop's file managers offer the player for its files
// (empty: they do not).
struct KindExtension {
    std::string_view name;
    MediaRoles roles = 0;
    CameraRawKind camera_raw = CameraRawKind::None;
    std::string_view desktop_type{};
};

inline constexpr std::size_t kMaxKindExtensions = 6;

// Bytes a file of the kind holds at its start: `bytes` at `offset` and, when
// given, `also` at `also_offset`. A head of fewer than `min_head` bytes that
// matches is of no kind. With `still_brand_unknown`, an ISO-BMFF head whose
// major brand is a still picture's (HEIF, AVIF) is of no kind either.
struct ContentSignature {
    std::size_t offset = 0;
    std::string_view bytes;
    std::size_t also_offset = 0;
    std::string_view also;
    std::size_t min_head = 0;
    bool still_brand_unknown = false;
};

inline constexpr std::size_t kMaxKindSignatures = 4;

// One kind of media a reader takes.
struct MediaKind {
    std::string_view name;                                          // "OpenEXR", "QuickTime or MP4"
    FileKind content = FileKind::Unknown;                           // what the content check calls it
    std::array<KindExtension, kMaxKindExtensions> extensions{};     // unused slots have an empty name
    std::array<ContentSignature, kMaxKindSignatures> signatures{};  // unused slots have no bytes
};
