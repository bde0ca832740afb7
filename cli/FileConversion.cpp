/*
 * Converts one data file into another, or into CSV on standard output. ConvertDataFile refuses bad
 * requests before it opens the input, then either streams CSV through a callback or has the
 * library save a copy. Both ways end alike: the library's last failure is saved, the handle is
 * closed, and only then is the outcome reported.
 */
#include "FileConversion.h"

#include "CliMessages.h"
#include "CliParser.h"
#include "DataFileFailure.h"
#include "FileMessages.h"

#include <filesystem>

const char* const ExcelHuDescription =
    "CSV magyar táblázatkezelőnek: „;” elválasztó, tizedesvessző, UTF-8 BOM-mal, CR LF; a "
    "képletnek látszó nevek (=, +, -, @, tabulátor vagy CR az elején) elé ' kerül, hogy a "
    "táblázatkezelő ne futtassa őket. Nélküle a CSV pontos: „,” és tizedespont, a nevek "
    "változatlanul.";

StaFileFormat OutputFormat(const std::string& path, StaFileFormat fallback) {
    const StaFileFormat format = StaFormatForPath(path.c_str());
    // An answer of Sta is not taken as it stands: the extension is looked at below, and a name
    // without it gets the caller's fallback.
    if (format != StaFileFormat::Sta) {
        return format;
    }
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // The dot has to come after the last slash: in "data.sta/out" it belongs to the folder, so the
    // file itself has no extension.
    const bool sta = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                     (path.substr(dot) == ".sta" || path.substr(dot) == ".STA");
    return sta ? StaFileFormat::Sta : fallback;
}

int ConvertDataFile(const ConversionRequest& request, CliStreams& io) {
    if (request.spreadsheetCsv && request.format != StaFileFormat::Csv) {
        return CliFail(io, CliUsage, {"a --excel-hu csak .csv kimenethez adható meg"});
    }
    const StaCsvStyle csvStyle =
        request.spreadsheetCsv ? StaCsvStyle::SpreadsheetHu : StaCsvStyle::Plain;
    const bool toStandardOutput = request.output == "-";
    if (!toStandardOutput) {
        // Stands outside the test of `replace`, so that --force cannot turn the input into its own
        // output.
        if (StaSameFile(request.input, request.output)) {
            return CliFail(
                io, CliFileError,
                {"a kimenet nem lehet maga a bemenet (" + CliQuotedPath(request.input) + ")"});
        }
        // Folders, devices and pipes are refused by the library, which names what they are.
        std::error_code ignored;
        // The overload with an error code does not throw; for a path that does not exist the
        // status is no regular file, and the conversion goes on.
        if (!request.replace &&
            std::filesystem::is_regular_file(std::filesystem::status(request.output, ignored))) {
            return CliFail(io, CliFileError,
                           {"a(z) " + CliQuotedPath(request.output) + " fájl már létezik",
                            "felülírásához adja meg a --force kapcsolót"});
        }
    }
    // Read only: a read-only input, or one in a read-only folder, converts as well.
    const StaHandle h = StaOpenFileReadOnly(request.input.c_str());
    if (h == 0) {
        return CliDataFileFailure(io);
    }
    if (const std::string note = StaReadingNote(h); !note.empty()) {
        CliNote(io, {"megjegyzés: " + CliQuotedPath(request.input) + ": " + note});
    }
    if (toStandardOutput) {
        // The callback returns false as soon as the stream has failed, which tells the writer that
        // its bytes are no longer accepted.
        const StaStatus status = StaWriteCsv(h, csvStyle, [&](std::string_view bytes) {
            io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(io.out);
        });
        // Buffered bytes may fail only when they are flushed, so the state of the stream is tested
        // after this.
        io.out.flush();
        // errno still tells why the output failed: report it before anything else runs.
        const int reported = io.out.fail() ? ReportOutputFailure(io) : CliSuccess;
        const FileResult error = StaLastFailure();
        StaCloseFile(h);
        // The stream's failure goes before the library's status: a refused write is then reported
        // once, with its own reason.
        if (reported != CliSuccess) {
            return reported;
        }
        if (status != StaOk) {
            return CliDataFileFailure(io, error);
        }
        return CliSuccess;
    }
    StaCopyOptions options;
    options.format = request.format;
    options.csvStyle = csvStyle;
    options.replace = request.replace;
    const StaStatus status = StaSaveCopyAs(h, request.output.c_str(), options);
    // Saved before the close, so that nothing done while closing can take its place in the report.
    const FileResult error = StaLastFailure();
    StaCloseFile(h); // nothing changed: the input stays as it was
    if (status != StaOk) {
        return CliDataFileFailure(io, error);
    }
    return CliSuccess;
}
