/*
 * Takes the command line from argv to a subcommand and its result back to an exit status.
 * CliProcessMain prepares the standard streams and Qt's core, then calls RunCli, which parses only
 * as far as the subcommand's name and passes the rest on unread. Help and version are answered
 * here, and the help command is turned into the subcommand's own help option. Output is flushed
 * before its state is judged, so that a failed write shows in the exit status.
 */
#include "CliCommand.h"
#include "CliMessages.h"
#include "FileNameText.h"
#include "HelpText.h"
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

constexpr char HelpHint[] = "(Segítség: meresszim-cli --help)";

// A closed standard stream would hand its number to the next file the program opens, and what
// is printed would land in that file. A read-only /dev/null takes its place: writes to it fail,
// and the failure is reported.
void KeepStandardStreamsTaken() {
#ifndef _WIN32
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Only EBADF shows that the descriptor is closed; an open stream is left as it is,
        // wherever it leads.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open("/dev/null", O_RDONLY);
            // The system hands out the lowest free number. As the loop goes upwards, that is
            // normally fd itself and nothing more is to be done; otherwise the descriptor is
            // copied to its place and the spare one closed.
            if (opened >= 0 && opened != fd) {
                dup2(opened, fd);
                close(opened);
            }
        }
    }
#endif
}

void PrintOverview(std::ostream& out) {
    out << "Használat: meresszim-cli <parancs> [argumentumok]\n"
           "          meresszim-cli help [parancs]\n\n"
        << WrapHelpText("A Mérések szimulációja program parancssori társa: adatfájlok (.sta, "
                        ".csv, .xlsx, .ods) vizsgálata és átalakítása, kísérleti tervek "
                        "ellenőrzése és futtatása. "
                        "A „-” fájlnév a szabványos bemenetet vagy kimenetet jelenti.")
        << "\nParancsok:\n";
    // The commands are read from the table, so a new entry appears by itself; help is not in the
    // table and has its own line below.
    for (const CliCommand& command : CliCommands()) {
        out << HelpEntry(command.name, command.summary, 8);
    }
    out << HelpEntry("help", "egy parancs súgója (ugyanaz, mint: <parancs> --help)", 8)
        << "\nKapcsolók:\n"
        << HelpEntry("-h, --help", "Ez a súgó.", 12)
        << HelpEntry("--version", "A program neve és verziója.", 12) << "\n"
        << ExitStatusHelp();
}

int UnknownCommand(const QString& name, CliStreams& io) {
    return CliFail(
        io, CliUsage,
        {"ismeretlen parancs: " + CliQuoted(EncodeArgument(name).toStdString()), HelpHint});
}

// "help" alone is the overview, "help COMMAND" that command's --help.
int RunHelp(const QStringList& rest, CliStreams& io) {
    // The list still begins with the word help itself: one element is help alone, two name a
    // command, and three are too many.
    if (rest.size() > 2) {
        return CliFail(io, CliUsage,
                       {"túl sok argumentum", "(Használat: meresszim-cli help [parancs])"});
    }
    if (rest.size() == 1) {
        PrintOverview(io.out);
        io.out.flush();
        return ReportOutputFailure(io);
    }
    const CliCommand* command = FindCommand(CliCommands(), rest.at(1));
    if (command == nullptr) {
        return UnknownCommand(rest.at(1), io);
    }
    // Builds the arguments the user could have typed, such as "run --help", so each help text is
    // kept in one place, with its subcommand.
    return command->run({rest.at(1), "--help"}, io);
}

} // namespace

// The texts stand in the order of the exit statuses, starting with 0 for success and 1 for a
// design with bad values, so their order must not change.
std::string ExitStatusHelp() {
    return ExitStatusTable(
        {"sikerült",
         "a terv nem illik a kísérlethez: egy faktorérték kívül esik a megengedett tartományon "
         "vagy nem szám, kevés a változó, vagy egy esethez nem számítható eredmény (check, run)",
         "hibás parancssor: ismeretlen parancs vagy kapcsoló, hiányzó vagy fölösleges argumentum",
         "ez a programváltozat nem futtat kísérleti tervet (a mérési sorozat mód ki van "
         "kapcsolva), vagy a beépített beállítása hibás",
         "egy fájl (vagy a szabványos bemenet, kimenet) nem olvasható vagy nem írható: nem "
         "létezik, nem adatfájl, sérült, más program használja, nem szám áll benne, betelt a "
         "lemez"});
}

const CliProgram& CompanionProgram() {
    // Static, because RunCli and CliProcessMain put its address into the streams, where it has to
    // stay valid after this function returns.
    static const CliProgram program{"meresszim-cli", ExitStatusHelp};
    return program;
}

int RunCli(const QStringList& arguments, CliStreams& io) {
    // A caller that has set its own program keeps it; the default must be in place before the
    // first message.
    if (io.program == nullptr) {
        io.program = &CompanionProgram();
    }
    // First pass: only the subcommand's name; what follows it belongs to the subcommand.
    QCommandLineParser parser;
    // Parsing of options stops at the first plain word. With "check TERV -q" all three words end
    // up in rest, and -q is not refused here as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({"h", "help"}, "Ez a súgó.");
    parser.addOption(help);
    const QCommandLineOption version("version", "A program neve és verziója.");
    parser.addOption(version);
    parser.addPositionalArgument("parancs", "A végrehajtandó parancs.");
    // Unlike process, parse returns on an error and does not end the program, so the message and
    // the status stay in this program's hands.
    if (!parser.parse(arguments)) {
        // Qt gives the name without its dashes, so they are put back by length: x becomes -x, and
        // verbose becomes --verbose.
        const QString name = parser.unknownOptionNames().value(0);
        return CliFail(io, CliUsage,
                       {"ismeretlen kapcsoló: " + CliQuoted((name.size() == 1 ? "-" : "--") +
                                                            EncodeArgument(name).toStdString()),
                        HelpHint});
    }
    const QStringList rest = parser.positionalArguments();
    // The program's own options are answered only when no command follows. If both are given, help
    // goes before version.
    if (rest.isEmpty()) {
        if (parser.isSet(help)) {
            PrintOverview(io.out);
        } else if (parser.isSet(version)) {
            io.out << ProgramVersionLine("meresszim-cli") << "\n";
        } else {
            return CliFail(io, CliUsage, {"hiányzik a parancs", HelpHint});
        }
        io.out.flush();
        return ReportOutputFailure(io);
    }
    if (rest.front() == "help") {
        return RunHelp(rest, io);
    }
    if (const CliCommand* command = FindCommand(CliCommands(), rest.front())) {
        // The command's name stays at the front of rest: the subcommand's parser skips the first
        // element as Qt skips a program name.
        return command->run(rest, io);
    }
    return UnknownCommand(rest.front(), io);
}

int CliProcessMain(int argc, char* argv[], const ConfigTextTable* config) {
    // This has to come before anything that might open a file, Qt's core included.
    KeepStandardStreamsTaken();
    QCoreApplication app(argc, argv);
    CliStreams io{std::cout, std::cerr, config, &CompanionProgram()};
    // Arguments are taken from argv itself: file names that are not UTF-8 survive unchanged.
    const int code = RunCli(ArgumentsFromArgv(argc, argv), io);
    std::cout.flush();
    // Only a success is turned into an output failure; a command that has already failed keeps its
    // own status.
    if (std::cout.fail() && code == CliSuccess) {
        return ReportOutputFailure(io);
    }
    return code;
}
