#pragma once
// The paragraphs of a report's notes as an HTML parser (Python's) nests
// them: for each element of the notes' class a line "note", then a line
// "dir|text" for each block directly inside it.
#include <fstream>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

inline std::string NoteBlocks(const std::string& page, const std::string& note_class) {
    testsupport::TempDir dir;
    std::ofstream(dir / "page.html") << page;
    std::ofstream(dir / "blocks.py") << R"(import sys
from html.parser import HTMLParser
class Blocks(HTMLParser):
    def __init__(self, note_class):
        super().__init__()
        self.note_class, self.stack, self.note, self.text = note_class, [], None, None
    def handle_starttag(self, tag, attrs):
        if tag == "br":
            return
        attrs = dict(attrs)
        self.stack.append(tag)
        if tag == "div" and attrs.get("class") == self.note_class:
            self.note = len(self.stack)
            print("note")
        elif tag == "div" and self.note is not None and len(self.stack) == self.note + 1:
            self.text = attrs.get("dir", "none") + "|"
    def handle_endtag(self, tag):
        if self.text is not None and len(self.stack) == self.note + 1 and tag == "div":
            print(self.text)
            self.text = None
        if self.note is not None and len(self.stack) == self.note:
            self.note = None
        self.stack.pop()
    def handle_data(self, data):
        if self.text is not None:
            self.text += data
Blocks(sys.argv[2]).feed(open(sys.argv[1], encoding="utf-8").read())
)";
    return testsupport::ShellOutput("python3 '" + (dir / "blocks.py").string() + "' '" + (dir / "page.html").string() +
                                    "' '" + note_class + "' 2>&1");
}
