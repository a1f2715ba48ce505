#include "programs/standings/ProtocolFiles.h"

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
    const std::string text = Cp1251ToUtf8(bytes);
    const std::optional<std::vector<std::string_view>> rows = CsvRows(text);
    if (!rows) {
        read.Unread = 1;  // the rows cannot be told apart at all
        return read;
    }
    read.Records.reserve(rows->size());
    // The heading row starts so in every version (an older one has fewer fields).
    constexpr std::string_view kHeadingStart = "run;";
    for (std::string_view row : *rows) {
        if (std::optional<ProtocolRecord> record = ParseProtocolRecord(row))
            read.Records.push_back(std::move(*record));
        else if (!row.empty() && !row.starts_with(kHeadingStart))
            ++read.Unread;
    }
    return read;
}

std::vector<const ProtocolRecord*> PairWithRecords(const std::vector<const ResultEntry*>& lines,
                                                   const std::vector<ProtocolRecord>& records) {
    // By the texts a line and its record share.
    auto key = [](const Registration& who, std::string_view stage, std::string_view time) {
        std::string text;
        for (std::string_view part : {std::string_view(who.Names), std::string_view(who.Class),
                                      std::string_view(who.School), stage, time})
            text.append(part).push_back('\0');
        return text;
    };
    // Each key's records, and how many of them are taken.
    std::unordered_map<std::string, std::pair<std::vector<const ProtocolRecord*>, size_t>> byKey;
    byKey.reserve(records.size());
    for (const ProtocolRecord& record : records)
        byKey[key(record.who, record.stage, record.time)].first.push_back(&record);
    std::vector<const ProtocolRecord*> paired;
    paired.reserve(lines.size());
    for (const ResultEntry* line : lines) {
        const RunState texts = TextsOf(line->Run);
        const auto found = byKey.find(key(line->Who, texts.CurrentStage, texts.RecordedTime));
        const ProtocolRecord* record = nullptr;
        if (found != byKey.end() && found->second.second < found->second.first.size())
            record = found->second.first[found->second.second++];
        paired.push_back(record);
    }
    return paired;
}

}  // namespace erudion::standings
