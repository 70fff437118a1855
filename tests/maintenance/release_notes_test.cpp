// Release notes of a found update: only from the manifest's own server, and
// cleaned and bounded before the interface shows them.
#include "maintenance/update_manifest.h"

#include <gtest/gtest.h>

namespace release_notes_test {

TEST(ReleaseNotes, NotesComeOnlyFromTheManifestsServer) {
    const std::string manifest = "https://updates.dovrane.com:8443/review/latest.json";
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/notes/1.4.txt", "https://updates.dovrane.com:8443/notes/1.4.txt"},
        {"https://UPDATES.dovrane.com:8443/n.txt", "https://UPDATES.dovrane.com:8443/n.txt"},
        {"https://updates.dovrane.com/n.txt", ""},      // another port
        {"http://updates.dovrane.com:8443/n.txt", ""},  // another scheme
        {"https://evil.example/n.txt", ""},
        {"//evil.example/n.txt", ""},
    };
    for (const auto& [notes, resolved] : cases) EXPECT_EQ(ResolveNotesUrl(notes, manifest), resolved) << notes;
}

TEST(ReleaseNotes, TextIsCleanedForDisplay) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBFhi", "hi"},
        {"a\tb", "a    b"},
        {"a\r\nb\rc\n", "a\nb\nc\n"},
        {std::string("a\0b\x7f", 4),
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong lead, then a lone continuation byte
        {"\xE2\x82"
         "A",
         "\xEF\xBF\xBD"
         "A"},                                                     // broken off: one mark, resumes at the offender
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is not well formed
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"end\xE2", "end\xEF\xBF\xBD"},
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(SanitizeDisplayText(raw), shown);
}

TEST(ReleaseNotes, LongNotesAreCutOnACharacterBoundary) {
    const std::string exact(kReleaseNotesCap, 'a');
    const ReleaseNotesText whole = MakeReleaseNotesText(exact, kReleaseNotesCap);
    EXPECT_EQ(whole.state, 1);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.text, exact);

    // The byte beyond the cap continues "é": the kept part ends before it.
    const std::string body = std::string(kReleaseNotesCap - 1, 'a') + "\xC3\xA9" + "tail";
    const ReleaseNotesText cut = MakeReleaseNotesText(body, kReleaseNotesCap);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.bytes, body.size());
    EXPECT_EQ(cut.text, std::string(kReleaseNotesCap - 1, 'a') +
                            "\n\n(The release notes are longer than 64 KiB: the rest is on the download page.)");
}

}  // namespace release_notes_test
