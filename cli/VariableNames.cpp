/*
 * Lists a file's variable names and words the factor assignment. One unreadable name drops the
 * whole list, so index i in a returned list is always variable i + 1.
 */
#include "VariableNames.h"

std::optional<std::vector<QString>> VariableNames(StaHandle handle) {
    const int variables = StaGetNVars(handle);
    if (variables < 0) {
        return std::nullopt;
    }
    std::vector<QString> names;
    // Counting in int keeps the increment after variable 32767 from overflowing.
    for (int v = 1; v <= variables; ++v) {
        const std::optional<std::string> name =
            StaVariableName(handle, static_cast<std::int16_t>(v));
        if (!name) {
            return std::nullopt;
        }
        names.push_back(QString::fromStdString(*name));
    }
    return names;
}

std::string FactorColumnsText(const FactorColumns& columns) {
    std::string text;
    for (std::size_t j = 0; j < columns.Variables.size(); ++j) {
        text += (j == 0 ? "x" : ", x") + std::to_string(j + 1) + " = " +
                std::to_string(columns.Variables[j]) + ". változó";
    }
    return text;
}
