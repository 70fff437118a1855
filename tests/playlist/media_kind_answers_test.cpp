#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "media/decode/decode_scratch_depth.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "playback/track_b/folder_media_file.h"
#include "playlist/ari_sequence_range.h"
#include "playlist/drop_sorting.h"
#include "playlist/ram_strip_picture.h"
#include "tests/support/temp_dir.h"

// Every place that asks what kind of media a file is, and the answer each gave
// for each extension before the places asked the readers' declared kinds. The
// table was written from those places' own functions; a kind declared with a
// role too many or too few changes a row.
namespace {

enum Asker {
    kAskDropStill,        // a drop's still, and a sequence frame (IsPictureExtension)
    kAskMovie,            // a movie, named bare (IsMovieExtension)
    kAskMovieDotted,      // a movie, named with its dot
    kAskMovieName,        // a distribution movie name (IsMovieFileName)
    kAskMovieNameUpper,   // the same in upper case
    kAskOwnPicture,       // the program's own picture, upper-cased name
    kAskLinear,           // the scene-linear default input space
    kAskFolderScan,       // the first media file of a folder put on track B
    kAskFolderPicture,    // the same without movies and the own picture
    kAskHighDepth,        // decoded at 16 bits (IsHighDepthPicturePath)
    kAskSessionMedia,     // a pilot's row media
    kAskChatPicture,      // a chat citation shown as a picture
    kAskStripFloat,       // a held-frame thumbnail read as floats
    kAskStripPngJpeg,     // a held-frame thumbnail read as a PNG or JPEG
    kAskUnprobed,         // a picture track B opens that the content probe cannot tell
    kAskExportMovie,      // an export's movie source
    kAskCameraRaw,        // a camera raw movie decoded one step smaller
    kAskBuiltinEightBit,  // the built-in reader at 8 bits
    kAskRedClip,          // opened by the RED back end (CameraRawKindOfPath)
    kAskBlackmagicClip,   // opened by the Blackmagic RAW back end
    kAskArriCandidate,    // offered to the ARRI back end first
    kAskFlashRender,      // rendered to frames before it plays (IsSwfPath)
    kAskCaseDiffers,      // one of the four above answers otherwise for the upper-cased name (never)
    kAskClipFrameFile,    // a frame of a clip written one file per frame (AriSequenceRange), in both letter cases
};

struct KindAnswers {
    const char* extension;
    int content;  // FileKindFromExtension
    std::set<Asker> yes;
};

const std::vector<KindAnswers> kAnswers = {
    {"exr",
     1,
     {kAskDropStill, kAskLinear, kAskFolderScan, kAskFolderPicture, kAskHighDepth, kAskSessionMedia, kAskChatPicture,
      kAskStripFloat}},
    {"sxr", 0, {kAskHighDepth}},
    {"dpx",
     2,
     {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskHighDepth, kAskSessionMedia, kAskChatPicture,
      kAskStripFloat}},
    {"cin", 0, {kAskHighDepth, kAskSessionMedia, kAskUnprobed}},
    {"hdr", 0, {kAskLinear, kAskHighDepth, kAskSessionMedia, kAskUnprobed}},
    {"hdri", 0, {kAskLinear, kAskUnprobed}},
    {"kvbx",
     0,
     {kAskDropStill, kAskOwnPicture, kAskLinear, kAskFolderScan, kAskHighDepth, kAskSessionMedia, kAskStripFloat,
      kAskUnprobed}},
    {"png",
     3,
     {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskSessionMedia, kAskChatPicture, kAskStripPngJpeg,
      kAskBuiltinEightBit}},
    {"jpg",
     4,
     {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskSessionMedia, kAskChatPicture, kAskStripPngJpeg,
      kAskBuiltinEightBit}},
    {"jpeg",
     4,
     {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskSessionMedia, kAskChatPicture, kAskStripPngJpeg,
      kAskBuiltinEightBit}},
    {"tif", 5, {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskSessionMedia, kAskChatPicture}},
    {"tiff", 5, {kAskDropStill, kAskFolderScan, kAskFolderPicture, kAskSessionMedia, kAskChatPicture}},
    {"bmp", 6, {kAskSessionMedia, kAskChatPicture}},
    {"gif", 7, {kAskChatPicture, kAskExportMovie}},
    {"tga", 0, {kAskSessionMedia, kAskChatPicture, kAskUnprobed}},
    {"psd", 0, {kAskSessionMedia, kAskUnprobed}},
    {"sgi", 0, {kAskUnprobed}},
    {"rgb", 0, {kAskUnprobed}},
    {"rla", 0, {kAskUnprobed}},
    {"pic", 0, {kAskUnprobed}},
    {"iff", 0, {kAskUnprobed}},
    {"ppm", 0, {kAskUnprobed}},
    {"pfm", 0, {kAskUnprobed}},
    {"ico", 0, {kAskUnprobed}},
    {"dds", 0, {kAskUnprobed}},
    {"cr2", 0, {kAskDropStill}},
    {"arw", 0, {kAskDropStill}},
    {"raw", 0, {kAskDropStill}},
    {"dng", 0, {kAskDropStill}},
    {"nef", 0, {kAskDropStill}},
    {"mov",
     8,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"mp4",
     8,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"m4v",
     8,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"3gp", 8, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia, kAskExportMovie}},
    {"mkv",
     9,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"webm",
     9,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"avi",
     10,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"mxf",
     11,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia, kAskExportMovie,
      kAskArriCandidate}},
    {"mpg",
     0,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"mpeg",
     0,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"ts",
     0,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"mts", 0, {kAskMovieName, kAskMovieNameUpper, kAskExportMovie}},
    {"m2ts", 0, {kAskMovieName, kAskMovieNameUpper}},
    {"wmv",
     0,
     {kAskMovie, kAskMovieDotted, kAskMovieName, kAskMovieNameUpper, kAskFolderScan, kAskSessionMedia,
      kAskExportMovie}},
    {"flv", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia, kAskExportMovie}},
    {"vob", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia}},
    {"ogv", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia}},
    {"r3d", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia, kAskCameraRaw, kAskRedClip}},
    {"braw", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia, kAskCameraRaw, kAskBlackmagicClip}},
    {"ari", 0, {kAskMovie, kAskMovieDotted, kAskFolderScan, kAskSessionMedia, kAskArriCandidate, kAskClipFrameFile}},
    {"swf", 0, {kAskMovie, kAskFolderScan, kAskSessionMedia, kAskFlashRender}},
    {"webp", 0, {kAskUnprobed}},
    {"heic", 0, {kAskUnprobed}},
    {"kvor", 0, {}},
    {"txt", 0, {}},
    {"ocio", 0, {}},
    {"qjl", 0, {}},
    {"mp3", 0, {}},
    {"", 0, {}},
};

