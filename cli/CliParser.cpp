/*
 * Parses one subcommand's arguments by its CliSyntax and settles the cases that end it early.
 * ParseSubcommand returns an exit status when help was shown or the arguments were wrong, and no
 * value when the command should go on. The parser belongs to the caller, who reads the options and
 * file names from it afterwards.
 */
#include "CliParser.h"

#include "FileNameText.h"

namespace {

const QCommandLineOption HelpOption({"h", "help"}, "Ez a súgó.");

void PrintHelp(const CliSyntax& syntax, std::ostream& out) {
    out << "Használat: meresszim-cli " << syntax.usage << "\n\n" << syntax.description << "\n\n";
    out << "Kapcsolók:\n";
    std::vector<QCommandLineOption> all = syntax.options;
    // Added to a copy of the options, so help is listed last and the syntax itself does not
    // change.
    all.push_back(HelpOption);
    for (const QCommandLineOption& option : all) {
        QString names;
        for (const QString& name : option.names()) {
            // The names h and help become "-h, --help"; an option that takes a value gets its name
            // in angle brackets after them.
            names += (names.isEmpty() ? "" : ", ") + QString(name.size() == 1 ? "-" : "--") + name;
        }
        if (!option.valueName().isEmpty()) {
            names += " <" + option.valueName() + ">";
        }
        // Shorter names are padded to 24 characters so that the descriptions line up; longer ones
        // are not cut.
        out << "  " << names.leftJustified(24).toStdString() << " "
            << option.description().toStdString() << "\n";
    }
}

} // namespace

std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments,
                                   const CliSyntax& syntax, CliStreams& io) {
    for (const QCommandLineOption& option : syntax.options) {
        parser.addOption(option);
    }
    parser.addOption(HelpOption);
    const std::string usageHint =
        " (Segítség: meresszim-cli " + arguments.value(0).toStdString() + " --help)";
    if (!parser.parse(arguments)) {
        // When parsing failed without an unknown option, what is left is an option whose value is
        // missing, hence the two messages.
        const QStringList unknown = parser.unknownOptionNames();
        io.err << "meresszim-cli: "
               << (unknown.isEmpty()
                       ? std::string("hiányzik egy kapcsoló értéke.")
                       : "ismeretlen kapcsoló: " + unknown.join(", ").toStdString() + ".")
               << usageHint << "\n";
        return CliUsage;
    }
    // Help is looked at before the arguments are counted, so it also works without the file names
    // a command needs.
    if (parser.isSet(HelpOption)) {
        PrintHelp(syntax, io.out);
        return CliSuccess;
    }
    // The subcommand's name is not counted, since Qt takes the first element for the program:
    // "check a.sta" has one argument.
    const auto count = parser.positionalArguments().size();
    if (count != syntax.positionalCount) {
        io.err << "meresszim-cli: "
               << (count < syntax.positionalCount ? "hiányzik egy argumentum"
                                                  : "túl sok argumentum")
               << ". Használat: meresszim-cli " << syntax.usage << "\n";
        return CliUsage;
    }
    return std::nullopt;
}

std::string LocalPath(const QString& path) {
    return EncodeArgument(path).toStdString();
}
