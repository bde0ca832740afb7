/*
 * Checks a subcommand's arguments against its CliSyntax and answers with an exit status when the
 * command should go no further. ParseSubcommand adds the options to the caller's parser, so after
 * std::nullopt the caller can read the values from that same parser. PrintCommandHelp builds its
 * list from the same CliSyntax, which keeps the help and the accepted options in step.
 */
#include "CliParser.h"

#include "CliMessages.h"
#include "FileNameText.h"
#include "HelpText.h"

namespace {

const QCommandLineOption HelpOption({"h", "help"}, "Ez a súgó.");

constexpr int OptionNameWidth = 22;

std::string OptionText(const QString& name) {
    return (name.size() == 1 ? "-" : "--") + LocalPath(name);
}

} // namespace

void PrintCommandHelp(const CliSyntax& syntax, const CliStreams& io) {
    std::ostream& out = io.out;
    out << WrapHelpText(std::string("Használat: ") + io.program->name + " " + syntax.usage, 4, 0)
        << "\n"
        << WrapHelpText(syntax.description) << "\n";
    out << "Kapcsolók:\n";
    std::vector<QCommandLineOption> all = syntax.options;
    all.push_back(HelpOption);
    for (const QCommandLineOption& option : all) {
        // Gives "-h, --help" for the help option; an option that takes a value gets its name in
        // angle brackets after that.
        QString names;
        for (const QString& name : option.names()) {
            names += (names.isEmpty() ? "" : ", ") + QString(name.size() == 1 ? "-" : "--") + name;
        }
        if (!option.valueName().isEmpty()) {
            names += " <" + option.valueName() + ">";
        }
        out << HelpEntry(names.toStdString(), option.description().toStdString(), OptionNameWidth);
    }
    out << "\n" << io.program->exitStatusHelp();
}

std::optional<int> ParseSubcommand(QCommandLineParser& parser, const QStringList& arguments,
                                   const CliSyntax& syntax, CliStreams& io) {
    for (const QCommandLineOption& option : syntax.options) {
        parser.addOption(option);
    }
    parser.addOption(HelpOption);
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    const std::string usageHint = "(Segítség: " + std::string(io.program->name) + " " +
                                  CliEcho(arguments.value(0).toStdString()) + " --help)";
    // parse() only reports failure, while process() would print Qt's own text and end the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // The parser gives no error code, so a failure without unknown names is reported as a
        // missing value.
        if (unknown.isEmpty()) {
            return CliFail(io, CliUsage, {"hiányzik egy kapcsoló értéke", usageHint});
        }
        return CliFail(
            io, CliUsage,
            {"ismeretlen kapcsoló: " + CliQuoted(OptionText(unknown.front())), usageHint});
    }
    // Comes before the count of arguments, so that "info --help" works without a file.
    if (parser.isSet(HelpOption)) {
        PrintCommandHelp(syntax, io);
        io.out.flush();
        return ReportOutputFailure(io);
    }
    // The parser takes the first item, the subcommand's name, for the program's name and leaves it
    // out: "info a.sta" counts as 1.
    const auto count = parser.positionalArguments().size();
    if (count != syntax.positionalCount) {
        return CliFail(
            io, CliUsage,
            {count < syntax.positionalCount ? "hiányzik egy argumentum" : "túl sok argumentum",
             "(Használat: " + std::string(io.program->name) + " " + syntax.usage + ")"});
    }
    return std::nullopt;
}

std::string LocalPath(const QString& path) {
    return EncodeArgument(path).toStdString();
}
