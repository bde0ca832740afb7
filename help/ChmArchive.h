#pragma once
// Read access to a compiled help file (.chm) through chmlib. Damaged or foreign files fail to
// open; objects larger than a sane limit are refused rather than allocated.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

class ChmArchive {
public:
    // Empty when the file is missing, unreadable or not a compiled help file.
    static std::optional<ChmArchive> Open(const QString& path);

    // objectPath starts with "/", as inside the file ("/Sugo.htm"); letter case is ignored.
    std::optional<QByteArray> Read(const QString& objectPath) const;
    // The paths of the ordinary files inside.
    QStringList Files() const;

private:
    struct Closer {
        void operator()(chmFile* file) const;
    };
    explicit ChmArchive(chmFile* file);
    std::unique_ptr<chmFile, Closer> file_;
};
