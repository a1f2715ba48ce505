// erudion-riddles on Windows: the same command as on Linux (Cli.h), with the arguments taken in
// UTF-16 and the console written in UTF-16, so a Russian keyword or folder name arrives whole
// and reads right in a Russian console. Started by a double-click, it shows how it is used and
// waits for a key before its window closes.
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "programs/riddles/Cli.h"
#include "sys/Console.h"

int main() {
    erudion::ConsoleBuffer outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);
    // Problems and the report share the console: a problem must not overtake the report.
    err.tie(&out);
    const std::vector<std::string> args = erudion::CommandLineArguments();
    const int status = erudion::riddles::RunRiddles(args, out, err);
    out.flush();
    err.flush();
    if (erudion::OwnConsole()) erudion::WaitForKey(out);
    return status;
}
