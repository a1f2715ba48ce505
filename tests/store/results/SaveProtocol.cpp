// Saves a few runs with their protocol records in the folder named, as the quiz saves them: the
// protocol file that a spreadsheet program then opens (protocol_in_libreoffice_test.py).
#include <cstdio>

#include "store/ResultsFile.h"
#include "sys/Files.h"
#include "sys/IoError.h"

int main(int argc, char** argv) {
    using namespace erudion;
    if (argc != 2 || ChangeWorkingFolder(argv[1]) != 0) return 2;
    const char* names[] = {"=1+1", "Петров; Орлова", "-Иванов-", "@SUM(1;2)", "Ким \"Ли\""};
    int n = 0;
    for (const char* who : names) {
        ProtocolRecord record;
        record.run = "9f3a0c5d7e21b48" + std::to_string(n);
        record.hosts = {"pc9", "pc" + std::to_string(n)};
        record.set = n == 1 ? "+Осень" : "";
        record.started = "2026-12-20 09:00:0" + std::to_string(n);
        record.ended = "2026-12-20 09:40:0" + std::to_string(n);
        record.passed[0] = "00:01:0" + std::to_string(n);
        record.passed[1] = "00:02:30";
        record.master = {2, 4};
        record.wrong[1] = n;
        record.wrong[19] = 12;
        record.resumed = {"00:20:00@pc" + std::to_string(n)};
        try {
            SaveResult({who, "8", "27"}, {"3", "00:02:30", "   досрочно"}, record);
        } catch (const IoFailure& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        ++n;
    }
    return 0;
}
