/*
 * Asks xclip which formats the clipboard offers, then reads one of them by a fixed preference:
 * file list, text (which ends the search), PNG, BMP. Each read is a separate xclip run, limited in
 * time and bytes. A format that is offered but cannot be read falls through to the next branch,
 * and a result without a kind gets a problem text.
 */
#include "platform/clipboard_picture.h"

#include <chrono>
#include <cctype>
#include <sstream>
#include <string>

#include "platform/program_output.h"
#include "platform/program_path.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBmpFileHeader = 14;

bool ReadTarget(const std::string& xclip, const std::string& target, std::size_t max_bytes, std::string& out,
                bool& cut) {
    return RunProgramForOutput(xclip, {"xclip", "-selection", "clipboard", "-t", target, "-o"}, 10s, max_bytes, out,
                               &cut);
}

// "file:///a%20b.png" lines to local paths; other schemes are left out.
std::vector<std::string> LocalFilesOf(const std::string& uri_list) {
    std::vector<std::string> files;
    std::istringstream lines(uri_list);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comment lines of a URI list, which start with "#", are dropped here too.
        if (line.rfind("file://", 0) != 0) continue;
        std::string path;
        for (size_t i = 7; i < line.size(); ++i) {
            // For "%20" the two digits are read as hexadecimal 20, giving byte 32, a space. An
            // incomplete or non-hexadecimal escape, such as a trailing "%2", is kept as written.
            if (line[i] == '%' && i + 2 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
                path += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                path += line[i];
            }
        }
        if (!path.empty() && path.front() == '/') files.push_back(path);
    }
    return files;
}

}  // namespace

ClipboardPicture ReadClipboardPicture(std::size_t max_bytes) {
    ClipboardPicture picture;
    const std::string xclip = FindProgramOnPath("xclip");
    if (xclip.empty()) {
        picture.problem = "xclip is not installed";
        return picture;
    }
    std::string targets;
    bool cut = false;
    if (!ReadTarget(xclip, "TARGETS", 64 * 1024, targets, cut)) {
        picture.problem = "the clipboard holds nothing";
        return picture;
    }
    // Compares whole lines, so a target that merely contains the name does not count.
    const auto offers = [&targets](const char* target) {
        std::istringstream lines(targets);
        std::string line;
        while (std::getline(lines, line))
            if (line == target) return true;
        return false;
    };
    // Set before the branches, so the early return for text still tells the caller that a picture
    // was on offer.
    picture.picture_offered = offers("image/png") || offers("image/bmp");
    // A file list wins; text on the clipboard means it holds no picture to take.
    if (offers("text/uri-list") && ReadTarget(xclip, "text/uri-list", 1024 * 1024, picture.bytes, cut)) {
        picture.files = LocalFilesOf(picture.bytes);
        // The bytes only served as the buffer for the list; cleared, they hold nothing but picture
        // data.
        picture.bytes.clear();
        // A list without local files ends as None; the picture formats are not tried after it.
        picture.kind = picture.files.empty() ? ClipboardPicture::None : ClipboardPicture::Files;
    } else if (offers("UTF8_STRING") || offers("text/plain") || offers("STRING")) {
        picture.problem = "the clipboard holds text";
        return picture;
    } else if (offers("image/png") && ReadTarget(xclip, "image/png", max_bytes, picture.bytes, cut)) {
        picture.kind = ClipboardPicture::Png;
    } else if (offers("image/bmp") && ReadTarget(xclip, "image/bmp", max_bytes + kBmpFileHeader, picture.bytes, cut) &&
               picture.bytes.size() > kBmpFileHeader && picture.bytes.compare(0, 2, "BM") == 0) {
        picture.kind = ClipboardPicture::Bitmap;
        // The read allowed 14 bytes above the limit for this header, so max_bytes applies to the
        // bitmap alone.
        picture.bytes.erase(0, kBmpFileHeader);
    }
    picture.too_large = cut;
    if (picture.kind == ClipboardPicture::None && picture.problem.empty())
        picture.problem = "the clipboard holds no picture";
    return picture;
}
