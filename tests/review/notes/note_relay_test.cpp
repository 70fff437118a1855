// Note pictures through session messages and the relay: references read and
// written, and a referenced picture fetched from a real local relay over
// HTTPS into the profile's store, never past the size the message announced.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "net/httplib_transport.h"
#include "review/note_attachment_store.h"
#include "review/notes/note_relay.h"
#include "tests/fakes/fake_relay.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// The shape of a relay id: the prefix and 32 lower-case hex digits.
const std::string kId = "att-" + std::string(32, 'a');

// Header fields alone, with no pixel data: 24 bytes of signature and header and 30 of filler, 54
// in all. That is enough for checks of type, size and dimensions.
std::string PngBytes(uint32_t width, uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
    return bytes + std::string(30, 'p');
}

TEST(NoteRelayMessages, ReadReferencesAndRefuseTheFirstBadOne) {
    // There is no sha256 here. The digest is optional in a message and is read as an empty string.
    const json good = {{"id", kId},  {"content_type", "image/png"}, {"bytes", 10}, {"name", "ref.png"}, {"width", 4},
                       {"height", 3}};
    std::vector<NoteImage> images;
    std::string error;
    ASSERT_TRUE(ReadMessageAttachments(json{{"attachments", {good}}}, images, &error));
    EXPECT_EQ(images.at(0), (NoteImage{kId, "ref.png", "image/png", "", 10, 4, 3}));
    // The patch replaces or adds fields in a copy of the good entry, so one thing at a time is
    // wrong and the error must name it.
    struct Case {
        json patch;
        const char* error;
    };
    for (const Case& c : {Case{{{"id", "att-ABC"}}, "attachments: id"},
                          Case{{{"content_type", "image/x-exr"}}, "attachments: content_type"},
                          Case{{{"bytes", 16 * 1024 * 1024 + 1}}, "attachments: bytes"},
                          Case{{{"sha256", std::string(64, 'A')}}, "attachments: sha256"},
                          Case{{{"width", 8193}}, "attachments: width, height"}}) {
        json entry = good;
        entry.merge_patch(c.patch);
        // The good entry stands first, yet the list must end up empty: one bad entry refuses the
        // whole message. On the first case images still holds the picture read above, so it has to
        // be cleared as well.
        EXPECT_FALSE(ReadMessageAttachments(json{{"attachments", {good, entry}}}, images, &error)) << c.patch.dump();
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(images.empty());
    }
    // Both entries are valid by themselves; the repeated id is the fault.
    EXPECT_FALSE(ReadMessageAttachments(json{{"attachments", {good, good}}}, images, &error));
    EXPECT_EQ(error, "attachments: the same id twice");
}

TEST(NoteRelayMessages, UploadAnswersAndFetchedBytesAreChecked) {
    NoteAttachment picture{std::string(64, 'b'), "ref.png", "image/png", 10, 4, 3};
    const std::string created = json{{"attachment_id", kId}, {"content_type", "image/png"},
                                     {"bytes", 10},          {"sha256", std::string(64, 'b')},
                                     {"width", 4},           {"height", 3}}
                                    .dump();
    EXPECT_EQ(ReadNoteImageUploadReply(201, created, picture).id, kId);
    // The reply still says 10 bytes, so it no longer describes the picture that was sent, and its
    // id is not taken.
    picture.bytes = 11;
    EXPECT_EQ(ReadNoteImageUploadReply(201, created, picture).error, "unexpected");
    // A short error word in a JSON body is passed on; a body that isn't JSON, as in the next line,
    // gives way to the status code.
    EXPECT_EQ(ReadNoteImageUploadReply(413, R"({"error":"too_large"})", picture).error, "too_large");
    EXPECT_EQ(ReadNoteImageUploadReply(500, std::string(70, 'x'), picture).error, "http_500");
    // Status 0 means that no HTTP answer came at all.
    EXPECT_EQ(ReadNoteImageUploadReply(0, "", picture).error, "network");

    const std::string png = PngBytes(4, 3);
    NoteImage reference{kId, "ref.png", "image/png", "", static_cast<int64_t>(png.size()), 4, 3};
    // The part after the semicolon is a parameter and doesn't count when the types are compared.
    EXPECT_EQ(CheckNoteImageDownload(200, png, "image/png; charset=binary", reference), "");
    // The body is a good picture here, so the status alone decides.
    EXPECT_EQ(CheckNoteImageDownload(404, png, "", reference), "http_404");
    EXPECT_EQ(CheckNoteImageDownload(200, png + "x", "", reference), "size");
    EXPECT_EQ(CheckNoteImageDownload(200, png, "image/jpeg", reference), "type");
    // The PNG header says 4, so the reference is now the one that disagrees.
    reference.width = 5;
    EXPECT_EQ(CheckNoteImageDownload(200, png, "", reference), "dimensions");
    EXPECT_EQ(CheckNoteImageDownload(200, png, "image/jpeg", reference), "dimensions")
        << "a picture wrong in itself is named for that before its header";
}

