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

// The reading on from an offset is told the identity and size of the very file it reads, and
// reads from where its caller says.
TEST(ReadFileInPiecesFrom, TellsWhichFileItOpenedAndReadsOnFromTheOffsetAnswered) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "first\r\nsecond\r\n");
    std::string piece(4, '\0');
    std::vector<OpenedFile> seen;
    std::string read;
    ASSERT_EQ(ReadFileInPiecesFrom(
                  "res_27.txt",
                  [&](const OpenedFile& opened) {
                      seen.push_back(opened);
                      return std::uint64_t{7};
                  },
                  piece, [&](std::string_view bytes) { read += bytes; }),
              0);
    EXPECT_EQ(read, "second\r\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Size, 15u);
    EXPECT_EQ(std::optional<FileIdentity>(seen[0].Identity), IdentityOf("res_27.txt"));

    // Another file under the name has another identity.
    WriteBytes("new.txt", "other\r\n");
    ASSERT_EQ(RenameReplacing("new.txt", "res_27.txt"), 0);
    read.clear();
    ASSERT_EQ(ReadFileInPiecesFrom(
                  "res_27.txt",
                  [&](const OpenedFile& opened) {
                      seen.push_back(opened);
                      return std::uint64_t{0};
                  },
                  piece, [&](std::string_view bytes) { read += bytes; }),
              0);
    EXPECT_EQ(read, "other\r\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].Identity, seen[0].Identity);
    EXPECT_EQ(seen[1].Size, 7u);

    std::filesystem::create_directory("res_28.txt");
    for (const char* name : {"res_29.txt", "res_28.txt"}) {
        EXPECT_EQ(ReadFileInPiecesFrom(
                      name, [](const OpenedFile&) { return std::uint64_t{0}; }, piece,
                      [](std::string_view) {}),
                  std::string_view(name) == "res_29.txt" ? kFileNotFound : kAccessDenied)
            << name;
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
