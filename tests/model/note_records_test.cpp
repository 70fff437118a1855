/*
 * Checks the note records in memory and the readers that build them from JSON. The first group
 * covers defaults, which strings count as relay attachment ids, and what copy and move leave
 * behind. The second group parses JSON, passes it to a reader and looks at what survives: a bad
 * element drops out of its list by itself, while the good ones keep their order up to a cap. The
 * tests share no state, so they can run in any order.
 */
#include "model/guest_note.h"
#include "model/note_attachment.h"
#include "model/note_image_job.h"

#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/note_json.h"

namespace {

// Each field set here differs from its default, so one that is lost in a copy or move shows up in
// the comparison. The digest is 64 lowercase characters, the form the JSON reader accepts.
NoteAttachment SampleAttachment() {
    NoteAttachment attachment;
    attachment.sha256 = std::string(64, 'a');
    attachment.name = "frame 12.png";
    attachment.content_type = "image/png";
    attachment.bytes = 2048;
    attachment.width = 640;
    attachment.height = 360;
    attachment.local_path = "/home/u/notes/frame.png";
    return attachment;
}

TEST(NoteRecords, Defaults) {
    const NoteAttachment attachment;
    EXPECT_TRUE(attachment.sha256.empty() && attachment.name.empty() && attachment.local_path.empty());
    EXPECT_EQ(attachment.bytes, 0);
    EXPECT_EQ(attachment.width, 0);

    const NoteImageJob job;
    // The kind is compared by name and by number. Renumbering the constant would still pass the
    // first check, and the second is there to catch it.
    EXPECT_EQ(job.kind, kNoteJobThumbnail);
    EXPECT_EQ(job.kind, 3);
    EXPECT_EQ(job.index, -1);
    // An unset callback tests false, so a holder can ask before calling it.
    EXPECT_FALSE(job.done);

    const NoteImageJobResult result;
    EXPECT_EQ(result.kind, 3);
    EXPECT_EQ(result.index, -1);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.value, 0);

    const NoteImagePreview preview;
    EXPECT_FALSE(preview.open);
    EXPECT_EQ(preview.texture, 0u);
    EXPECT_EQ(preview.index, -1);
}

// The whole string must be "att-" and exactly 32 lowercase hex digits, 36 characters in all. 31 or
// 33 digits, a capital, or a "g" fail. The path case ends in a valid id, so a search inside the
// string would wrongly take a local file for a relay id.
TEST(NoteRecords, RelayAttachmentIds) {
    const std::string digits = "0123456789abcdef0123456789abcdef";
    struct Case {
        std::string text;
        bool relay;
    };
    const Case cases[] = {
        {"att-" + digits, true},
        {"att-" + digits.substr(0, 31), false},
        {"att-" + digits + "0", false},
        {"att-0123456789ABCDEF0123456789abcdef", false},
        {"att-0123456789abcdeg0123456789abcdef", false},
        {"ATT-" + digits, false},
        {"/home/u/att-" + digits, false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsRelayAttachmentId(c.text), c.relay) << c.text;
}

TEST(NoteRecords, CopyMoveAndSelfAssignment) {
    const NoteAttachment original = SampleAttachment();

    NoteAttachment copy = original;
    EXPECT_EQ(copy, original);

    // Assigning through a reference is still self-assignment, but not in a form that compilers
    // warn about. An operator that cleared the target before copying would lose the texts here.
    NoteAttachment& alias = copy;
    copy = alias;
    EXPECT_EQ(copy, original);

    NoteAttachment moved = std::move(copy);
    EXPECT_EQ(moved, original);
    // The standard leaves a moved-from string valid but unspecified. These records are held to
    // more: their texts must be empty afterwards.
    EXPECT_TRUE(copy.sha256.empty() && copy.name.empty() && copy.content_type.empty() && copy.local_path.empty());
    EXPECT_EQ(copy.bytes, original.bytes);  // numbers are copied

    // The values are positional: note id, author id, author name, text, rev, client time,
    // attachments. The first four are all strings, so swapping two of those members would still
    // compile and put the values in the wrong place.
    GuestNote note{"n1", "seat-2", "Guest", "too dark", 3, 1700000000000, {original}};
    GuestNote note_copy = note;
    EXPECT_EQ(note_copy, note);
    // Starts from a default note so that move assignment is exercised, where the attachment above
    // used move construction.
    GuestNote note_moved;
    note_moved = std::move(note_copy);
    EXPECT_EQ(note_moved, note);
    EXPECT_TRUE(note_copy.text.empty() && note_copy.attachments.empty());
    EXPECT_EQ(note_copy.rev, 3);

    GuestNotes::Incoming incoming;
    incoming.text = "hello";
    NoteImage image;
    image.attachment_id = "att-" + std::string(32, '0');
    incoming.attachments.push_back(image);
    const GuestNotes::Incoming incoming_moved = std::move(incoming);
    EXPECT_EQ(incoming_moved.attachments.size(), 1u);
    EXPECT_TRUE(incoming.text.empty() && incoming.attachments.empty());
}

TEST(NoteRecords, JobMovesIntoTheWorkerWithItsCallback) {
    int runs = 0;
    NoteImageJob job;
    job.kind = kNoteJobRunTask;
    job.tag = "row-3";
    job.attachment = SampleAttachment();
    // The callback holds a reference to the local counter, so it may run only while this test's
    // frame is alive.
    job.done = [&runs] { ++runs; };

    NoteImageJob taken = std::move(job);
    EXPECT_TRUE(job.tag.empty() && job.attachment.name.empty());
    // Stops the test if the callback did not travel with the job, because the next step calls it.
    ASSERT_TRUE(taken.done);
    taken.done();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(taken.tag, "row-3");
}

}  // namespace

