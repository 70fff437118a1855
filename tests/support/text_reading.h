#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// How tesseract takes the words of a picture to lie: a page of blocks it
// finds itself, one block, one line, or words scattered with no order.
enum class TextLayout { Page, Block, Line, Scattered };

// The text tesseract reads in the picture file `picture` with its
// `languages` models ("eng", "heb", "eng+ara"), one line of words a line;
// empty when the picture or a model cannot be read.
std::string ReadPictureText(const std::filesystem::path& picture, const std::string& languages = "eng",
                            TextLayout layout = TextLayout::Page);

// The words tesseract reads in the picture file, laid out as a page, as its
// tab-separated table without the heading row: one row a page, block,
// paragraph, line and word, the word's box in columns 7 to 10 and its text in
// the twelfth.
std::string ReadPictureWordTable(const std::filesystem::path& picture, const std::string& languages = "eng");

}  // namespace testsupport
