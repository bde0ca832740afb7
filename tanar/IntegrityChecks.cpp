/*
 * Measures the rows of each graded file against the noise-free model, compares the files pairwise
 * for shared results, and renders what it found as text or JSON. CheckIntegrity has to run first,
 * because it creates the FileIntegrity entries; AddRowChecks only adds to entries that exist,
 * finding them by file name. The findings are finished sentences by the time a check ends, so
 * IntegrityText merely prints them, while IntegrityJson gives the counts beside them. A grade with
 * an Error takes part in none of the checks. Models and signers are matched to the grades by
 * index.
 */
#include "IntegrityChecks.h"

#include "ShownName.h"

#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The residual on the scale where the noise is additive; NaN where it has no value.
double LinearisedResidual(const TransformRule& rule, double response, double noiseFree) {
    // Both values go through the same rule, so the difference can be held directly against the
    // noise's bound and standard deviation.
    return rule.NoiseScale(response) - rule.NoiseScale(noiseFree);
}

// With an unknown transform or a sigma of 0 the residual checks and the search for copies are both
// skipped. The test is for non-zero, so a negative sigma counts as noise too.
bool NoiseApplied(const HiddenModel& model) {
    return IsKnownTransform(model.TransformKind()) && model.NoiseSigma() != 0;
}

// One pass over the rows: a row outside the ranges is counted and goes no further, a row inside
// them goes on to the residual checks. ResidualRms stays NaN unless at least one row gave a finite
// residual.
FileIntegrity CheckFile(const HiddenModel& model, const Grade& grade, const NumberStyle& number) {
    FileIntegrity result;
    result.File = grade.File;
    result.ResidualRms = std::numeric_limits<double>::quiet_NaN();
    const FactorTable& f = model.Loaded.Factors;
    const StudentData& data = grade.Data;
    // Some slack for values that went through a text format.
    const double bound = std::abs(model.NoiseBound()) * (1 + 1e-6) + 1e-9;
    double squares = 0;
    int residuals = 0;
    // Responses is read at the same index as Settings, so it must hold at least as many entries.
    for (std::size_t r = 0; r < data.Settings.size(); ++r) {
        const std::vector<double>& setting = data.Settings[r];
        bool inside = true;
        // Factors are numbered from 1 and the vector from 0. The second condition stops at the end
        // of a row that has fewer values than the key has factors.
        for (int j = 1; j <= f.FactorCount && j <= static_cast<int>(setting.size()); ++j) {
            const double value = setting[static_cast<std::size_t>(j - 1)];
            if (value < f.FactorMin(j) || value > f.FactorMax(j)) {
                // Only the very first miss is kept as the example: inside is still true at a row's
                // first miss, and OutOfRange is raised after this loop, so it is still 0
                // throughout the first bad row.
                if (inside && result.OutOfRange == 0) {
                    result.FirstOutOfRange =
                        QStringLiteral("x%1 = %2 (%3..%4)")
                            .arg(j)
                            .arg(number(value), number(f.FactorMin(j)), number(f.FactorMax(j)));
                }
                inside = false;
            }
        }
        // A row counts once however many of its factors are outside, and its result is not held
        // against a model that may belong to another experiment.
        if (!inside) {
            ++result.OutOfRange;
            continue;
        }
        // This skips the residual part only; the range check above still has to see the remaining
        // rows.
        if (!NoiseApplied(model)) {
            continue;
        }
        const double residual = LinearisedResidual(model.TransformRules(), data.Responses[r],
                                                   NoiseFreeResponse(model, setting));
        // A single NaN or infinity would spoil the whole sum of squares, so such a row is left out
        // of the sum and of the row count.
        if (!std::isfinite(residual)) {
            continue;
        }
        // With a noise bound of 2 the limit is 2.000002001. A row beyond it still enters the sum
        // below, so it also raises the root mean square.
        if (std::abs(residual) > bound) {
            ++result.BeyondNoiseBound;
        }
        squares += residual * residual;
        ++residuals;
    }
    if (result.OutOfRange > 0) {
        result.Findings.push_back(
            QStringLiteral("%1 sorban a faktorérték kívül esik a kulcs tartományán (az első: %2): "
                           "nem ebből a kísérletből származik? (Vagy a --config maradt el?)")
                .arg(result.OutOfRange)
                .arg(result.FirstOutOfRange));
    }
    if (result.BeyondNoiseBound > 0) {
        result.Findings.push_back(
            QStringLiteral("%1 sorban az eredmény messzebb van a zaj nélküli modelltől, mint "
                           "amennyit a zaj valaha elérhet (±%2): ezt az értéket nem a program "
                           "mérte.")
                .arg(result.BeyondNoiseBound)
                .arg(number(model.NoiseBound())));
    }
    // Without a usable residual there is nothing to divide by. The divisor is the plain row count,
    // since the model is known and not fitted to these rows.
    if (residuals > 0) {
        result.ResidualRms = std::sqrt(squares / residuals);
        // With a noise standard deviation of 0.5, five or more residuals whose root mean square is
        // below 0.05 are reported.
        if (residuals >= MinRowsForScatter &&
            result.ResidualRms < TooLittleNoiseShare * model.NoiseSd()) {
            result.TooLittleNoise = true;
            result.Findings.push_back(
                QStringLiteral("Az eredmények szórása a zaj nélküli modell körül %1, a zajé %2: "
                               "zaj nélküli, beírt értékek?")
                    .arg(number(result.ResidualRms), number(model.NoiseSd())));
        }
    }
    return result;
}