// A missing note_out makes a passage of one frame, so note_in 3 alone reads as 3 to 3. Any other
// defect gives -1 for both ends, even when one end is good, as with 0 and 10000001. 4294967299 is
// 2^32 + 3: cut to 32 bits it would become a valid 3, so the range has to be checked before
// narrowing.
TEST(NoteJsonReadTest, PassageNeedsValidFramesInOrder) {
    struct Case {
        const char* json;
        int32_t in, out;
    };
    const Case cases[] = {
        {R"({"note_in":3,"note_out":9})", 3, 9},
        {R"({"note_in":3})", 3, 3},
        {R"({"note_in":9,"note_out":3})", -1, -1},
        {R"({"note_in":-1,"note_out":3})", -1, -1},
        {R"({"note_in":2.5})", -1, -1},
        {R"({"note_in":4294967299})", -1, -1},
        {R"({"note_in":0,"note_out":10000001})", -1, -1},
        {R"({"note_out":3})", -1, -1},
        {R"([1,2])", -1, -1},
    };
    for (const Case& c : cases) {
        const NotePassage p = ReadNotePassage(nlohmann::json::parse(c.json));
        EXPECT_EQ(p.first, c.in) << c.json;
        EXPECT_EQ(p.last, c.out) << c.json;
    }
}

TEST(NoteJsonReadTest, APassageFrameThatDoesNotReadLeavesTheFrameAsItWas) {
    // 77 is a marker: the reader may write the frame only when it returns true. Three refusals
    // follow (one past the limit, a string, and a bare number with no keys), then 10000000, the
    // largest frame accepted.
    int32_t frame = 77;
    EXPECT_FALSE(ReadPassageFrame(nlohmann::json::parse(R"({"in":10000001})"), "in", frame));
    EXPECT_FALSE(ReadPassageFrame(nlohmann::json::parse(R"({"in":"5"})"), "in", frame));
    EXPECT_FALSE(ReadPassageFrame(nlohmann::json::parse("5"), "in", frame));
    EXPECT_EQ(frame, 77);
    EXPECT_TRUE(ReadPassageFrame(nlohmann::json::parse(R"({"in":10000000})"), "in", frame));
    EXPECT_EQ(frame, 10000000);
}

