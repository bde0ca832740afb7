#include "FileConversion.h"

#include "CliParser.h"

#include <sys/stat.h>

#include <filesystem>

const char* const ExcelHuDescription =
    "CSV magyar táblázatkezelőnek: „;” elválasztó, tizedesvessző, UTF-8 BOM-mal, CR LF; a "
    "képletnek látszó nevek (=, +, -, @, tabulátor vagy CR az elején) elé ' kerül, hogy a "
    "táblázatkezelő ne futtassa őket. Nélküle a CSV pontos: „,” és tizedespont, a nevek "
    "változatlanul.";

StaFileFormat OutputFormat(const std::string& path, StaFileFormat fallback) {
    const StaFileFormat format = StaFormatForPath(path.c_str());
    if (format != StaFileFormat::Sta) {
        return format;
    }
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    const bool sta = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                     (path.substr(dot) == ".sta" || path.substr(dot) == ".STA");
    return sta ? StaFileFormat::Sta : fallback;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

int ConvertDataFile(const ConversionRequest& request, CliStreams& io) {
    const bool toStandardOutput = request.output == "-";
    if (!toStandardOutput) {
        if (SameFile(request.input, request.output)) {
            io.err << "meresszim-cli: a kimenet nem lehet maga a bemenet („" << request.input
                   << "”).\n";
            return CliFailure;
        }
        std::error_code ignored;
        if (!request.replace &&
            std::filesystem::exists(std::filesystem::symlink_status(request.output, ignored))) {
            io.err << "meresszim-cli: a(z) „" << request.output
                   << "” fájl már létezik; felülírásához adja meg a --force kapcsolót.\n";
            return CliFailure;
        }
    }
    const StaHandle h = StaOpenFile(request.input.c_str());
    if (h == 0) {
        io.err << "meresszim-cli: " << StaLastError() << "\n";
        return CliFailure;
    }
    if (const std::string note = StaReadingNote(h); !note.empty()) {
        io.err << "meresszim-cli: megjegyzés: " << request.input << ": " << note << ".\n";
    }
    StaStatus status = StaOk;
    if (toStandardOutput) {
        status = StaWriteCsv(h, request.csvStyle, [&](std::string_view bytes) {
            io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(io.out);
        });
        io.out.flush();
        if (status == StaOk && !io.out) {
            status = StaErrIo;
        }
    } else {
        StaCopyOptions options;
        options.format = request.format;
        options.csvStyle = request.csvStyle;
        options.replace = request.replace;
        status = StaSaveCopyAs(h, request.output.c_str(), options);
    }
    const std::string error = StaLastError();
    StaCloseFile(h); // nothing changed: the input stays as it was
    if (status != StaOk) {
        io.err << "meresszim-cli: "
               << (toStandardOutput && error.empty() ? "a szabványos kimenet nem írható." : error)
               << "\n";
        return CliFailure;
    }
    return CliSuccess;
}
