/*
 * Holds the steps that the commands share: finding one by name, listing the exit statuses and
 * turning a failed output stream into a status. A failure on the output is reported through
 * CliFail on the error stream, which is separate from it.
 */
#include "CommandLine.h"

#include "CliMessages.h"
#include "HelpText.h"

#include <cerrno>

const CliCommand* FindCommand(std::span<const CliCommand> commands, const QString& name) {
    for (const CliCommand& command : commands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

std::string ExitStatusTable(const std::array<const char*, 5>& meanings) {
    std::string table = "Kilépési kód:\n";
    // The position in the array is the exit status, so the meanings must stand in the order of
    // CliExit's values.
    for (std::size_t status = 0; status < meanings.size(); ++status) {
        table += HelpEntry(std::to_string(status), meanings[status], 2);
    }
    return table;
}

int ReportOutputFailure(CliStreams& io) {
    if (!io.out.fail()) {
        return CliSuccess;
    }
    // Copied at once, because later library calls may change errno. It tells the reason only if
    // nothing has overwritten it since the failed write.
    const int error = errno;
    // Any other error adds nothing, and the sentence then stands without a reason.
    const char* reason = error == EBADF    ? ": a kimenet le van zárva"
                         : error == EPIPE  ? ": a kimenetet olvasó program kilépett"
                         : error == ENOSPC ? ": betelt a lemez"
                         : error == EFBIG  ? ": elérte a megengedett legnagyobb fájlméretet"
                         : error == EIO    ? ": lemezhiba történt"
                                           : "";
    return CliFail(io, CliFileError,
                   {std::string("nem sikerült a szabványos kimenetre írni") + reason});
}