class NoteRelayFetch : public ::testing::Test {
protected:
    void SetUp() override {
        relay_ = std::make_unique<testsupport::FakeRelay>(dir_ / "relay", "s-42", "secret-token");
        // A fatal failure in SetUp keeps googletest from running the test body, so the address and
        // certificate below are read from a running relay.
        ASSERT_TRUE(relay_->Running());
        HttpTransportConfig config;
        config.base_url = relay_->BaseUrl();
        // The transport is given the relay's own CA, which lets it verify the local HTTPS
        // connection.
        config.ca_cert_file = relay_->CaFile();
        std::string error;
        transport_ = MakeHttplibTransport(config, &error);
        ASSERT_TRUE(transport_) << error;
        store_.folder_hook = [this] { return (dir_ / "store").string(); };
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::FakeRelay> relay_;
    // Declared after relay_, so it is destroyed first and closes before the relay it talks to goes
    // away.
    std::unique_ptr<ITransport> transport_;
    NoteAttachmentStore store_;
};

TEST_F(NoteRelayFetch, APictureComesIntoTheStoreAndARelayThatSendsMoreIsCutOff) {
    const std::string png = PngBytes(4, 3);
    relay_->Serve(kId, {png, "image/png", 0});
    NoteImage reference{kId, "ref.png", "image/png", "", static_cast<int64_t>(png.size()), 4, 3};
    NoteAttachment stored;
    // The reference carries no digest, so the one in stored comes from the fetched bytes. The read
    // below works by that digest.
    ASSERT_EQ(FetchNoteImage(*transport_, "s-42", "secret-token", reference, store_, stored), "");
    std::string bytes;
    EXPECT_TRUE(store_.ReadPicture(stored, bytes));
    EXPECT_EQ(bytes, png);

    const std::string other = "att-" + std::string(32, 'c');
    // The reference still announces the size of the small picture while the relay now has 4 MiB
    // more to send, so the download must stop on size.
    relay_->Serve(other, {png, "image/png", 4 * 1024 * 1024});
    reference.attachment_id = other;
    EXPECT_EQ(FetchNoteImage(*transport_, "s-42", "secret-token", reference, store_, stored), "size");
    // Back to the well-behaved id, so the size is right and the announced digest is what fails.
    reference.sha256 = std::string(64, 'd');
    reference.attachment_id = kId;
    EXPECT_EQ(FetchNoteImage(*transport_, "s-42", "secret-token", reference, store_, stored), "sha256");
    EXPECT_EQ(FetchNoteImage(*transport_, "s-42", "wrong", reference, store_, stored), "http_401");
    // With "../" in it the session id could point the request at another path, so it is refused
    // before a request is made.
    EXPECT_EQ(FetchNoteImage(*transport_, "../s-42", "secret-token", reference, store_, stored), "session");
    // Four fetches reached the relay: the good one, the oversized one, the wrong digest and the
    // wrong token.
    EXPECT_EQ(relay_->Paths().size(), 4u) << "the unsafe session id never reached the relay";
}

// A guest note's pictures are known by their relay ids from message to
// message: a picture seen before keeps what its download gave it, a new id
// makes a new picture, an id no longer named is dropped.
TEST(NoteRelayMessages, GuestPicturesAreKeptByTheirRelayIds) {
    // Makes a reference whose id and name differ by one digit; the other fields are alike, so
    // pictures can be matched by id alone.
    const auto image = [](char digit) {
        NoteImage reference;
        reference.attachment_id = "att-" + std::string(32, digit);
        reference.name = std::string("frame") + digit + ".png";
        reference.content_type = "image/png";
        reference.bytes = 100;
        reference.width = 8;
        reference.height = 6;
        return reference;
    };
    // The second argument holds the pictures known so far; empty means that both are new.
    std::vector<NoteAttachment> pictures = GuestAttachmentsFromMessage({image('1'), image('2')}, {});
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].relay_id, image('1').attachment_id);
    EXPECT_TRUE(pictures[0].local_path.empty()) << "a relay id is no place on this computer";
    EXPECT_TRUE(pictures[0].sha256.empty()) << "not downloaded yet";
    pictures[1].sha256 = std::string(64, 'b');  // its download ended

    // Picture 2 moves from place 1 to place 0, so matching by position would hand its digest to
    // the wrong picture. Picture 1 is no longer named and drops out.
    const std::vector<NoteAttachment> next = GuestAttachmentsFromMessage({image('2'), image('3')}, pictures);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0], pictures[1]) << "kept as it was, digest included";
    EXPECT_EQ(next[1].relay_id, image('3').attachment_id);
}

}  // namespace

