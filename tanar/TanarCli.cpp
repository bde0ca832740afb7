/*
 * Runs the teacher's command line. RunTanar parses the arguments, answers help and version
 * requests and passes a known command to RunCommand, which checks the options, loads the model
 * through LoadModel and calls RunModel, RunGrade, RunRosterGrade or RunPlot. Results go to io.out
 * and messages to io.err, so JSON output stays parseable even when some files fail. Functions
 * return an exit status instead of ending the process, and a failed write to the output counts
 * only when the command itself succeeded.
 */
#include "TanarCli.h"

#include "CliParser.h"
#include "ConfigCheck.h"
#include "ConfigText.h"
#include "DistinctNames.h"
#include "FileMessages.h"
#include "Grade.h"
#include "GradeReport.h"
#include "IntegrityChecks.h"
#include "ModelReport.h"
#include "ProgramVersion.h"
#include "ResponseMap.h"
#include "Roster.h"
#include "RosterGrade.h"
#include "RosterReport.h"
#include "RowCheck.h"
#include "ShownName.h"
#include "StartupConfig.h"
#include "StudentReport.h"
#include "StudentVariant.h"
#include "TanarHelp.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <set>

namespace {

// The checked values of one command line, filled by RunCommand and then only read. An empty string
// means that the option was not given.
struct Options {
    bool Json = false;
    bool DecimalComma = true;
    std::optional<int> FirstFactor;
    QString PlotDir;
    QString ReportDir;
    QString Output;
    QSize Size = DefaultMapSize;
    QString StudentId;
    QString Roster;                     // grade: the class roster, in a build with student variants
    std::optional<RowSigner> RowChecks; // the student's, in a build with student variants
};

// Returns the status as well as printing, so a caller can leave with a single return statement.
int UsageError(CliStreams& io, const QString& message) {
    io.err << "meresszim-tanar: " << message.toStdString()
           << " (Segítség: meresszim-tanar --help)\n";
    return CliUsage;
}

void PrintJson(CliStreams& io, const QJsonObject& object) {
    io.out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// The model of this build, or of the table in `configPath`, checked as the build checks it. On
// failure `failure` is the exit status.
// `baseTable` receives the table before any student's variant is applied.
std::optional<HiddenModel> LoadModel(const QString& configPath, const QString& studentId,
                                     bool& hasVariants, ConfigTextTable& baseTable, int& failure,
                                     CliStreams& io) {
    // Every message about another table names it, and the id's line where there is one.
    const auto report = [&](const ConfigProblem& problem, const std::map<int, int>& lines,
                            const char* kind) {
        // The message is put together as path:line: kind: text, for instance „model.txt:12: hiba:
        // ...”. The line part is left out when the problem's id is not in the map.
        QString where = TanarShownName(configPath);
        if (const auto it = lines.find(problem.Id); it != lines.end()) {
            where += QStringLiteral(":%1").arg(it->second);
        }
        io.err << "meresszim-tanar: " << where.toStdString() << ": " << kind << ": "
               << problem.Message.toStdString() << "\n";
    };
    // Declared outside the try block so that the catch can still look up lines. It is filled
    // before Parse, because a throw from Parse would otherwise leave the message without a line
    // number.
    std::map<int, int> lines;
    try {
        // Without a configPath the shipped table is used directly; CheckConfiguration runs only on
        // a table read from a file.
        ConfigTextTable table = ConfigTextTable::Shipped();
        if (!configPath.isEmpty()) {
            QFile file(configPath);
            // Cleared first so that an old error is not reported as the reason. If open fails
            // without setting errno, EIO stands in.
            errno = 0;
            if (!file.open(QIODevice::ReadOnly)) {
                // The reason in Hungarian, as meresszim-cli gives it; Qt's own text is English.
                const int error = errno != 0 ? errno : EIO;
                io.err << "meresszim-tanar: a(z) " << TanarQuotedName(configPath)
                       << " nem olvasható: " << FileMessage::SystemReason(error) << "\n";
                failure = CliFileError;
                return std::nullopt;
            }
            const QString source = QString::fromUtf8(file.readAll());
            lines = ConfigTextLines(source);
            table = ConfigTextTable::Parse(source);
            const ConfigCheckResult check = CheckConfiguration(table);
            // Warnings are printed even when the table passes; only a result that is not Ok ends
            // the loading.
            for (const ConfigProblem& p : check.Warnings) {
                report(p, lines, "figyelmeztetés");
            }
            for (const ConfigProblem& p : check.Errors) {
                report(p, lines, "hiba");
            }
            if (!check.Ok()) {
                failure = CliBadValues;
                return std::nullopt;
            }
        }
        // Both outputs are taken before the variant is applied. Roster grading needs the unchanged
        // base table, since it derives a separate model for each student from it.
        hasVariants = ReadVariantSpread(table).has_value();
        baseTable = table;
        if (!studentId.isEmpty()) {
            if (!hasVariants) {
                io.err << "meresszim-tanar: ennek a modellnek nincsenek hallgatói változatai, "
                          "a --azonosito itt nem használható.\n";
                failure = CliSeriesModeOff;
                return std::nullopt;
            }
            // Replaces the base table by this student's own, so the model returned below is the
            // student's variant. Without an identifier the base model is returned.
            table = StudentTable(table, BuiltInSeal().Key, studentId);
        }
        return HiddenModelOfTable(table);
    } catch (const ConfigError& error) {
        // The built-in table not loading is the build's fault; another table's is the table's.
        if (configPath.isEmpty()) {
            io.err << "meresszim-tanar: " << error.Message().toStdString() << "\n";
            failure = CliSeriesModeOff;
        } else {
            report({error.Id(), error.Message()}, lines, "hiba");
            failure = CliBadValues;
        }
        return std::nullopt;
    }
}

// The optimum is searched for here and not in LoadModel, so each command that works on a single
// model computes it once for itself.
int RunModel(const HiddenModel& model, const Options& options, CliStreams& io) {
    const ModelOptimum optimum = FindModelOptimum(model);
    if (options.Json) {
        PrintJson(io, ModelJson(model, optimum));
    } else {
        io.out << ModelText(model, optimum, NumberStyle(options.DecimalComma)).toStdString();
    }
    return CliSuccess;
}

// A picture name in `dir` for each file, told apart by as much of its path as it takes.
QString PictureName(const QString& dir, const QString& distinctName, std::set<QString>& taken) {
    // Equal stems get a counter from 2: run.png, then run-2.png. The set must be shared by all
    // pictures written to one folder in a run; files left there by earlier runs are not looked at,
    // so their names are used again.
    const QString base = DistinctFileStem(distinctName);
    QString name = base;
    for (int n = 2; taken.contains(name); ++n) {
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    taken.insert(name);
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

// A file that could not be read, or one whose data do not fit.
// The folder `--plot-dir` names, made when missing; false (said on the error stream) when it
// cannot be.
bool MakePlotDir(const QString& dir, CliStreams& io) {
    // mkpath also succeeds when the folder already exists, so repeated runs into the same folder
    // work.
    if (QDir().mkpath(dir)) {
        return true;
    }
    io.err << "meresszim-tanar: a(z) " << TanarQuotedName(dir) << " mappa nem hozható létre.\n";
    return false;
}

// Separates a file that could not be opened or read from one that was read but does not fit the
// experiment, so scripts can tell the two apart by the exit status.
int GradeFailure(const Grade& grade) {
    return grade.Unreadable ? CliFileError : CliBadValues;
}

// Grades files against one model, in the order pictures, integrity checks, report pages, output. A
// file that fails is reported and keeps its place among the grades, and the others are still
// processed.
int RunGrade(const HiddenModel& model, const QStringList& files, const Options& options,
             CliStreams& io) {
    const ModelOptimum optimum = FindModelOptimum(model);
    std::vector<Grade> grades;
    int code = CliSuccess;
    for (const QString& file : files) {
        grades.push_back(GradeStudentFile(model, optimum, file, options.FirstFactor));
        if (!grades.back().Error.isEmpty()) {
            io.err << "meresszim-tanar: " << TanarQuotedName(file) << ": "
                   << grades.back().Error.toStdString() << "\n";
            // The numerically larger status is kept, so a later failure with a smaller number does
            // not hide an earlier one.
            code = std::max(code, GradeFailure(grades.back()));
        }
    }
    if (!options.PlotDir.isEmpty()) {
        if (!MakePlotDir(options.PlotDir, io)) {
            // Without the folder no picture can be written, so the command ends here, before any
            // report or result is printed.
            return CliFileError;
        }
        std::set<QString> taken;
        // Built from the full list of files, failed ones included, so that names and grades share
        // the index k.
        const QStringList names = DistinctNames(files);
        for (std::size_t k = 0; k < grades.size(); ++k) {
            Grade& grade = grades[k];
            if (!grade.Error.isEmpty()) {
                continue;
            }
            const QString picture =
                PictureName(options.PlotDir, names[static_cast<qsizetype>(k)], taken);
            const ResponseMapInput input{&model, &optimum, &grade, options.DecimalComma};
            if (const auto error = WriteResponseMap(picture, options.Size, input)) {
                io.err << "meresszim-tanar: " << error->toStdString() << "\n";
                code = CliFileError;
            } else {
                // Set before the report and the output are built from the same grades, so that
                // they see the path. After a failed write it stays as it was, and the loop goes on
                // with the next picture.
                grade.Plot = picture;
            }
        }
    }
    ClassIntegrity integrity = CheckIntegrity(model, grades, NumberStyle(options.DecimalComma));
    // Row checks depend on a student's identifier, so they are added to the integrity result only
    // when RunCommand has set up a signer.
    if (options.RowChecks) {
        AddRowChecks(integrity, grades, model.FactorCount(), *options.RowChecks);
    }
    if (!options.ReportDir.isEmpty()) {
        const StudentReportResult reports = WriteStudentReports(
            options.ReportDir, model, optimum, grades, options.DecimalComma, options.Size);
        if (reports.Error) {
            io.err << "meresszim-tanar: " << reports.Error->toStdString() << "\n";
            // A failed report changes the exit status but does not suppress the results below.
            code = CliFileError;
        }
    }
    if (options.Json) {
        QJsonObject json = GradeJson(model, optimum, grades);
        json.insert("integrity", IntegrityJson(integrity));
        PrintJson(io, json);
    } else {
        io.out << (GradeText(model, optimum, grades, NumberStyle(options.DecimalComma)) +
                   IntegrityText(integrity))
                      .toStdString();
    }
    return code;
}

// `grade --nevsor`: each file graded against the variant of the roster student it belongs to.
int RunRosterGrade(const ConfigTextTable& table, const QStringList& files, const Options& options,
                   CliStreams& io) {
    // An unreadable roster ends the command before any file is graded, since there would be nobody
    // to match the files to.
    const RosterResult roster = ReadRoster(options.Roster);
    if (!roster.Error.isEmpty()) {
        io.err << "meresszim-tanar: " << roster.Error.toStdString() << "\n";
        return CliFileError;
    }
    // Expects the base table, not one with a variant applied. In the result, Student is an index
    // into both Roster and Models, and a negative value marks a file that matched nobody.
    RosterGrading grading =
        GradeRoster(table, BuiltInSeal().Key, roster.Students, files, options.FirstFactor);
    int code = CliSuccess;
    for (const RosterFile& file : grading.Files) {
        const Grade& grade = file.Graded;
        if (!grade.Error.isEmpty()) {
            io.err << "meresszim-tanar: " << TanarQuotedName(grade.File) << ": "
                   << grade.Error.toStdString() << "\n";
            // A grading error takes precedence over a missing match, so one file gives at most one
            // message. Both cases raise the exit status.
            code = std::max(code, GradeFailure(grade));
        } else if (file.Student < 0) {
            io.err << "meresszim-tanar: " << TanarQuotedName(grade.File) << ": "
                   << file.NoMatch.toStdString() << "\n";
            code = std::max<int>(code, CliBadValues);
        }
    }
    if (!options.PlotDir.isEmpty()) {
        if (!MakePlotDir(options.PlotDir, io)) {
            return CliFileError;
        }
        std::set<QString> taken;
        const QStringList names = DistinctNames(files);
        // The names come from files, so this relies on grading.Files having the same length and
        // order.
        for (std::size_t k = 0; k < grading.Files.size(); ++k) {
            RosterFile& file = grading.Files[k];
            if (file.Student < 0 || !file.Graded.Error.isEmpty()) {
                continue;
            }
            // Each picture is drawn from the model and optimum of its own student. The dereference
            // relies on GradeRoster having set up the model of any student it matched to a file.
            const StudentModel& student = *grading.Models[static_cast<std::size_t>(file.Student)];
            const QString picture =
                PictureName(options.PlotDir, names[static_cast<qsizetype>(k)], taken);
            const ResponseMapInput input{&student.Model, &student.Optimum, &file.Graded,
                                         options.DecimalComma};
            if (const auto error = WriteResponseMap(picture, options.Size, input)) {
                io.err << "meresszim-tanar: " << error->toStdString() << "\n";
                code = CliFileError;
            } else {
                file.Graded.Plot = picture;
            }
        }
    }
    if (!options.ReportDir.isEmpty()) {
        // One folder per student, named by the identifier: each variant has its own map.
        for (std::size_t s = 0; s < grading.Roster.size(); ++s) {
            // A student without a model has nothing to draw or compare with and gets no folder.
            if (!grading.Models[s]) {
                continue;
            }
            std::vector<Grade> grades;
            for (const RosterFile& file : grading.Files) {
                // Files that failed to grade but belong to this student are included, and the
                // student's index page then shows the reason.
                if (file.Student == static_cast<int>(s)) {
                    grades.push_back(file.Graded);
                }
            }
            const StudentReportResult reports = WriteStudentReports(
                QDir(options.ReportDir).filePath(grading.Roster[s].Id), grading.Models[s]->Model,
                grading.Models[s]->Optimum, grades, options.DecimalComma, options.Size);
            if (reports.Error) {
                io.err << "meresszim-tanar: " << reports.Error->toStdString() << "\n";
                code = CliFileError;
                // The first failed folder ends the report pages for the remaining students, but
                // the integrity check and the output below still run.
                break;
            }
        }
    }
    const NumberStyle number(options.DecimalComma);
    const ClassIntegrity integrity = RosterIntegrity(grading, number);
    if (options.Json) {
        QJsonObject json = RosterJson(grading);
        json.insert("integrity", IntegrityJson(integrity));
        PrintJson(io, json);
    } else {
        io.out << (RosterText(grading, number) + IntegrityText(integrity)).toStdString();
    }
    return code;
}

// Draws the true response, with the points of one graded file on top if a file was given. A file
// that cannot be graded ends the command before a picture is written.
int RunPlot(const HiddenModel& model, const QStringList& files, const Options& options,
            CliStreams& io) {
    const ModelOptimum optimum = FindModelOptimum(model);
    std::optional<Grade> grade;
    if (!files.isEmpty()) {
        grade = GradeStudentFile(model, optimum, files.front(), options.FirstFactor);
        if (!grade->Error.isEmpty()) {
            io.err << "meresszim-tanar: " << TanarQuotedName(files.front()) << ": "
                   << grade->Error.toStdString() << "\n";
            return GradeFailure(*grade);
        }
    }
    // Holds pointers and no copies, so the model, the optimum and the grade must outlive the
    // drawing. A null grade asks for the map without a student's design.
    const ResponseMapInput input{&model, &optimum, grade ? &*grade : nullptr, options.DecimalComma};
    if (const auto error = WriteResponseMap(options.Output, options.Size, input)) {
        io.err << "meresszim-tanar: " << error->toStdString() << "\n";
        return CliFileError;
    }
    return CliSuccess;
}

// Every option of the command line; the commands check which ones they take.
struct CommandLine {
    QCommandLineOption Help{QStringList{"h", "help"}};
    QCommandLineOption Version{"version"};
    QCommandLineOption Json{"json"};
    QCommandLineOption DecimalPoint{"decimal-point"};
    QCommandLineOption Config{"config", {}, "FILE"};
    QCommandLineOption FirstFactor{"first-factor", {}, "N"};
    QCommandLineOption PlotDir{"plot-dir", {}, "DIR"};
    QCommandLineOption ReportDir{"jelentes", {}, "DIR"};
    QCommandLineOption Output{QStringList{"o", "output"}, {}, "FILE"};
    QCommandLineOption Size{"size", {}, "WxH"};
    QCommandLineOption StudentId{"azonosito", {}, "CODE"};
    QCommandLineOption Roster{"nevsor", {}, "FILE"};
    QCommandLineParser Parser;

    // Members are initialised in the order of their declaration, so parsed_ has to stay below the
    // options and Parser: Parse uses them, and they must already exist by then.
    explicit CommandLine(const QStringList& arguments)
        : parsed_(Parse(arguments)) {}
    bool Parsed() const { return parsed_; }

private:
    bool Parse(const QStringList& arguments) {
        Parser.addOptions({Help, Version, Json, DecimalPoint, Config, FirstFactor, PlotDir,
                           ReportDir, Output, Size, StudentId, Roster});
        // parse only reports failure, whereas process would print its own message and end the
        // program. The first argument is taken as the program's name and skipped.
        return Parser.parse(arguments);
    }
    bool parsed_;
};

// One command's work: its options checked, the model loaded, then the command itself.
// `arguments` is the whole command line with the command's name in the program's place.
int RunCommand(const QStringList& arguments, CliStreams& io) {
    const CommandLine line(arguments);
    const QCommandLineParser& parser = line.Parser;
    QStringList rest = parser.positionalArguments();
    if (!line.Parsed() || rest.isEmpty()) {
        return UsageError(io, QStringLiteral("hiányzik a parancs."));
    }
    // For „grade a.sta” the positional arguments are grade and a.sta; taking the first leaves just
    // the files in rest.
    const QString command = rest.takeFirst();

    Options options;
    options.Json = parser.isSet(line.Json);
    options.DecimalComma = !parser.isSet(line.DecimalPoint);
    if (parser.isSet(line.FirstFactor)) {
        bool ok = false;
        options.FirstFactor = parser.value(line.FirstFactor).toInt(&ok);
        // The upper limit is the largest 16-bit signed number, because ReadStudentFile passes
        // variable numbers to the library as std::int16_t.
        if (!ok || *options.FirstFactor < 1 || *options.FirstFactor > 32767) {
            return UsageError(io, QStringLiteral("a --first-factor értéke 1 és 32767 közötti "
                                                 "egész szám legyen."));
        }
    }
    options.PlotDir = parser.value(line.PlotDir);
    options.ReportDir = parser.value(line.ReportDir);
    options.Output = parser.value(line.Output);
    if (parser.isSet(line.Size)) {
        // „900x700” splits into 900 and 700. For „900” the missing second part reads as an empty
        // string, which toInt rejects, and „900x700x2” fails on the number of parts.
        const QStringList parts = parser.value(line.Size).split(u'x');
        bool okWidth = false;
        bool okHeight = false;
        const int width = parts.value(0).toInt(&okWidth);
        const int height = parts.value(1).toInt(&okHeight);
        if (parts.size() != 2 || !okWidth || !okHeight || width < 300 || height < 250 ||
            width > 10000 || height > 10000) {
            return UsageError(io, QStringLiteral("a --size értéke SZxM alakú legyen, például "
                                                 "900x700 (legalább 300x250, legfeljebb "
                                                 "10000x10000)."));
        }
        options.Size = QSize(width, height);
    }

    options.Roster = parser.value(line.Roster);
    // Roster options are checked before the rules of the individual commands, so model and plot
    // need no test of their own for them.
    if (parser.isSet(line.Roster) && command != u"grade") {
        return UsageError(io, QStringLiteral("a --nevsor a grade parancs kapcsolója."));
    }
    if (parser.isSet(line.Roster) && parser.isSet(line.StudentId)) {
        return UsageError(io, QStringLiteral("a --nevsor és a --azonosito közül csak az egyik "
                                             "adható meg: a névsorral minden fájl hallgatója "
                                             "az ellenőrző értékekből derül ki."));
    }
    // These are the options that shape a picture. The model command refuses both, grade takes the
    // size but not -o, and plot cannot do without -o.
    const bool plotOptions = parser.isSet(line.Output) || parser.isSet(line.Size);
    if (command == u"model") {
        if (!rest.isEmpty() || plotOptions || parser.isSet(line.PlotDir) ||
            parser.isSet(line.ReportDir) || parser.isSet(line.FirstFactor)) {
            return UsageError(io, QStringLiteral("a model parancsnak nincs fájlja és ilyen "
                                                 "kapcsolója."));
        }
    } else if (command == u"grade") {
        if (rest.isEmpty()) {
            return UsageError(io, QStringLiteral("a grade parancs legalább egy fájlt vár."));
        }
        if (parser.isSet(line.Output)) {
            return UsageError(io, QStringLiteral("a grade képei a --plot-dir mappába kerülnek, "
                                                 "a -o a plot parancsé."));
        }
    } else if (command == u"plot") {
        if (rest.size() > 1 || options.Output.isEmpty() || options.Json ||
            parser.isSet(line.PlotDir) || parser.isSet(line.ReportDir)) {
            return UsageError(io, QStringLiteral("használat: meresszim-tanar plot [FÁJL] -o "
                                                 "KÉP.png|KÉP.svg"));
        }
    }

    if (parser.isSet(line.StudentId)) {
        // Normalised before the check, and the normalised form is what later selects the variant
        // and sets up the row checks.
        options.StudentId = NormalizedStudentId(parser.value(line.StudentId));
        if (!IsStudentId(options.StudentId)) {
            return UsageError(io, QStringLiteral("a --azonosito értéke 6 betű vagy számjegy "
                                                 "legyen, például ABC123."));
        }
    }
    bool hasVariants = false;
    int failure = CliSuccess;
    ConfigTextTable table = ConfigTextTable::Shipped();
    // Reached only after the options have passed their own checks, so a usage error is reported
    // without reading any file. Whether the model has variants is known only from here on, which
    // is why the tests that depend on it follow.
    const std::optional<HiddenModel> model =
        LoadModel(parser.value(line.Config), options.StudentId, hasVariants, table, failure, io);
    if (!model) {
        return failure;
    }
    // Has to come before the test for a missing identifier below: roster grading runs without one,
    // so that test would refuse it.
    if (parser.isSet(line.Roster)) {
        if (!hasVariants) {
            return UsageError(io, QStringLiteral("a --nevsor csak hallgatói változatokkal "
                                                 "fordított programváltozatban használható; ennek "
                                                 "a modellnek nincsenek hallgatói változatai."));
        }
        const int code = RunRosterGrade(table, rest, options, io);
        io.out.flush();
        const int output = ReportOutputFailure(io);
        return code != CliSuccess ? code : output;
    }
    // The model command is exempt and then shows the base model. Grading or plotting against the
    // base table would compare a student's data with a model that is not theirs.
    if (hasVariants && options.StudentId.isEmpty() && command != u"model") {
        return UsageError(io, QStringLiteral("ebben a programváltozatban minden hallgatónak "
                                             "saját modellje van: a --azonosito KÓD adja meg, "
                                             "kinek a fájljait értékeli."));
    }
    // Only RunGrade uses the signer. Without an identifier there is nothing to build it from, so
    // RowChecks stays empty.
    if (hasVariants && !options.StudentId.isEmpty()) {
        options.RowChecks.emplace(BuiltInSeal().Key, options.StudentId);
    }
    const int code = command == u"model"   ? RunModel(*model, options, io)
                     : command == u"grade" ? RunGrade(*model, rest, options, io)
                                           : RunPlot(*model, rest, options, io);
    // Flushed first, because a write error such as a full disk may show up only when the buffer is
    // emptied. The command's own failure takes precedence over the output's.
    io.out.flush();
    const int output = ReportOutputFailure(io);
    return code != CliSuccess ? code : output;
}

// The three entries share one function, which tells them apart by the command name among the
// positional arguments. A command added here also needs a branch in RunCommand, where an unmatched
// name would end up in RunPlot.
constexpr std::array Commands = {
    CliCommand{"model", "a rejtett modell és optimuma", RunCommand},
    CliCommand{"grade", "a hallgatók eredményfájljainak értékelése", RunCommand},
    CliCommand{"plot", "a valódi válasz térképe", RunCommand},
};

// Help text is checked for output failure like any result, so a failed write does not count as
// success.
int ShowHelp(const std::string& text, CliStreams& io) {
    io.out << text;
    io.out.flush();
    return ReportOutputFailure(io);
}

} // namespace

// Static, because io.program keeps a pointer to it after the call returns.
const CliProgram& TanarProgram() {
    static const CliProgram program{"meresszim-tanar", TanarExitStatusHelp};
    return program;
}

// The span points into an array with static storage, so callers may keep it.
std::span<const CliCommand> TanarCommands() {
    return Commands;
}

// Tells from the arguments alone whether a run may paint, which needs a GUI application. A command
// line that fails to parse answers false, as RunTanar will only print a usage error. With no
// positional argument, value(0) gives an empty string and not an out-of-range access.
bool TanarDraws(const QStringList& arguments) {
    const CommandLine line(arguments);
    return line.Parsed() && (line.Parser.positionalArguments().value(0) == u"plot" ||
                             line.Parser.isSet(line.PlotDir) || line.Parser.isSet(line.ReportDir));
}

// Settles everything that needs no model: parse errors, help, version and unknown commands. A
// caller that has already set io.program keeps its own.
int RunTanar(const QStringList& arguments, CliStreams& io) {
    if (io.program == nullptr) {
        io.program = &TanarProgram();
    }
    const CommandLine line(arguments);
    const QCommandLineParser& parser = line.Parser;
    if (!line.Parsed()) {
        const QStringList unknown = parser.unknownOptionNames();
        return UsageError(io, unknown.isEmpty() ? QStringLiteral("hiányzik egy kapcsoló értéke.")
                                                : QStringLiteral("ismeretlen kapcsoló: %1.")
                                                      .arg(unknown.join(QStringLiteral(", "))));
    }
    const QStringList rest = parser.positionalArguments();
    // With no command given, help is tested before version, so giving both shows the help.
    if (rest.isEmpty()) {
        if (parser.isSet(line.Help)) {
            return ShowHelp(TanarOverviewHelp(), io);
        }
        if (parser.isSet(line.Version)) {
            return ShowHelp(ProgramVersionLine("meresszim-tanar") + "\n", io);
        }
        return UsageError(io, QStringLiteral("hiányzik a parancs."));
    }
    // "help" alone is the overview, "help COMMAND" that command's --help.
    const bool helpCommand = rest.front() == u"help";
    if (helpCommand && rest.size() == 1) {
        return ShowHelp(TanarOverviewHelp(), io);
    }
    if (helpCommand && rest.size() > 2) {
        return UsageError(io, QStringLiteral("a help parancs legfeljebb egy parancs nevét várja."));
    }
    // „help grade” finds the name at index 1, „grade --help” at index 0, and both go on to the
    // same lookup and the same help text.
    const QString name = rest.at(helpCommand ? 1 : 0);
    const CliCommand* command = FindCommand(Commands, name);
    if (command == nullptr) {
        return UsageError(io, QStringLiteral("ismeretlen parancs: %1.").arg(name));
    }
    // Comes before the command runs, so „grade --help” works without files and without the option
    // checks.
    if (helpCommand || parser.isSet(line.Help)) {
        PrintCommandHelp(TanarCommandSyntax(command->name), io);
        io.out.flush();
        return ReportOutputFailure(io);
    }
    QStringList forCommand = arguments;
    // Only the program's place is overwritten: „meresszim-tanar grade a.sta” becomes „grade grade
    // a.sta”. The parser in RunCommand skips the first word and still finds the command as the
    // first positional argument.
    forCommand[0] = name;
    return command->run(forCommand, io);
}
