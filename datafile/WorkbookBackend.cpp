#include "WorkbookBackend.h"

namespace {

const char* NotYet = "a munkafüzet-formátumok olvasása még nem készült el";

} // namespace

std::unique_ptr<DataFileBackend> WorkbookBackend::Open(const std::string& path,
                                                       StaFileFormat format, StaAccess access,
                                                       std::string& error) {
    std::unique_ptr<WorkbookBackend> backend(new WorkbookBackend(format));
    if (backend->Attach(path, access, error) != StaOk) {
        return nullptr;
    }
    return backend;
}

std::unique_ptr<DataFileBackend> WorkbookBackend::Create(const std::string& path, StaFileFormat,
                                                         std::unique_ptr<StaTable>, bool, bool,
                                                         std::string& error) {
    error = "A(z) „" + path + "” adatfájl nem hozható létre: " + NotYet + ".";
    return nullptr;
}

StaStatus WorkbookBackend::WriteNew(const StaTable&, const std::string&, StaFileFormat, bool,
                                    std::string& error) {
    error = NotYet;
    return StaErrIo;
}

std::string WorkbookBackend::Description() const {
    return format_ == StaFileFormat::Xlsx ? "Excel-munkafüzet (.xlsx)"
                                          : "OpenDocument-táblázat (.ods)";
}

StaStatus WorkbookBackend::Load(int, std::string& reason) {
    reason = NotYet;
    return StaErrIo;
}

StaStatus WorkbookBackend::Save(int, int, std::string& reason) {
    reason = NotYet;
    return StaErrIo;
}
