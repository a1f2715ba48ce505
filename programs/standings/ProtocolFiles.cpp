#include "programs/standings/ProtocolFiles.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/formats/Csv.h"
#include "store/ResultsFile.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Paths.h"

namespace erudion::standings {

std::filesystem::path ProtocolBeside(const std::filesystem::path& results) {
    const auto name = results.filename().native();
    std::filesystem::path protocol = results.parent_path() / "protocol_";
    protocol += name.substr(kResultsFilePrefix.size(),
                            name.size() - kResultsFilePrefix.size() - kResultsFileExtension.size());
    protocol += kProtocolFileExtension;
    return protocol;
}

ProtocolRead ReadProtocolBeside(const std::filesystem::path& results) {
    ProtocolRead read;
    const std::filesystem::path protocol = ProtocolBeside(results);
    std::string bytes;
    const int failure = ReadSmallFile(Utf8Of(protocol), kMaxProtocolBytes, &bytes);
    if (failure == kFileNotFound) return read;
    if (failure != 0) {
        read.Problem = Utf8Of(protocol) + ": " + IoErrorText(failure);
        return read;
    }
    read.Text = std::make_unique<const std::string>(Cp1251ToUtf8(bytes));
    bytes = std::string();
    const std::optional<std::vector<std::string_view>> rows = CsvRows(*read.Text);
    if (!rows) {
        read.Unread = 1;  // the rows cannot be told apart at all
        return read;
    }
    read.Records.reserve(rows->size());
    // The heading row starts so in every version (an older one has fewer fields).
    constexpr std::string_view kHeadingStart = "run;";
    for (std::string_view row : *rows) {
        // A row with quotes has its fields kept here, where they stay.
        std::string& unquoted = read.Unquoted.emplace_back();
        const std::optional<ProtocolRow> record = ReadProtocolRow(row, unquoted);
        if (unquoted.empty()) read.Unquoted.pop_back();
        if (record)
            read.Records.push_back(*record);
        else if (!row.empty() && !row.starts_with(kHeadingStart))
            ++read.Unread;
    }
    return read;
}

std::vector<const ProtocolRow*> PairWithRecords(const std::vector<const ResultEntry*>& lines,
                                                const std::vector<ProtocolRow>& records) {
    // By the texts a line and its record share: views into the records, and into the line's
    // texts while it is looked up.
    using Key = std::array<std::string_view, 5>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            size_t hash = 0;
            for (std::string_view part : key)
                hash = hash * 1000003 ^ std::hash<std::string_view>()(part);
            return hash;
        }
    };
    // Each key's first record not taken and its last one; each record's next of the same key.
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::unordered_map<Key, std::pair<size_t, size_t>, KeyHash> byKey;
    byKey.reserve(records.size());
    std::vector<size_t> next(records.size(), kNone);
    for (size_t r = 0; r < records.size(); ++r) {
        const ProtocolRow& record = records[r];
        const auto [at, added] = byKey.try_emplace(
            Key{record.names, record.klass, record.school, record.stage, record.time}, r, r);
        if (added) continue;
        next[at->second.second] = r;
        at->second.second = r;
    }
    std::vector<const ProtocolRow*> paired;
    paired.reserve(lines.size());
    for (const ResultEntry* line : lines) {
        const RunState texts = TextsOf(line->Run);
        const Registration& who = line->Who;
        const auto found = byKey.find(
            Key{who.Names, who.Class, who.School, texts.CurrentStage, texts.RecordedTime});
        const ProtocolRow* record = nullptr;
        if (found != byKey.end() && found->second.first != kNone) {
            record = &records[found->second.first];
            found->second.first = next[found->second.first];
        }
        paired.push_back(record);
    }
    return paired;
}

}  // namespace erudion::standings