// Counts distinct values, so repeats within a file do not add up: {1, 1, 2} and {1, 1, 3} share
// one value. The comparison is exact, with no tolerance, so results that are merely close do not
// count.
int SharedCount(const std::vector<double>& a, const std::vector<double>& b) {
    const std::set<double> values(a.begin(), a.end());
    std::set<double> shared;
    for (const double value : b) {
        if (values.contains(value)) {
            shared.insert(value);
        }
    }
    return static_cast<int>(shared.size());
}

// Used for the text only; IntegrityJson writes the file name as the grade holds it.
QString Name(const QString& file) {
    // Escaped as every name the instructor's program shows: a name cannot steer the terminal.
    return TanarShownName(QFileInfo(file).fileName());
}

} // namespace

ClassIntegrity CheckIntegrity(const HiddenModel& model, const std::vector<Grade>& grades,
                              const NumberStyle& number) {
    // The same pointer for each grade lets the one-model case run through the overload below. The
    // result keeps none of these pointers.
    const std::vector<const HiddenModel*> models(grades.size(), &model);
    return CheckIntegrity(models, grades, number);
}

// The models span needs an entry for each grade, and the pointer must not be null where the grade
// has no Error, as it is dereferenced unchecked.
ClassIntegrity CheckIntegrity(std::span<const HiddenModel* const> models,
                              const std::vector<Grade>& grades, const NumberStyle& number) {
    ClassIntegrity integrity;
    for (std::size_t k = 0; k < grades.size(); ++k) {
        if (grades[k].Error.isEmpty()) {
            integrity.Files.push_back(CheckFile(*models[k], grades[k], number));
        }
    }
    // Each pair is visited once, as b starts after a. Three files with the same results give three
    // entries: first and second, first and third, second and third.
    for (std::size_t a = 0; a < grades.size(); ++a) {
        for (std::size_t b = a + 1; b < grades.size(); ++b) {
            if (!grades[a].Error.isEmpty() || !grades[b].Error.isEmpty()) {
                continue;
            }
            // Without noise equal designs give equal results.
            if (!NoiseApplied(*models[a]) || !NoiseApplied(*models[b])) {
                continue;
            }
            const int count = SharedCount(grades[a].Data.Responses, grades[b].Data.Responses);
            // The smaller file can lower the requirement: one with a single row needs one shared
            // value, not two. A file without rows makes it 0, which the next test rejects so that
            // empty files are not called copies.
            const int needed = std::min<int>(
                SharedValuesForCopy, static_cast<int>(std::min(grades[a].Data.Responses.size(),
                                                               grades[b].Data.Responses.size())));
            if (needed > 0 && count >= needed) {
                integrity.Copies.push_back({grades[a].File, grades[b].File, count});
            }
        }
    }
    return integrity;
}