TEST(NoteJsonReadTest, AttachmentsAreCheckedAndCapped) {
    const std::string sha(64, 'a');
    auto attachment = [&](nlohmann::json changes) {
        nlohmann::json a = {{"sha256", sha}, {"name", "n.png"}, {"content_type", "image/png"},  {"bytes", 10},
                            {"width", 4},    {"height", 3},     {"file", "x_attachments/a.png"}};
        // A call with {} passes a null JSON value, not an empty object, and update() throws on
        // anything that is not an object.
        if (changes.is_object()) a.update(changes);
        return a;
    };
    // update() can add or replace a key but not remove one, so the name is erased by hand. The
    // digest of its own keeps this element from being dropped as a repeat of the first.
    nlohmann::json nameless = attachment({{"sha256", std::string(64, 'c')}});
    nameless.erase("name");
    // Only the first element is expected to survive. 16 * 1024 * 1024 + 1 is one byte over 16 MiB,
    // 4.0 is stored as a float although its value is whole, "again.png" repeats the first digest
    // under another name, and the closing 7 is not an object and must be skipped without throwing.
    nlohmann::json list = nlohmann::json::array(
        {attachment({}), attachment({{"sha256", "abc"}}), attachment({{"sha256", std::string(64, 'A')}}),
         attachment({{"bytes", 16 * 1024 * 1024 + 1}}), attachment({{"width", 8193}}),
         attachment({{"name", std::string(129, 'n')}}), attachment({{"content_type", nullptr}}),
         attachment({{"content_type", "image/gif"}}), attachment({{"height", 1.5}}), attachment({{"width", 4.0}}),
         attachment({{"file", "x/../../a.png"}}), attachment({{"file", 3}}), nameless,
         attachment({{"name", "again.png"}}), 7});
    const auto accepted = ReadNoteAttachments(list);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].file, "x_attachments/a.png");
    EXPECT_EQ(accepted[0].width, 4);
    nlohmann::json many = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) many.push_back(attachment({}));
    EXPECT_EQ(ReadNoteAttachments(many).size(), 1u) << "one picture listed many times is one";
    // Gives each entry 63 letters and one hex digit, 0 to b for the twelve, so all digests are
    // valid and distinct. What limits the result to 8 is then the cap and not the rule about
    // repeats.
    for (int i = 0; i < 12; ++i) many[i]["sha256"] = std::string(63, 'a') + "0123456789abcdef"[i % 16];
    EXPECT_EQ(ReadNoteAttachments(many).size(), 8u);
    EXPECT_TRUE(ReadNoteAttachments(nlohmann::json::object()).empty());
}

// Keeps what follows the last slash or backslash, drops control characters, and turns each
// ill-formed byte into "_", so \xff\xfe gives two. If nothing is left, the name is "image" with an
// extension chosen by the content type. The last case has 127 + 2 = 129 bytes and comes back as
// 127: the two-byte letter goes whole, not by half.
TEST(NoteJsonReadTest, APicturesNameIsKeptCleaned) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"../../shots/ref.png", "image/png", "ref.png"},
        {"C:\\Users\\ann\\still.jpg", "image/jpeg", "still.jpg"},
        {"tab\there\x7f.png", "image/png", "tabhere.png"},
        {"bad\xff\xfe.exr", "image/x-exr", "bad__.exr"},
        {"folder/", "image/webp", "image.webp"},
        {std::string(127, 'n') + "\xc3\xa9", "image/tiff", std::string(127, 'n')},
    };
    for (const auto& [name, type, clean] : cases) EXPECT_EQ(CleanPictureName(name, type), clean) << name;
}

TEST(NoteJsonReadTest, GuestNotesRoundTrip) {
    GuestNote note;
    note.note_id = "note-0001";
    note.author_id = "a1";
    note.author_name = "Ana";
    note.text = "too dark";
    note.rev = 3;
    // A half is exact in a double, so the time can be compared with plain equality after the round
    // trip.
    note.client_ts = 1700000000.5;
    note.attachments.push_back({std::string(64, 'b'), "p.png", "image/png", 5, 2, 2, "", ""});
    const auto back = ReadGuestNotes(WriteGuestNotes({note}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], note);
    EXPECT_TRUE(ReadGuestNotes(nlohmann::json::parse(R"([5, {"rev":"x","text":1}])")).empty());
}