bool FolderScanFinds(const std::string& name, bool all_media) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / name, "x");
    const std::string folder = dir.Path().string();
    const std::string found = all_media ? FirstMediaFileInFolder(folder) : FirstMediaFileInFolder(folder, {}, false);
    return !found.empty();
}

std::string UpperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A lower-case and an upper-case frame two apart lie beside the asked name:
// the range spans both only when each is counted.
bool CountedAsClipFrames(const std::string& extension) {
    testsupport::TempDir dir;
    testsupport::WriteWholeFile(dir / ("clip_0001." + extension), "x");
    testsupport::WriteWholeFile(dir / ("clip_0003." + UpperCased(extension)), "x");
    uint64_t first = 0;
    return AriSequenceRange((dir / "clip_0002.x").string(), first) == 3;
}

std::set<Asker> AnswersOf(const std::string& extension) {
    const std::string path = "/shots/a." + extension;
    const std::string upper = UpperCased(path);
    const std::string upper_name = UpperCased("A." + extension);
    const RamThumbnailQuery strip = RamThumbnailQueryFor(upper, false, false);
    const CameraRawKind raw = CameraRawKindOfPath(path);
    const bool same_in_upper = CameraRawKindOfPath(upper) == raw && IsSwfPath(upper) == IsSwfPath(path);
    const std::vector<std::pair<Asker, bool>> asked = {
        {kAskDropStill, IsPictureExtension(extension)},
        {kAskMovie, IsMovieExtension(extension)},
        {kAskMovieDotted, IsMovieExtension("." + extension)},
        {kAskMovieName, IsMovieFileName(path)},
        {kAskMovieNameUpper, IsMovieFileName(upper)},
        {kAskOwnPicture, HasOwnPictureExtension(upper)},
        {kAskLinear, PickByLinearExtension(upper, 1, 2) == 1},
        {kAskFolderScan, FolderScanFinds(upper_name, true)},
        {kAskFolderPicture, FolderScanFinds(upper_name, false)},
        {kAskHighDepth, IsHighDepthPicturePath(upper)},
        {kAskSessionMedia, ExtensionHasRole(extension, kSessionMedia)},
        {kAskChatPicture, ExtensionHasRole(extension, kChatPicture)},
        {kAskStripFloat, strip.wants_float},
        {kAskStripPngJpeg, strip.is_png_or_jpeg},
        {kAskUnprobed, ExtensionHasRole(extension, kUnprobedPicture)},
        {kAskExportMovie, ExtensionHasRole(extension, kExportMovieSource)},
        {kAskCameraRaw, ExtensionHasRole(extension, kCameraRawMovie)},
        {kAskBuiltinEightBit, ExtensionHasRole(extension, kBuiltinEightBit)},
        {kAskRedClip, raw == CameraRawKind::Red},
        {kAskBlackmagicClip, raw == CameraRawKind::BlackmagicRaw},
        {kAskArriCandidate, raw == CameraRawKind::Arri},
        {kAskFlashRender, IsSwfPath(path)},
        {kAskCaseDiffers, !same_in_upper},
        {kAskClipFrameFile, CountedAsClipFrames(extension)},
    };
    std::set<Asker> yes;
    for (const auto& [asker, answer] : asked)
        if (answer) yes.insert(asker);
    return yes;
}

TEST(MediaKindAnswers, EveryAskingPlaceGivesItsAnswerForEveryExtension) {
    for (const KindAnswers& row : kAnswers) {
        EXPECT_EQ(static_cast<int>(FileKindFromExtension(row.extension)), row.content) << row.extension;
        EXPECT_EQ(AnswersOf(row.extension), row.yes) << row.extension;
    }
}

// The held-frame strip reads a file as floats when its name mentions a float
// picture's extension anywhere, not only at its end.
TEST(MediaKindAnswers, AStripReadsFloatsWhenTheNameMentionsAFloatPicture) {
    EXPECT_TRUE(RamThumbnailQueryFor("/shots/plate.exr.png", false, false).wants_float);
    EXPECT_TRUE(RamThumbnailQueryFor("/shots.dpx/frame.jpg", false, false).wants_float);
    EXPECT_FALSE(RamThumbnailQueryFor("/shots/exr_plate.png", false, false).wants_float);
}

}  // namespace
