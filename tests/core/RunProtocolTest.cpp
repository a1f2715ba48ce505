// The run's history in its journal, the CSV dialect's cells read back, and the protocol record's
// row: written and read back, what is refused, and a journal of an older version still read.
#include <gtest/gtest.h>

#include "core/formats/Csv.h"
#include "core/formats/Journal.h"
#include "core/formats/RunProtocol.h"

namespace erudion {
namespace {

// The base record of the journal and protocol tests. Their expected texts, and the fragments that
// the refusal tables look for, are pieces of what this record is written as, so a value changed
// here has to be changed there too.
JournalRecord WithHistory() {
    // The note's three leading spaces survive the journal, which gives back an equal record, but
    // ProtocolOf drops them: the protocol's note is "досрочно" alone.
    JournalRecord record{{"Петров", "8", "27"},
                         {"3", "00:00:20", "   досрочно"},
                         "00:00:25",
                         "2026-12-15T09:20:00Z",
                         std::nullopt};
    record.history.run = "0123456789abcdef";
    record.history.started = "2026-12-15 12:20:00";
    // One entry per stage, twenty in all. An entry left empty is a stage with no time; the journal
    // writes it as "-", the protocol row as an empty cell.
    record.history.passed = std::vector<std::string>(20);
    record.history.passed[0] = "00:00:05";
    record.history.passed[1] = "00:00:20";
    // Stage numbers here count from 1, while passed and wrong are indexed from 0: stage 2 has its
    // time in passed[1] and its wrong count in wrong[1].
    record.history.master = {2};
    record.history.wrong = std::vector<int>(20);
    record.history.wrong[1] = 3;
    record.history.hosts = {"pc1", "pc2"};
    // A clock time and a host joined by "@"; the time without its host is refused.
    record.history.resumed = {"00:00:12@pc2"};
    return record;
}

TEST(RunHistory, GoesThroughTheJournalAndBack) {
    const JournalRecord record = WithHistory();
    const std::string text = FormatJournal(record);
    // Matched with the line ends on both sides, so an entry too many or too few fails: two times,
    // then a dash for every stage without one.
    EXPECT_NE(text.find("\npassed=00:00:05 00:00:20 - - - - - - - - - - - - - - - - - -\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nhosts=pc1/pc2\n"), std::string::npos) << text;
    EXPECT_EQ(ParseJournal(text), record);
}

TEST(RunHistory, AJournalWithoutItReadsAsARunOfWhichNothingMoreIsKnown) {
    JournalRecord record = WithHistory();
    record.history = {};
    const std::string text = FormatJournal(record);
    // An empty history leaves its lines out altogether instead of writing them empty. The "\n"
    // before the key matches it only at the start of a line, not as the tail of a longer key.
    for (const char* key :
         {"run=", "started=", "passed=", "master=", "wrong=", "hosts=", "resumed="})
        EXPECT_EQ(text.find(std::string("\n") + key), std::string::npos) << key;
    EXPECT_EQ(ParseJournal(text), record);
}

// One substitution that spoils a valid text, shared by the journal's table and the protocol row's.
// The name becomes part of the test's name, so it has to be unique in its table and made of
// letters, digits and underscores.
struct Refused {
    const char* name;
    const char* from;
    const char* to;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

// `text` with the case's `from` (which must be in it) made its `to`.
std::string Changed(std::string text, const Refused& change) {
    const size_t at = text.find(change.from);
    // Reports a fragment that has gone out of date with WithHistory. It is EXPECT, since ASSERT
    // cannot be used in a function that returns a value; the check below then keeps replace from
    // throwing at npos.
    EXPECT_NE(at, std::string::npos) << change.name << " in " << text;
    if (at != std::string::npos) text.replace(at, std::string_view(change.from).size(), change.to);
    return text;
}

class RefusedHistory : public ::testing::TestWithParam<Refused> {};

// Each case breaks one rule and leaves the rest as it was. "5s " still leaves twenty entries, so
// only the clock's form is wrong; taking out one dash leaves nineteen; 0 and 21 lie just outside
// stages 1 to 20. The id's line written twice is refused even though both lines agree.
INSTANTIATE_TEST_SUITE_P(Table, RefusedHistory,
                         ::testing::Values(Refused{"NineteenPasses", "00:00:20 -", "00:00:20"},
                                           Refused{"NoClock", "00:00:05 ", "5s "},
                                           Refused{"MasterStageZero", "master=2", "master=0"},
                                           Refused{"MasterStage21", "master=2", "master=21"},
                                           Refused{"WrongNotANumber", "wrong=0 3", "wrong=0 x"},
                                           Refused{"EmptyHost", "hosts=pc1/pc2", "hosts=pc1//pc2"},
                                           Refused{"ResumedWithoutPc", "resumed=00:00:12@pc2",
                                                   "resumed=00:00:12"},
                                           Refused{"TwiceTheId", "run=0123456789abcdef\n",
                                                   "run=0123456789abcdef\nrun=0123456789abcdef\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A history line that is none the quiz writes makes the journal one that cannot be read.
TEST_P(RefusedHistory, MakesTheJournalUnreadable) {
    // The unchanged text is known to parse from the round trip above, so a refusal here comes from
    // the substitution alone.
    const std::string text = Changed(FormatJournal(WithHistory()), GetParam());
    EXPECT_EQ(ParseJournal(text), std::nullopt) << text;
}

TEST(Csv, CellsComeBackAsWritten) {
    // The cells that begin with "=" or "-" are written in quotes with an apostrophe in front, so
    // that a spreadsheet does not take them for formulas, and lose it when read. The last cell has
    // an apostrophe of its own: it is written without quotes and keeps it.
    const std::vector<std::string> cells = {"",   "plain",  "a;b",          "say \"hi\"", "=1+1",
                                            "-5", " edge ", "two\r\nlines", "'=quoted"};
    std::string row;
    for (const std::string& cell : cells) {
        // The first cell is empty, so the row is still empty when "plain" comes. Comparing
        // addresses puts the separator in all the same; by row.empty() alone the first cell would
        // vanish and the row would begin with "plain".
        if (!row.empty() || &cell != &cells.front()) row.push_back(';');
        AppendCsvField(row, cell);
    }
    EXPECT_EQ(
        row,
        ";plain;\"a;b\";\"say \"\"hi\"\"\";\"'=1+1\";\"'-5\";\" edge \";\"two\r\nlines\";'=quoted");
    // Kept in a variable because CsvRows gives views of the text, which has to outlive them.
    const std::string text = row + "\r\nnext\r\n";
    const auto rows = CsvRows(text);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u) << "the line break inside quotes stays in its row";
    EXPECT_EQ(SplitCsvRow((*rows)[0]), cells);
    // Quotes that are never closed, and text after a closing quote, make the row unreadable; no
    // cells are given for the part before.
    EXPECT_EQ(SplitCsvRow("\"open"), std::nullopt);
    EXPECT_EQ(SplitCsvRow("\"closed\"x;y"), std::nullopt);
    EXPECT_EQ(CsvRows("a;\"b\r\n"), std::nullopt);
}

// The absent value means a text that cannot be split, which differs from an empty list: an empty
// text is a readable one with no rows.
struct RowsCase {
    const char* name;
    std::string_view text;
    std::optional<std::vector<std::string_view>> rows;
};
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }
class CsvRowsOf : public ::testing::TestWithParam<RowsCase> {};

using Rows = std::vector<std::string_view>;
// A row ends at "\r\n" or a bare "\n", and a line end that closes the text starts no further row.
// Rows keep their quotes and doubled quotes, which are SplitCsvRow's to undo. A quote left open
// refuses the whole text, even the good row "a" before it.
INSTANTIATE_TEST_SUITE_P(
    Table, CsvRowsOf,
    ::testing::Values(
        RowsCase{"Empty", "", Rows{}}, RowsCase{"PlainRows", "a;b\r\nc\r\n", Rows{"a;b", "c"}},
        RowsCase{"BareLineEnds", "a\nb\n", Rows{"a", "b"}},
        RowsCase{"LastRowWithoutItsEnd", "a\r\nb;c", Rows{"a", "b;c"}},
        RowsCase{"EmptyRows", "\r\n\r\na\r\n", Rows{"", "", "a"}},
        RowsCase{"QuotedLineBreak", "a;\"x\r\ny\"\r\nb\r\n", Rows{"a;\"x\r\ny\"", "b"}},
        RowsCase{"QuoteInALaterRow", "a\r\nb;\"c\"\"d\"\r\ne\r\n", Rows{"a", "b;\"c\"\"d\"", "e"}},
        RowsCase{"QuotedLastRowWithoutItsEnd", "a\r\n\"b\nc\"", Rows{"a", "\"b\nc\""}},
        RowsCase{"QuoteLeftOpen", "a\r\n\"b\r\nc\r\n", std::nullopt},
        RowsCase{"QuoteLeftOpenInTheLastRow", "a\r\nb;\"c", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(CsvRowsOf, SplitsAtTheLineEndsOutsideQuotes) {
    EXPECT_EQ(CsvRows(GetParam().text), GetParam().rows);
}

TEST(RunProtocol, ARecordGoesThroughItsRowAndBack) {
    // The third argument is an id to fall back on. This history has its own, so "unused" must not
    // turn up in the record.
    const ProtocolRecord record = ProtocolOf(WithHistory(), "2026-12-15 12:40:00", "unused");
    EXPECT_EQ(record.run, "0123456789abcdef");
    EXPECT_EQ(record.note, "досрочно");
    const std::string row = FormatProtocolRecord(record);
    // The twenty passes take a cell each, empty where there is no time, while the master stages
    // share one cell and the wrong counts another, separated by spaces. The order of the cells is
    // part of the format.
    EXPECT_EQ(row,
              "0123456789abcdef;pc1/pc2;Петров;8;27;;2026-12-15 12:20:00;2026-12-15 12:40:00;3;"
              "00:00:20;досрочно;00:00:05;00:00:20;;;;;;;;;;;;;;;;;;;2;0 3 0 0 0 0 0 0 0 0 0 0 0 0 "
              "0 0 0 0 0 0;0;0;00:00:12@pc2;0");
    EXPECT_EQ(ParseProtocolRecord(row), record);
    // The heading does not read as a record, so a reader going through the rows can tell it from a
    // run.
    EXPECT_EQ(ParseProtocolRecord(ProtocolHeading()), std::nullopt);
    EXPECT_EQ(ParseProtocolRecord(row + ";1"), std::nullopt) << "a field too many";
    EXPECT_TRUE(ProtocolHoldsRun("heading\r\n" + row + "\r\n", "0123456789abcdef"));
    EXPECT_FALSE(ProtocolHoldsRun("heading\r\nx" + row + "\r\n", "0123456789abcdef"));
    EXPECT_FALSE(ProtocolHoldsRun("heading\r\n" + row + "\r\n", "0123456789abcde"));
}

// A run is found by its id at the start of a row only: the first row, a last row with no row
// end, never inside a row or as the start of a longer id.
TEST(RunProtocol, ARunIsFoundByTheIdThatStartsARow) {
    struct Case {
        const char* name;
        std::string text;
        bool holds;
    };
    const std::string id = "00ab";
    // In "a later row" the id first occurs after a ";" and only then at the start of a row, so the
    // search has to go on past the first hit. The id counts only with the separator after it,
    // which is why a text that ends right behind the id does not hold the run.
    const std::vector<Case> cases = {
        {"the first row", "00ab;pc1;x\r\n", true},
        {"a later row", "run;pc\r\n1;00ab;\r\n00ab;pc1\r\n", true},
        {"the last row without its end", "run;pc\r\n00ab;pc1", true},
        {"inside a row", "run;pc\r\n1;00ab;pc1\r\n", false},
        {"a longer id", "run;pc\r\n00abc;pc1\r\n", false},
        {"a shorter id", "run;pc\r\n00a;pc1\r\n", false},
        {"the id with no cell after it", "run;pc\r\n00ab", false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ProtocolHoldsRun(c.text, id), c.holds) << c.name;
    // This row starts with the separator, so an empty id would otherwise match it.
    EXPECT_FALSE(ProtocolHoldsRun(";pc1\r\n", "")) << "an empty id is never found";
}

// Read in place, a row gives the texts and numbers of the record read whole; a row with quotes
// has its texts in the unquoted copy.
TEST(RunProtocol, ARowReadInPlaceHoldsTheRecordsFields) {
    ProtocolRecord record = ProtocolOf(WithHistory(), "2026-12-15 12:40:00", "unused");
    // The "=" calls for the apostrophe and the ";" for quotes, so this row cannot be read in place
    // and needs the unquoted copy.
    record.who.Names = "=Петров; Орлова";
    record.master = {2, 1};
    const std::string text = FormatProtocolRecord(record);
    std::string unquoted;
    const std::optional<ProtocolRow> row = ReadProtocolRow(text, unquoted);
    ASSERT_TRUE(row);
    EXPECT_FALSE(unquoted.empty());
    EXPECT_EQ(row->names, "=Петров; Орлова");
    // The name is a view into the copy, so the string has to outlive the row and stay unchanged
    // while the row is in use. The second read below refills it, after the last use of this row.
    EXPECT_TRUE(row->names.data() >= unquoted.data() &&
                row->names.data() < unquoted.data() + unquoted.size());
    EXPECT_EQ(row->hosts, "pc1/pc2");
    EXPECT_EQ(row->klass, "8");
    EXPECT_EQ(row->school, "27");
    EXPECT_EQ(row->stage, "3");
    EXPECT_EQ(row->time, "00:00:20");
    EXPECT_EQ(row->passed[1], "00:00:20");
    EXPECT_EQ(row->passedSeconds[0], 5);
    EXPECT_EQ(row->passedSeconds[1], 20);
    // A stage without a time gives -1, which no clock time can be; "00:00:20" above gives 20.
    EXPECT_EQ(row->passedSeconds[2], -1);
    std::vector<int> master;
    // The stages come one at a time in the order they were written, which need not be ascending.
    ForEachMasterStage(*row, [&](int stage) { master.push_back(stage); });
    EXPECT_EQ(master, (std::vector<int>{2, 1}));
    EXPECT_EQ(row->wrong, record.wrong);
    EXPECT_EQ(row->resumed, "00:00:12@pc2");
    EXPECT_EQ(ParseProtocolRecord(text), record);

    record.who.Names = "Петров";
    const std::string plain = FormatProtocolRecord(record);
    // The copy still holds the quoted row's text here, so the read has to empty it as well as
    // leave it unused.
    ASSERT_TRUE(ReadProtocolRow(plain, unquoted));
    EXPECT_TRUE(unquoted.empty()) << "a row without quotes is read where it is";
}

class RefusedProtocolRow : public ::testing::TestWithParam<Refused> {};

// The fragments carry their separators so that they hit the cell meant: ";2;0 3 0" is the master
// cell and the start of the wrong counts. Without the start time and its ";" each later cell moves
// one place to the left. The surplus cell is quoted here, so that the unquoting path counts cells
// too.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedProtocolRow,
    ::testing::Values(Refused{"MasterStageZero", ";2;0 3 0", ";0;0 3 0"},
                      Refused{"MasterStage21", ";2;0 3 0", ";21;0 3 0"},
                      Refused{"MasterNotANumber", ";2;0 3 0", ";2x;0 3 0"},
                      Refused{"MasterDoubleSpace", ";2;0 3 0", ";1  2;0 3 0"},
                      Refused{"NineteenWrongCounts", ";2;0 3 0 ", ";2;3 0 "},
                      Refused{"TwentyOneWrongCounts", ";2;0 3 0 ", ";2;0 0 3 0 "},
                      Refused{"WrongNotANumber", ";2;0 3 0", ";2;0 x 0"},
                      Refused{"AwayNotANumber", " 0;0;0;00:00:12", " 0;x;0;00:00:12"},
                      Refused{"ExtraNotANumber", "@pc2;0", "@pc2;-1"},
                      Refused{"AFieldTooFew", "2026-12-15 12:20:00;", ""},
                      Refused{"AFieldTooManyQuoted", "@pc2;0", "@pc2;0;\"x\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RefusedProtocolRow, IsNoRecord) {
    const std::string text =
        Changed(FormatProtocolRecord(ProtocolOf(WithHistory(), "2026-12-15 12:40:00", "unused")),
                GetParam());
    std::string unquoted;
    // Both ways of reading have to refuse the same rows.
    EXPECT_EQ(ReadProtocolRow(text, unquoted).has_value(), false) << text;
    EXPECT_EQ(ParseProtocolRecord(text), std::nullopt) << text;
}

// The journal's times away become the record's count and total, its extra minutes its own.
TEST(RunProtocol, TheTimesAwayAndTheExtraMinutesComeFromTheJournal) {
    JournalRecord journal = WithHistory();
    // Only the second numbers are summed: 5 + 80 + 1 = 86 seconds over three times away.
    journal.away = {{12, 5}, {300, 80}, {900, 1}};
    journal.extraMinutes = 30;
    const ProtocolRecord record = ProtocolOf(journal, "2026-12-15 12:40:00", "unused");
    EXPECT_EQ(record.away, 3);
    EXPECT_EQ(record.awaySeconds, 86);
    EXPECT_EQ(record.extraMinutes, 30);
    const std::string row = FormatProtocolRecord(record);
    EXPECT_NE(row.find(";3;86;00:00:12@pc2;30"), std::string::npos) << row;
    EXPECT_EQ(ParseProtocolRecord(row), record);
}

TEST(RunProtocol, AnOlderJournalGivesTheIdOfItsNameAndItsHost) {
    JournalRecord record = WithHistory();
    record.history = {};
    record.host = "pc7";
    // With no history the id comes from the third argument and the only host from the journal's
    // own host field; all twenty passes stay empty.
    const ProtocolRecord protocol = ProtocolOf(record, "2026-12-15 12:40:00", "00000000000000ab");
    EXPECT_EQ(protocol.run, "00000000000000ab");
    EXPECT_EQ(protocol.hosts, std::vector<std::string>{"pc7"});
    EXPECT_EQ(protocol.passed, (std::array<std::string, 20>{}));
}

}  // namespace
}  // namespace erudion