TEST(NoteJsonReadTest, GuestNotesKeepOnlyWellFormedNotesUpToTheLimit) {
    const auto note = [](const std::string& id) {
        return nlohmann::json{{"note_id", id}, {"author_id", "ann"}, {"author_name", "Ann"}, {"text", "t"}, {"rev", 1}};
    };
    nlohmann::json many = nlohmann::json::array();
    // The ids run from note-1000 to note-1069. Keeping the first 64 makes note-1063 the last,
    // which shows that the cap cuts the end of the list and not its start.
    for (int i = 0; i < 70; ++i) many.push_back(note("note-" + std::to_string(1000 + i)));
    const auto kept = ReadGuestNotes(many);
    ASSERT_EQ(kept.size(), 64u);
    EXPECT_EQ(kept.back().note_id, "note-1063");

    struct Case {
        const char* what;
        nlohmann::json element;
        bool kept;
    };
    // Each bad element starts as a valid note and has one member changed, so a drop has a single
    // cause.
    nlohmann::json no_rev = note("note-0002");
    no_rev.erase("rev");
    nlohmann::json negative_rev = note("note-0003");
    negative_rev["rev"] = -1;
    nlohmann::json no_author = note("note-0004");
    no_author["author_id"] = "";
    nlohmann::json long_text = note("note-0005");
    // One byte over the limit loses the whole note: the text is not cut to fit. The 8000-byte text
    // below is kept.
    long_text["text"] = std::string(8001, 'x');
    nlohmann::json longest_text = note("note-0006");
    longest_text["text"] = std::string(8000, 'x');
    nlohmann::json float_rev = note("note-0007");
    float_rev["rev"] = 1.5;
    const Case cases[] = {
        {"an id of seven characters", note("note-01"), false},
        {"an id with a dot", note("note.0001"), false},
        {"an id of 65 characters", note(std::string(65, 'a')), false},
        {"an id of eight characters", note("note-001"), true},
        {"no rev", no_rev, false},
        {"a negative rev", negative_rev, false},
        {"a rev that is not an integer", float_rev, false},
        {"an empty author id", no_author, false},
        {"a text of 8001 bytes", long_text, false},
        {"a text of 8000 bytes", longest_text, true},
        {"not an object", nlohmann::json(5), false},
    };
    // Each element is read in a list of its own, so neither the cap nor the rule about repeated
    // ids can affect the outcome.
    for (const Case& c : cases)
        EXPECT_EQ(ReadGuestNotes(nlohmann::json::array({c.element})).size(), c.kept ? 1u : 0u) << c.what;

    nlohmann::json second = note("note-0001");
    second["text"] = "second";
    const auto unique = ReadGuestNotes(nlohmann::json::array({note("note-0001"), second}));
    ASSERT_EQ(unique.size(), 1u);
    EXPECT_EQ(unique[0].text, "t") << "the first of two notes with one id is kept";
}

TEST(NoteJsonReadTest, GuestNoteClientTimeIsANonNegativeNumber) {
    // An empty author name, an empty text and rev 0 are all accepted, unlike an empty author id or
    // a negative rev.
    nlohmann::json element{
        {"note_id", "note-0001"}, {"author_id", "ann"}, {"author_name", ""}, {"text", ""}, {"rev", 0}};
    // A bad time costs only the time: the note is kept and its client_ts reads as 0.
    element["client_ts"] = -1;
    EXPECT_EQ(ReadGuestNotes(nlohmann::json::array({element}))[0].client_ts, 0.0);
    element["client_ts"] = 1.5;
    const auto read = ReadGuestNotes(nlohmann::json::array({element}));
    EXPECT_EQ(read[0].client_ts, 1.5);
    EXPECT_EQ(WriteGuestNotes(read)[0]["client_ts"].get<double>(), 1.5);
}
