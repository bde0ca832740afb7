/*
 * Runs the dialog for choosing a data file and settles the path that comes out of it. AskDataFile
 * recalls the last folder and filter, builds the request, asks the user, completes the extension
 * and only then stores the choice. Both the filter count and the pattern lookup split the same
 * '|'-separated text, so its labels and patterns must stay in pairs.
 */
#include "DataFileDialogs.h"

#include "ProgramTexts.h"
#include "StaFile.h"

#include <QFileInfo>
#include <QStringList>

namespace {
// Labels and patterns alternate: "A|*.a|B|*.b" splits into 4 parts, which makes 2 filters.
int FilterCount(const QString& filter) {
    return static_cast<int>(filter.split(u'|').size() / 2);
}

// FileDialogMemory files the folder and filter under this name, so changing it loses what was
// remembered.
QString DialogName(DataFileDialogKind kind) {
    return kind == DataFileDialogKind::MeasurementLog ? QStringLiteral("log")
                                                      : QStringLiteral("design");
}
} // namespace

OpenFileRequest DataFileRequest(const QString& dataFolder, bool allowNewFile, int selectedFilter) {
    OpenFileRequest request;
    request.HideReadOnly = true;
    request.AllowNewFile = allowNewFile;
    request.InitialFolder = dataFolder;
    request.Filter = ProgramTexts::DataFileFilter;
    request.SelectedFilter = selectedFilter;
    return request;
}

int DefaultDataFileFilter(DataFileDialogKind kind) {
    // "Minden adatfájl" is the last filter.
    return kind == DataFileDialogKind::MeasurementLog
               ? 0
               : FilterCount(ProgramTexts::DataFileFilter) - 1;
}

QString AskDataFile(UserDialogs& dialogs, FileDialogMemory& memory, DataFileDialogKind kind,
                    const std::function<QString()>& dataFolder) {
    const QString name = DialogName(kind);
    const FileDialogMemory::Entry remembered = memory.Recall(name);
    // The remembered index may be older than the current filter list, so it is checked against the
    // list's length; -1 fails the test too.
    const bool filterKnown =
        remembered.Filter >= 0 && remembered.Filter < FilterCount(ProgramTexts::DataFileFilter);
    const bool newFile = kind == DataFileDialogKind::MeasurementLog;
    // dataFolder is called only when no folder is remembered.
    const OpenFileRequest request =
        DataFileRequest(remembered.Folder.isEmpty() ? dataFolder() : remembered.Folder, newFile,
                        filterKnown ? remembered.Filter : DefaultDataFileFilter(kind));
    const OpenFileAnswer answer = dialogs.AskOpenFileName(request);
    // A name typed without an extension would be hidden by the filter it was typed under; an
    // existing design is taken as it is named.
    const QString path = WithFilterExtension(answer, request.Filter, !newFile);
    // A cancelled dialog leaves the earlier folder and filter in place.
    if (!path.isEmpty()) {
        memory.Remember(name, path, answer.SelectedFilter);
    }
    return path;
}

QString WithFilterExtension(const OpenFileAnswer& answer, const QString& filter,
                            bool onlyIfMissing) {
    // QFileInfo's suffix is what follows the last dot, so "pont" and "pont." both count as having
    // none.
    if (answer.Path.isEmpty() || !QFileInfo(answer.Path).suffix().isEmpty() ||
        (onlyIfMissing && QFileInfo::exists(answer.Path))) {
        return answer.Path;
    }
    const QStringList parts = filter.split(u'|');
    // Filter 1 has its pattern in part 3. An index past the end gives an empty pattern, and the
    // path then comes back unchanged.
    const qsizetype patternAt = 2 * qsizetype{answer.SelectedFilter} + 1;
    QString pattern = patternAt < parts.size() ? parts[patternAt] : QString();
    // "All data files" lists several: the first, the program's own, is the one to add.
    pattern = pattern.section(u';', 0, 0);
    // Only a plain "*.ext" can be added: "*.*" has a second star and "*." is shorter than 3
    // characters.
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3 ||
        pattern.indexOf(u'*', 1) >= 0) {
        return answer.Path;
    }
    // "pont_vegu." already has the dot.
    return answer.Path + (answer.Path.endsWith(u'.') ? pattern.mid(2) : pattern.mid(1));
}
