/*
 * Wraps chmlib: opens a compiled help file, lists the files inside it and reads one object whole
 * into memory. The open handle belongs to file_, whose Closer closes it when the archive goes.
 */
#include "ChmArchive.h"

#include <QFile>

#include <chm_lib.h>

namespace {
// A manual page or picture is far below this; a larger length means a damaged directory.
constexpr LONGUINT64 kMaxObjectSize = 64ull * 1024 * 1024;

// Runs once per file during chm_enumerate; context is the QStringList that Files passes in.
int CollectFile(chmFile*, chmUnitInfo* unit, void* context) {
    static_cast<QStringList*>(context)->append(QString::fromUtf8(unit->path));
    return CHM_ENUMERATOR_CONTINUE;
}
} // namespace

void ChmArchive::Closer::operator()(chmFile* file) const {
    chm_close(file);
}

ChmArchive::ChmArchive(chmFile* file)
    : file_(file) {}

std::optional<ChmArchive> ChmArchive::Open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    chmFile* file = chm_open(name.constData());
    if (file == nullptr)
        return std::nullopt;
    return ChmArchive(file);
}

std::optional<QByteArray> ChmArchive::Read(const QString& objectPath) const {
    const QByteArray path = objectPath.toUtf8();
    chmUnitInfo unit{};
    if (chm_resolve_object(file_.get(), path.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // The length comes from the file itself, so it is checked before it sizes the buffer.
    if (unit.length > kMaxObjectSize)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    // An existing but empty object gives an empty array, unlike nullopt for a failed read.
    if (unit.length == 0)
        return data;
    const LONGINT64 read =
        chm_retrieve_object(file_.get(), &unit, reinterpret_cast<unsigned char*>(data.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // The buffer starts uninitialized, so a short read would leave garbage at its end.
    if (read != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return data;
}

QStringList ChmArchive::Files() const {
    QStringList files;
    chm_enumerate(file_.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &files);
    return files;
}
