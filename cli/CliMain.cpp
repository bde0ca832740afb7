#include "CliCommand.h"
#include "FileNameText.h"
#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <iostream>

namespace {

// A closed standard stream would hand its number to the next file the program opens, and what
// is printed would land in that file. A read-only /dev/null takes its place: writes to it fail,
// and the failure is reported.
void KeepStandardStreamsTaken() {
#ifndef _WIN32
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
#endif
}

void PrintOverview(std::ostream& out) {
    out << "Használat: meresszim-cli <parancs> [argumentumok]\n\n"
           "A Mérések szimulációja program parancssori társa: adatfájlok (.sta, .csv, .xlsx,\n"
           ".ods) vizsgálata, átalakítása és kísérleti tervek futtatása.\n\nParancsok:\n";
    for (const CliCommand& command : CliCommands()) {
        out << "  " << QString(command.name).leftJustified(10).toStdString() << " "
            << command.summary << "\n";
    }
    out << "\nEgy parancs súgója: meresszim-cli <parancs> --help\n"
           "A program verziója: meresszim-cli --version\n";
}

} // namespace

int ReportOutputFailure(CliStreams& io) {
    if (!io.out.fail()) {
        return CliSuccess;
    }
    const int error = errno;
    const char* reason = error == EBADF    ? ": a kimenet le van zárva"
                         : error == EPIPE  ? ": a kimenetet olvasó program kilépett"
                         : error == ENOSPC ? ": betelt a lemez"
                         : error == EFBIG  ? ": elérte a megengedett legnagyobb fájlméretet"
                         : error == EIO    ? ": lemezhiba történt"
                                           : "";
    io.err << "meresszim-cli: nem sikerült a szabványos kimenetre írni" << reason << ".\n";
    return CliFailure;
}

int RunCli(const QStringList& arguments, CliStreams& io) {
    // First pass: only the subcommand's name; what follows it belongs to the subcommand.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({"h", "help"}, "Ez a súgó.");
    parser.addOption(help);
    const QCommandLineOption version("version", "A program neve és verziója.");
    parser.addOption(version);
    parser.addPositionalArgument("parancs", "A végrehajtandó parancs.");
    if (!parser.parse(arguments)) {
        io.err << "meresszim-cli: ismeretlen kapcsoló: "
               << parser.unknownOptionNames().join(", ").toStdString()
               << ". (Segítség: meresszim-cli --help)\n";
        return CliUsage;
    }
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        if (parser.isSet(help)) {
            PrintOverview(io.out);
            return CliSuccess;
        }
        if (parser.isSet(version)) {
            io.out << ProgramVersionLine("meresszim-cli") << "\n";
            return CliSuccess;
        }
        io.err << "meresszim-cli: hiányzik a parancs. (Segítség: meresszim-cli --help)\n";
        return CliUsage;
    }
    for (const CliCommand& command : CliCommands()) {
        if (rest.front() == command.name) {
            return command.run(rest, io);
        }
    }
    io.err << "meresszim-cli: ismeretlen parancs: " << rest.front().toStdString()
           << ". (Segítség: meresszim-cli --help)\n";
    return CliUsage;
}

int CliProcessMain(int argc, char* argv[], const ConfigTextTable* config) {
    KeepStandardStreamsTaken();
    QCoreApplication app(argc, argv);
    CliStreams io{std::cout, std::cerr, config};
    // Arguments are taken from argv itself: file names that are not UTF-8 survive unchanged.
    const int code = RunCli(ArgumentsFromArgv(argc, argv), io);
    std::cout.flush();
    if (std::cout.fail() && code == CliSuccess) {
        return ReportOutputFailure(io);
    }
    return code;
}
