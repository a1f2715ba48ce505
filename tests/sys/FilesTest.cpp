// The file calls of sys/Files.h that every program shares, the same on every system: the read of
// a whole file a piece at a time (the standings tool's results files) and the rename over an
// existing name (the board's page).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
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
