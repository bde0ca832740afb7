/*
 * Checks the measured rows of a data file against one signer and words the outcome in Hungarian.
 * CheckFileRows opens the file, looks for the check column beside the result, then reads each case
 * and asks the signer. Any failed read drops the partial outcome and returns the error alone.
 */
#include "RowCheckFile.h"

#include "DataFilePathBytes.h"
#include "StaFile.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace {

// Call it straight after the failing library call, since the text comes from StaLastError.
RowCheckOutcome Failed() {
    RowCheckOutcome outcome;
    outcome.Error = QString::fromStdString(StaLastError());
    return outcome;
}

} // namespace

RowCheckOutcome CheckFileRows(const QString& path, int factorCount, int firstFactor,
                              int resultVariable, const RowSigner& signer) {
    // Only read: given up without a commit.
    const StaFileHandle file = StaFileHandle::OpenReadOnly(DataFilePathBytes(path).constData());
    const StaHandle h = file.Get();
    if (h == 0) {
        return Failed();
    }
    const int variables = StaGetNVars(h);
    const std::int32_t cases = StaGetNCases(h);
    if (variables < 0 || cases < 0) {
        return Failed();
    }
    RowCheckOutcome outcome;
    // With the result in variable 4 the check column must be variable 5; a file with only 4
    // variables leaves HasCheckColumn false.
    const int checkVariable = resultVariable + 1;
    if (checkVariable <= variables) {
        const std::optional<std::string> name =
            StaVariableName(h, static_cast<std::int16_t>(checkVariable));
        if (!name) {
            return Failed();
        }
        outcome.HasCheckColumn = *name == CheckColumnName;
    }
    // Factors first and the result last, so 2 factors need 3 slots; the buffer is refilled for
    // each case.
    std::vector<double> row(static_cast<std::size_t>(factorCount + 1));
    for (std::int32_t c = 1; c <= cases; ++c) {
        // j counts from 0 while cases count from 1, so factor j is read from variable firstFactor
        // + j.
        for (int j = 0; j < factorCount; ++j) {
            if (StaGetData(h, static_cast<std::int16_t>(firstFactor + j), c,
                           &row[static_cast<std::size_t>(j)]) != StaOk) {
                return Failed();
            }
        }
        if (StaGetData(h, static_cast<std::int16_t>(resultVariable), c, &row.back()) != StaOk) {
            return Failed();
        }
        if (!std::isfinite(row.back())) {
            continue; // no result: nothing was measured in this row
        }
        ++outcome.CheckedRows;
        // Stays NaN without a check column; Match and RowCheckText therefore look at
        // HasCheckColumn before FailedRows.
        double check = NAN;
        if (outcome.HasCheckColumn &&
            StaGetData(h, static_cast<std::int16_t>(checkVariable), c, &check) != StaOk) {
            return Failed();
        }
        if (!signer.Matches(row, check)) {
            outcome.FailedRows.push_back(static_cast<int>(c));
        }
    }
    return outcome;
}

QString RowCheckText(const RowCheckOutcome& outcome) {
    // The order matters: FailedRows says something only once the file was read and has the column.
    if (!outcome.Error.isEmpty()) {
        return QStringLiteral("az ellenőrző értékek nem olvashatók: %1").arg(outcome.Error);
    }
    if (!outcome.HasCheckColumn) {
        return QStringLiteral("nincs %1 változó: a fájlt nem e programváltozat írta, vagy "
                              "átszerkesztették")
            .arg(QLatin1String(CheckColumnName));
    }
    if (outcome.FailedRows.empty()) {
        return QStringLiteral("mind a(z) %1 sor ellenőrző értéke rendben").arg(outcome.CheckedRows);
    }
    QStringList rows;
    for (const int row : outcome.FailedRows) {
        // Lists at most 20 rows: 25 failures show 20 numbers and an ellipsis, while the count
        // still says 25.
        if (rows.size() == 20) {
            rows << QStringLiteral("…");
            break;
        }
        rows << QString::number(row);
    }
    return QStringLiteral("%1 sor ellenőrző értéke hibás (átírt érték, másik hallgató vagy "
                          "másik fordítás programja, vagy kézzel beírt sor): %2. sor")
        .arg(outcome.FailedRows.size())
        .arg(rows.join(QStringLiteral(", ")));
}
