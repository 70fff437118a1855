#include "automation/ipc_intake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mapped_pages.h"

namespace {

void Receive(IpcIntake& intake, const std::string& bytes) {
    std::size_t room = 0;
    char* space = intake.Space(bytes.size(), room);
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(room, bytes.size());
    std::memcpy(space, bytes.data(), bytes.size());
    intake.Commit(bytes.size());
}

// A long line comes in read by read without being moved or regrown, and the
// pages it took go back once it is dropped: the intake holds what it holds.
TEST(IpcIntake, HoldsThePagesOfWhatWaitsAndGivesALongLinesPagesBack) {
    IpcIntake intake(8 * 1024 * 1024);
    EXPECT_EQ(intake.HeldBytes(), 0u);
    for (int read = 0; read < 64; ++read) Receive(intake, std::string(64 * 1024, 'x'));
    Receive(intake, "}\n{\"cmd\":");
    EXPECT_EQ(intake.Size(), 4u * 1024 * 1024 + 9);
    EXPECT_GE(intake.HeldBytes(), intake.Size());
    EXPECT_LE(intake.HeldBytes(), WholePagesOf(intake.Size()));

    intake.Drop(4u * 1024 * 1024 + 2);
    EXPECT_EQ(intake.Bytes(), "{\"cmd\":");
    EXPECT_LE(intake.HeldBytes(), 256u * 1024) << "the long line's pages were kept";
    Receive(intake, "\"pause\"}");
    EXPECT_EQ(intake.Bytes(), "{\"cmd\":\"pause\"}");

    // A line that is still coming keeps its pages; once nothing waits none is held.
    const std::size_t held = intake.HeldBytes();
    Receive(intake, "\n{\"cmd\":");
    intake.Drop(16);
    EXPECT_EQ(intake.Bytes(), "{\"cmd\":");
    EXPECT_EQ(intake.HeldBytes(), held);
    intake.Drop(intake.Size());
    EXPECT_EQ(intake.HeldBytes(), 0u);
    Receive(intake, "{\"cmd\":\"pause\"}\n");
    EXPECT_EQ(intake.Bytes(), "{\"cmd\":\"pause\"}\n") << "pages given back read as fresh ones";
    intake.Free();
    EXPECT_EQ(intake.HeldBytes(), 0u);
    EXPECT_EQ(intake.Size(), 0u);
}

// The room offered never passes the capacity, so a line cannot outgrow it.
TEST(IpcIntake, OffersNoRoomPastItsCapacity) {
    IpcIntake intake(100 * 1024);
    std::size_t room = 0;
    ASSERT_NE(intake.Space(64 * 1024, room), nullptr);
    EXPECT_EQ(room, 64u * 1024);
    intake.Commit(room);
    ASSERT_NE(intake.Space(64 * 1024, room), nullptr);
    EXPECT_EQ(room, 36u * 1024);
}

// Long texts live on pages of their own, short ones in the heap or the string.
TEST(MappedText, CountsWholePagesForLongTextsAndTheStringForShortOnes) {
    const MappedText inline_text("pause");
    EXPECT_EQ(StorageBytesOf(inline_text), sizeof(MappedText));
    const MappedText heap_text(1000, 'h');
    EXPECT_EQ(StorageBytesOf(heap_text), sizeof(MappedText) + 1001);
    const MappedText mapped(kMappedBlockBytes + 10, 'm');
    EXPECT_EQ(StorageBytesOf(mapped), sizeof(MappedText) + WholePagesOf(kMappedBlockBytes + 11));
    EXPECT_EQ(WholePagesOf(kMappedBlockBytes + 11) % 4096, 0u);
    MappedText copy = mapped;
    EXPECT_EQ(copy, mapped);
}

}  // namespace
