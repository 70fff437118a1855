#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/build_paths.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string SourceFileText(const std::string& relative) {
    return FileText(std::string(testsupport::kSourceDir) + "/" + relative);
}

std::string DesktopEntryText() { return FileText(testsupport::kDesktopEntryPath); }

// The types of the entry's MimeType line, which must end with ";".
std::vector<std::string> MimeTypesOf(const std::string& entry) {
    const std::string key = "\nMimeType=";
    const std::size_t start = entry.find(key);
    if (start == std::string::npos) return {};
    const std::string line = entry.substr(start + key.size(), entry.find('\n', start + 1) - start - key.size());
    std::vector<std::string> types;
    std::stringstream items(line);
    for (std::string type; std::getline(items, type, ';');) types.push_back(type);
    if (line.empty() || line.back() != ';') types.push_back("(no closing ;)");
    return types;
}

// The desktop's link handler hands the link over as one argument, never
// through a shell.
TEST(DesktopLinkHandler, PassesTheLinkAsOneArgument) {
    const std::string entry = DesktopEntryText();
    EXPECT_NE(entry.find("\nExec=DovraneReview %U\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/dovranereview;application/x-dovrane-playlist;"),
              std::string::npos);
    EXPECT_EQ(entry.find("sh -c"), std::string::npos);
}

// The player handles the playlist type that the shared MIME database gives to .qjl files.
TEST(DesktopLinkHandler, HandlesThePlaylistTypeTheMimePackageDefines) {
    const std::string mime = SourceFileText("packaging/dovranereview-mime.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-dovrane-playlist\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<glob pattern=\"*.qjl\"/>"), std::string::npos) << mime;
    // Media types are the system's own (Debian's shared-mime-info has image/dpx): the package adds none.
    EXPECT_EQ(mime.find("<mime-type", mime.find("<mime-type") + 1), std::string::npos) << mime;
    EXPECT_NE(DesktopEntryText().find(";application/x-dovrane-playlist;"), std::string::npos);
}

// The media types a file manager offers to open with the player, as the
// readers' kinds declare them: each once, and the same as the desktop has
// always been offered.
TEST(DesktopLinkHandler, OffersThePlayerForTheDeclaredMediaTypes) {
    const std::vector<std::string> types = MimeTypesOf(DesktopEntryText());
    const std::set<std::string> distinct(types.begin(), types.end());
    EXPECT_EQ(distinct.size(), types.size()) << "a type listed twice";
    const std::set<std::string> always = {"x-scheme-handler/dovranereview",
                                          "application/x-dovrane-playlist",
                                          "video/mp4",
                                          "video/quicktime",
                                          "video/x-msvideo",
                                          "video/x-matroska",
                                          "video/webm",
                                          "video/mpeg",
                                          "video/mp2t",
                                          "video/ogg",
                                          "video/3gpp",
                                          "video/x-flv",
                                          "video/x-ms-wmv",
                                          "application/mxf",
                                          "application/vnd.adobe.flash.movie",
                                          "image/x-exr",
                                          "image/dpx",
                                          "image/tiff",
                                          "image/png",
                                          "image/jpeg"};
    EXPECT_EQ(distinct, always);
}

}  // namespace