void AddRowChecks(ClassIntegrity& integrity, const std::vector<Grade>& grades, int factorCount,
                  const RowSigner& signer) {
    const std::vector<const RowSigner*> signers(grades.size(), &signer);
    AddRowChecks(integrity, grades, factorCount, signers);
}

// Files leaves out the grades with errors, so its indices can differ from those of grades and
// signers; hence the search by file name. A null signer leaves RowChecks unset.
void AddRowChecks(ClassIntegrity& integrity, const std::vector<Grade>& grades, int factorCount,
                  std::span<const RowSigner* const> signers) {
    for (FileIntegrity& file : integrity.Files) {
        for (std::size_t k = 0; k < grades.size(); ++k) {
            const Grade& grade = grades[k];
            if (grade.File != file.File || !grade.Error.isEmpty() || signers[k] == nullptr) {
                continue;
            }
            file.RowChecks = CheckFileRows(grade.File, factorCount, grade.Data.FirstFactorVariable,
                                           grade.Data.ResultVariable, *signers[k]);
            const RowCheckOutcome& outcome = *file.RowChecks;
            // An outcome with no error, a check column and no failed row adds no sentence, but it
            // stays in RowChecks and appears in the JSON.
            if (!outcome.Error.isEmpty() || !outcome.HasCheckColumn ||
                !outcome.FailedRows.empty()) {
                file.Findings.push_back(RowCheckText(outcome));
            }
            break;
        }
    }
}

QString IntegrityText(const ClassIntegrity& integrity) {
    QString text = QStringLiteral("\nHitelesség\n");
    bool any = false;
    for (const FileIntegrity& file : integrity.Files) {
        for (const QString& finding : file.Findings) {
            text += QStringLiteral("  %1: %2\n").arg(Name(file.File), finding);
            any = true;
        }
    }
    for (const SharedResults& copy : integrity.Copies) {
        text += QStringLiteral("  %1 és %2: %3 egyező eredményérték; a zaj futásonként "
                               "független, ezért ez másolat.\n")
                    .arg(Name(copy.First), Name(copy.Second))
                    .arg(copy.Count);
        any = true;
    }
    // The closing sentence is written only when neither loop above printed a line.
    if (!any) {
        text += QStringLiteral("  Nincs jele annak, hogy egy fájl nem e program méréseiből "
                               "származna.\n");
    }
    return text;
}

QJsonObject IntegrityJson(const ClassIntegrity& integrity) {
    QJsonArray files;
    for (const FileIntegrity& file : integrity.Files) {
        QJsonArray findings;
        for (const QString& finding : file.Findings) {
            findings.append(finding);
        }
        QJsonObject entry{{"file", file.File},
                          {"out_of_range_rows", file.OutOfRange},
                          {"beyond_noise_bound_rows", file.BeyondNoiseBound},
                          {"too_little_noise", file.TooLittleNoise},
                          {"findings", findings}};
        // The member is absent, not null, when no row check was made for the file.
        if (file.RowChecks) {
            QJsonArray failed;
            for (const int row : file.RowChecks->FailedRows) {
                failed.append(row);
            }
            entry.insert("row_checks", QJsonObject{{"check_column", file.RowChecks->HasCheckColumn},
                                                   {"checked_rows", file.RowChecks->CheckedRows},
                                                   {"failed_rows", failed}});
        }
        // JSON has no NaN, so a scatter that was not computed is written as an explicit null.
        entry.insert("residual_rms", std::isfinite(file.ResidualRms)
                                         ? QJsonValue(file.ResidualRms)
                                         : QJsonValue(QJsonValue::Null));
        files.append(entry);
    }
    QJsonArray copies;
    for (const SharedResults& copy : integrity.Copies) {
        copies.append(QJsonObject{{"files", QJsonArray{copy.First, copy.Second}},
                                  {"shared_results", copy.Count}});
    }
    return QJsonObject{{"files", files}, {"copies", copies}};
}