TEST(NoteRelayMessages, FetchedPicturesReachTheNotesThatNameThem) {
    const std::string sha(64, 'a');
    const auto picture = [](const std::string& digest, const std::string& local = "") {
        NoteAttachment attachment;
        attachment.sha256 = digest;
        attachment.local_path = local;
        return attachment;
    };
    std::vector<GuestNote> notes(2);
    notes[0].note_id = "note-0001";
    // The third digest differs from the first two in the case of its last letter alone.
    notes[0].attachments = {picture(sha), picture(sha), picture(std::string(63, 'a') + "A")};
    notes[1].note_id = "note-0002";
    notes[1].attachments = {picture(sha, "/kept.png")};
    // A key is made of the note id, the digest and n, which counts earlier pictures with the same
    // digest in that note. The third picture has n = 0 although its index is 2. Its key is present
    // here, so an empty path means that it was refused and not that it was missing.
    const std::map<std::string, std::string> downloaded = {
        {FetchedPictureKey("note-0001", sha, 0), "/first.png"},
        {FetchedPictureKey("note-0001", sha, 1), "/second.png"},
        {FetchedPictureKey("note-0001", std::string(63, 'a') + "A", 0), "/never.png"},
        {FetchedPictureKey("note-0002", sha, 0), "/other.png"}};
    bool changed = false;
    FillGuestNoteImagePaths(notes, downloaded, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes[0].attachments[0].local_path, "/first.png");
    EXPECT_EQ(notes[0].attachments[1].local_path, "/second.png") << "the same picture twice: n = 0 and n = 1";
    EXPECT_EQ(notes[0].attachments[2].local_path, "") << "an upper-case digest never takes a file";
    EXPECT_EQ(notes[1].attachments[0].local_path, "/kept.png") << "a picture with a file keeps it";
    // The function sets the flag when it fills something in and leaves it alone otherwise, so it
    // has to be cleared by hand before the second run.
    changed = false;
    FillGuestNoteImagePaths(notes, downloaded, changed);
    // The third picture still has no path, but being refused again is not a change.
    EXPECT_FALSE(changed);
}

TEST(NoteRelayMessages, RememberedGuestPictureIdsComeBackToRowsReadAgain) {
    const std::string sha(64, 'c');
    const auto id = [](char c) { return "att-" + std::string(32, c); };
    const auto picture = [&](const std::string& relay_id) {
        NoteAttachment attachment;
        attachment.sha256 = sha;
        attachment.relay_id = relay_id;
        return attachment;
    };
    std::vector<GuestNote> notes(1);
    notes[0].note_id = "note-0001";
    // All three share a digest, so their keys differ in n alone: 0, 1 and 2.
    notes[0].attachments = {picture(id('1')), picture(id('2')), picture("not-an-id")};
    // Key 0 starts with an older id, to show that remembering overwrites it.
    std::map<std::string, std::string> ids = {{FetchedPictureKey("note-0001", sha, 0), id('0')}};
    RememberGuestImageIds(notes, ids);
    EXPECT_EQ(ids, (std::map<std::string, std::string>{{FetchedPictureKey("note-0001", sha, 0), id('1')},
                                                       {FetchedPictureKey("note-0001", sha, 1), id('2')}}))
        << "a known key takes the newer id; a field that holds no id is not remembered";

    // The row read again from its file: the ids are gone, one picture kept its own.
    std::vector<GuestNote> read_again = notes;
    // The middle picture already has an id, yet it still counts towards n. Were it skipped, the
    // third picture would take key 1 and be given the id of the second.
    read_again[0].attachments = {picture(""), picture(id('9')), picture("")};
    bool changed = false;
    RestoreGuestImageIds(read_again, ids, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(read_again[0].attachments[0].relay_id, id('1'));
    // Key 1 remembers id 2, which must not replace the id that is already there.
    EXPECT_EQ(read_again[0].attachments[1].relay_id, id('9')) << "an id in place stays";
    EXPECT_EQ(read_again[0].attachments[2].relay_id, "") << "nothing remembered for the third";

    std::map<std::string, std::string> full;
    // The filler keys match none of the pictures, so both valid ids would need a new key and
    // neither may be added.
    for (std::size_t k = 0; k < kMostGuestPictureIds; ++k) full.emplace("key-" + std::to_string(k), id('5'));
    RememberGuestImageIds(notes, full);
    EXPECT_EQ(full.size(), kMostGuestPictureIds) << "no new key once 4096 are kept";
}
