// The file calls of sys/Files.h that every program shares, the same on every system: the read of
// a whole file a piece at a time (the standings tool's results files) and the rename over an
// existing name (the board's page).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "sys/FileIdentity.h"
#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// The pieces, in the order they came.
int ReadPieces(const std::string& path, std::size_t pieceBytes, std::vector<std::string>* pieces) {
    std::string piece(pieceBytes, '\0');
    return ReadFileInPieces(path, piece,
                            [&](std::string_view bytes) { pieces->emplace_back(bytes); });
}

TEST(ReadFileInPieces, HandsOverTheWholeFileOnePieceAtATime) {
    ScratchDir dir;
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    WriteBytes("res_27.txt", bytes);
    std::vector<std::string> pieces;
    ASSERT_EQ(ReadPieces("res_27.txt", 4096, &pieces), 0);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 4096u);
        joined += piece;
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_GE(pieces.size(), bytes.size() / 4096);
}

TEST(ReadFileInPieces, AnEmptyFileHandsOverNothing) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "");
    std::vector<std::string> pieces;
    EXPECT_EQ(ReadPieces("res_27.txt", 16, &pieces), 0);
    EXPECT_TRUE(pieces.empty());
}

TEST(ReadFileInPieces, RefusesWhatIsNoFileOfOurs) {
    ScratchDir dir;
    std::filesystem::create_directory("res_28.txt");
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : {Case{"res_27.txt", kFileNotFound}, Case{"res_28.txt", kAccessDenied}}) {
        std::vector<std::string> pieces;
        EXPECT_EQ(ReadPieces(c.name, 16, &pieces), c.code) << c.name;
        EXPECT_TRUE(pieces.empty()) << c.name;
    }
}

// What a reading on from `offset` of `path` was told of the file, and the bytes it read.
struct ReadFrom {
    int Code = -1;
    std::optional<OpenedFile> Opened;
    std::string Bytes;
};

ReadFrom ReadOnFrom(const std::string& path, std::uint64_t offset) {
    ReadFrom result;
    std::string piece(4, '\0');
    result.Code = ReadFileInPiecesFrom(
        path,
        [&](const OpenedFile& opened) {
            result.Opened = opened;
            return offset;
        },
        piece, [&](std::string_view bytes) { result.Bytes += bytes; });
    return result;
}

// The reading on from an offset is told the identity and size of the very file it reads, and
// reads from where its caller says.
TEST(ReadFileInPiecesFrom, TellsWhichFileItOpenedAndReadsOnFromTheOffsetAnswered) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "first\r\nsecond\r\n");
    const ReadFrom first = ReadOnFrom("res_27.txt", 7);
    ASSERT_EQ(first.Code, 0);
    EXPECT_EQ(first.Bytes, "second\r\n");
    ASSERT_TRUE(first.Opened);
    EXPECT_EQ(first.Opened->Size, 15u);
    EXPECT_EQ(std::optional<FileIdentity>(first.Opened->Identity), IdentityOf("res_27.txt"));

    // Another file under the name has another identity.
    WriteBytes("new.txt", "other\r\n");
    ASSERT_EQ(RenameReplacing("new.txt", "res_27.txt"), 0);
    const ReadFrom second = ReadOnFrom("res_27.txt", 0);
    ASSERT_EQ(second.Code, 0);
    EXPECT_EQ(second.Bytes, "other\r\n");
    ASSERT_TRUE(second.Opened);
    EXPECT_NE(second.Opened->Identity, first.Opened->Identity);
    EXPECT_EQ(second.Opened->Size, 7u);

    // Nothing, or no file of ours: the open's code, and the caller is never asked.
    std::filesystem::create_directory("res_28.txt");
    for (const auto& [name, code] :
         {std::pair{"res_29.txt", kFileNotFound}, std::pair{"res_28.txt", kAccessDenied}}) {
        const ReadFrom refused = ReadOnFrom(name, 0);
        EXPECT_EQ(refused.Code, code) << name;
        EXPECT_FALSE(refused.Opened) << name;
    }
}

// A small file's reading tells when the file it read was last written, as FileModifiedTime does.
TEST(ReadSmallFile, TellsTheTimeOfTheFileItRead) {
    ScratchDir dir;
    WriteBytes(".erudion-pc1-7.run", "journal");
    std::int64_t seconds = 0, statSeconds = 0;
    std::int32_t nanoseconds = -1, statNanoseconds = -1;
    std::string bytes;
    ASSERT_EQ(ReadSmallFile(".erudion-pc1-7.run", 100, &bytes, &seconds, &nanoseconds), 0);
    ASSERT_EQ(FileModifiedTime(".erudion-pc1-7.run", &statSeconds, &statNanoseconds), 0);
    EXPECT_EQ(bytes, "journal");
    EXPECT_EQ(seconds, statSeconds);
    EXPECT_EQ(nanoseconds, statNanoseconds);
}

TEST(RenameReplacing, PutsTheNewFileInTheOldOnesPlace) {
    ScratchDir dir;
    WriteBytes("board.html", "old page");
    WriteBytes("board.html.tmp", "new page");
    ASSERT_EQ(RenameReplacing("board.html.tmp", "board.html"), 0);
    EXPECT_EQ(ReadBytes("board.html"), "new page");
    EXPECT_FALSE(FileExists("board.html.tmp"));
    // And to a name that is free.
    WriteBytes("board.html.tmp", "newer page");
    ASSERT_EQ(RenameReplacing("board.html.tmp", "other.html"), 0);
    EXPECT_EQ(ReadBytes("other.html"), "newer page");
}

TEST(RenameReplacing, AFileThatIsNotThereIsNotFound) {
    ScratchDir dir;
    WriteBytes("board.html", "old page");
    EXPECT_EQ(RenameReplacing("board.html.tmp", "board.html"), kFileNotFound);
    EXPECT_EQ(ReadBytes("board.html"), "old page");
}

TEST(FileModifiedTime, AFileThatIsNotThereIsNotFound) {
    ScratchDir dir;
    std::int64_t seconds = -1;
    std::int32_t nanoseconds = -1;
    EXPECT_EQ(FileModifiedTime("board.html", &seconds, &nanoseconds), kFileNotFound);
}

}  // namespace
}  // namespace erudion
