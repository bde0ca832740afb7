/*
 * Reads one result file into StudentData: the variable names are scanned for the result column,
 * the factor columns are settled, and then the cases are copied row by row. The factor columns
 * start where the caller says, or else are found by name, or else must fill the space before the
 * first result column. Cases with a non-finite factor or response are counted but dropped, so
 * Settings and Responses stay parallel. Failures of the library set Unreadable, while data that do
 * not fit the experiment leave it false.
 */
#include "StudentFile.h"

#include "DesignSeries.h"
#include "FileNameText.h"
#include "StaFile.h"

#include <cmath>

namespace {

// Reports the library's most recent error, so it has to be called before another library call can
// replace that text.
QString LibraryError() {
    return QString::fromStdString(StaLastError());
}

} // namespace

StudentFileResult ReadStudentFile(const QString& path, int factorCount,
                                  std::optional<int> firstFactor) {
    // Opened for reading only: a submission may be read-only or lie in a read-only folder, and
    // others may go on reading it meanwhile. Given up without a commit.
    const StaFileHandle file = StaFileHandle::OpenReadOnly(EncodeArgument(path).constData());
    if (!file) {
        return {std::nullopt, LibraryError(), true};
    }
    const StaHandle h = file.Get();
    const int variables = StaGetNVars(h);
    const std::int32_t cases = StaGetNCases(h);
    if (variables < 0 || cases < 0) {
        return {std::nullopt, LibraryError(), true};
    }

    StudentData data;
    data.Cases = cases;
    int firstResult = 0;
    std::vector<QString> names;
    for (int v = 1; v <= variables; ++v) {
        const std::optional<std::string> name = StaVariableName(h, static_cast<std::int16_t>(v));
        if (!name) {
            return {std::nullopt, LibraryError(), true};
        }
        names.push_back(QString::fromStdString(*name));
        if (*name == ResultColumnName) {
            // A file may hold several result columns. The first one bounds the leading factors in
            // the positional fallback, the last one supplies the responses: with results in
            // variables 4 and 6, firstResult is 4, ResultVariable is 6 and ResultVariables is 2.
            firstResult = firstResult == 0 ? v : firstResult;
            data.ResultVariable = v;
            ++data.ResultVariables;
        }
    }
    if (data.ResultVariable == 0) {
        return {std::nullopt,
                QStringLiteral("A fájlban nincs %1 nevű változó: nem lefuttatott terv és nem "
                               "mérési napló.")
                    .arg(ResultColumnName)};
    }
    std::optional<FactorColumns> byName;
    if (!firstFactor) {
        byName = FactorColumnsByName(names, factorCount);
    }
    if (byName) {
        data.Columns = *byName;
    } else {
        if (!firstFactor) {
            if (firstResult - 1 != factorCount) {
                return {std::nullopt,
                        QStringLiteral("Az első %1 változó előtt %2 változó van, a faktorok "
                                       "száma %3, és a változók nevei (x1, x2, ...) sem adják "
                                       "meg a faktorokat; a --first-factor N adja meg, melyik "
                                       "változóban áll az 1. faktor.")
                            .arg(ResultColumnName)
                            .arg(firstResult - 1)
                            .arg(factorCount)};
            }
            firstFactor = 1;
        }
        // Three factors from variable 2 give last = 4. The block has to end inside the file and
        // must not cover the column the responses are read from.
        const int last = *firstFactor + factorCount - 1;
        if (*firstFactor < 1 || last > variables ||
            (data.ResultVariable >= *firstFactor && data.ResultVariable <= last)) {
            return {std::nullopt, QStringLiteral("A(z) %1. változótól kezdve nem fér el %2 "
                                                 "faktor az eredmény változója előtt.")
                                      .arg(*firstFactor)
                                      .arg(factorCount)};
        }
        data.Columns = FactorColumns::Consecutive(factorCount, *firstFactor);
        // A contradicting name is passed on as a warning and does not stop the reading, since the
        // position decides here.
        if (const auto conflicts = NameConflicts(data.Columns, names); !conflicts.empty()) {
            data.ColumnWarning = NameConflictText(conflicts);
        }
    }
    data.FirstFactorVariable = static_cast<int>(data.Columns.Of(1));

    for (std::int32_t c = 1; c <= cases; ++c) {
        std::vector<double> setting(static_cast<std::size_t>(factorCount));
        bool complete = true;
        for (int j = 0; j < factorCount; ++j) {
            const auto variable = static_cast<std::int16_t>(data.Columns.Of(j + 1));
            if (StaGetData(h, variable, c, &setting[static_cast<std::size_t>(j)]) != StaOk) {
                return {std::nullopt, LibraryError(), true};
            }
            complete = complete && std::isfinite(setting[static_cast<std::size_t>(j)]);
        }
        double response = 0;
        if (StaGetData(h, static_cast<std::int16_t>(data.ResultVariable), c, &response) != StaOk) {
            return {std::nullopt, LibraryError(), true};
        }
        // One non-finite cell drops the whole case, yet Cases still counts it: 20 cases with 2
        // dropped give 18 settings and SkippedCases 2.
        if (!complete || !std::isfinite(response)) {
            ++data.SkippedCases;
            continue;
        }
        data.Settings.push_back(std::move(setting));
        data.Responses.push_back(response);
    }
    return {std::move(data), {}};
}
