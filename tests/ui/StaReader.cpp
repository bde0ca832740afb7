/*
 * Lets tests write a small data file with known cells, read one back as names and cases, or fetch
 * its raw bytes. CasesAsText and RecordText both format numbers with NumberText, so stored cases
 * and expected records can be compared as text.
 */
#include "StaReader.h"

#include "DataFileContents.h"
#include "DataFilePathBytes.h"
#include "DecimalText.h"
#include "StaFile.h"

#include <QFile>

StaContents ReadStaFile(const QString& path) {
    const DataFileContents read = ReadDataFile(DataFilePathBytes(path).toStdString());
    StaContents contents;
    contents.Opened = read.ok;
    for (const std::string& name : read.names) {
        contents.VariableNames.append(QString::fromStdString(name));
    }
    contents.Cases = read.cases;
    return contents;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteStaFile(const QString& path, int variables, int cases) {
    const StaHandle handle = StaCreateFile(static_cast<std::int16_t>(variables), cases,
                                           DataFilePathBytes(path).constData());
    if (handle == 0) {
        return false;
    }
    bool ok = true;
    for (int c = 1; c <= cases; ++c) {
        for (int v = 1; v <= variables; ++v) {
            // Case 2 of variable 3 gets 23, so a cell tells its own place; up to ten variables no
            // value occurs twice.
            ok = ok && StaSetData(handle, static_cast<std::int16_t>(v), c, c * 10.0 + v) == StaOk;
        }
    }
    // The handle is closed even if a cell failed, and success needs both.
    return StaCloseFile(handle) == StaOk && ok;
}

QList<QStringList> CasesAsText(const StaContents& contents) {
    QList<QStringList> cases;
    for (const std::vector<double>& row : contents.Cases) {
        QStringList texts;
        for (double value : row) {
            texts.append(NumberText(value));
        }
        cases.append(texts);
    }
    return cases;
}

QStringList RecordText(const std::vector<double>& factorValues, const QString& shownResult) {
    QStringList texts;
    for (double value : factorValues) {
        texts.append(NumberText(value));
    }
    texts.append(shownResult);
    return texts;
}
