// The hidden models the tests grade against (the shipped table and each exercise) and design
// files filled by the engine itself.
#pragma once

#include "ConfigText.h"
#include "DesignSeries.h"
#include "HiddenModel.h"
#include "RowCheck.h"
#include "StaDesignData.h"
#include "StaFile.h"
#include "StartupConfig.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// "" for the shipped table, otherwise a file of exercises/.
inline ConfigTextTable TableOf(const std::string& exercise) {
    if (exercise.empty()) {
        return ConfigTextTable::Shipped();
    }
    QFile file(QStringLiteral(MERESSZIM_EXERCISES "/") + QString::fromStdString(exercise));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << exercise;
    return ConfigTextTable::Parse(QString::fromUtf8(file.readAll()));
}

inline HiddenModel ModelOf(const std::string& exercise) {
    return HiddenModelOfTable(TableOf(exercise));
}

// A central composite design in every factor, in natural units: the 2^k corners at coded
// +-factorial, the 2k axial points at +-axial, and `centres` centre points.
inline std::vector<std::vector<double>> CentralComposite(const HiddenModel& model, double factorial,
                                                         double axial, int centres) {
    const int k = model.FactorCount();
    std::vector<std::vector<double>> coded;
    for (int corner = 0; corner < (1 << k); ++corner) {
        std::vector<double> z;
        for (int i = 0; i < k; ++i) {
            z.push_back((corner >> i) & 1 ? factorial : -factorial);
        }
        coded.push_back(z);
    }
    for (int i = 0; i < k; ++i) {
        for (const double a : {-axial, axial}) {
            std::vector<double> z(static_cast<std::size_t>(k), 0.0);
            z[static_cast<std::size_t>(i)] = a;
            coded.push_back(z);
        }
    }
    for (int c = 0; c < centres; ++c) {
        coded.emplace_back(static_cast<std::size_t>(k), 0.0);
    }
    std::vector<std::vector<double>> natural;
    for (const auto& z : coded) {
        std::vector<double> x;
        for (int i = 1; i <= k; ++i) {
            const double value = model.ToNatural(i, z[static_cast<std::size_t>(i - 1)]);
            // Keep the ends exactly at the range's ends, as a design program writes them.
            x.push_back(std::clamp(value, model.Loaded.Factors.FactorMin(i),
                                   model.Loaded.Factors.FactorMax(i)));
        }
        natural.push_back(x);
    }
    return natural;
}

// Writes `rows` under `names` into a new .sta file.
inline void WriteRows(const std::string& path, const std::vector<std::string>& names,
                      const std::vector<std::vector<double>>& rows) {
    const StaHandle h = StaCreateFile(static_cast<std::int16_t>(names.size()),
                                      static_cast<std::int32_t>(rows.size()), path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    for (std::size_t v = 0; v < names.size(); ++v) {
        ASSERT_EQ(StaSetVarName(h, static_cast<std::int16_t>(v + 1), names[v].c_str()), StaOk);
    }
    for (std::size_t c = 0; c < rows.size(); ++c) {
        for (std::size_t v = 0; v < rows[c].size(); ++v) {
            ASSERT_EQ(StaSetData(h, static_cast<std::int16_t>(v + 1),
                                 static_cast<std::int32_t>(c + 1), rows[c][v]),
                      StaOk);
        }
    }
    ASSERT_EQ(StaCloseFile(h), StaOk);
}

// A design of X1..Xk filled with EREDMENY by the engine's series run, its noise drawn from a
// generator started at `seed` and reseeded from `clock`: a frozen clock makes it the same
// noise every run.
inline void WriteFilledDesign(const std::string& path, const HiddenModel& model,
                              const std::vector<std::vector<double>>& rows, SystemClock& clock,
                              std::uint64_t seed, const RowSigner* signer = nullptr) {
    std::vector<std::string> names;
    for (int i = 1; i <= model.FactorCount(); ++i) {
        names.push_back("X" + std::to_string(i));
    }
    WriteRows(path, names, rows);
    Experiment experiment = model.Loaded;
    experiment.Random = RandomSource(clock, seed);
    const StaHandle h = StaOpenFile(path.c_str());
    ASSERT_NE(h, 0) << StaLastError();
    StaDesignData data(h);
    const SeriesRunResult run = RunDesignSeries(data, experiment, 0, {}, signer);
    ASSERT_EQ(run.Status, SeriesRunStatus::Completed) << SeriesRunFailureText(run).toStdString();
}

// A design of X1..Xk filled with EREDMENY and each row's ELLENORZO by the engine's series run,
// as the program of a build with student variants fills it for the student `signer` names.
inline void WriteSignedDesign(const std::string& path, const HiddenModel& model,
                              const std::vector<std::vector<double>>& rows, SystemClock& clock,
                              std::uint64_t seed, const RowSigner& signer) {
    WriteFilledDesign(path, model, rows, clock, seed, &signer);
}

// Every variable's value per case of a .sta file.
inline std::vector<std::vector<double>> FileRows(const std::string& path) {
    const StaHandle h = StaOpenFile(path.c_str());
    EXPECT_NE(h, 0) << StaLastError();
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(StaGetNCases(h)));
    for (std::size_t c = 0; c < rows.size(); ++c) {
        for (int v = 1; v <= StaGetNVars(h); ++v) {
            double value = 0;
            StaGetData(h, static_cast<std::int16_t>(v), static_cast<std::int32_t>(c + 1), &value);
            rows[c].push_back(value);
        }
    }
    StaAbandonFile(h);
    return rows;
}
