/*
 * Assigns each file to a roster student by its row check values, grades it against that student's
 * variant and gathers the class's integrity checks. GradeRoster makes one signer per student, lets
 * Match choose among them and, for a match, builds or reuses the student's model before grading.
 * Roster, Models and RosterFile::Student share one index, and RosterIntegrity relies on every
 * matched file having a non-null model.
 */
#include "RosterGrade.h"

#include "RowCheckFile.h"
#include "StartupConfig.h"
#include "StudentVariant.h"

namespace {

// Finds the file's student among `signers`; sets Student, MatchedRows or NoMatch.
void Match(RosterFile& file, const StudentData& data, int factorCount,
           const std::vector<RowSigner>& signers) {
    // Each signer makes CheckFileRows open and read the file again, so the work grows with files
    // times students.
    for (std::size_t s = 0; s < signers.size(); ++s) {
        const RowCheckOutcome outcome =
            CheckFileRows(file.Graded.File, factorCount, data.FirstFactorVariable,
                          data.ResultVariable, signers[s]);
        file.HasCheckColumn = outcome.HasCheckColumn;
        // Neither a read error nor a missing column depends on the signer, so the first outcome
        // settles it for the whole roster.
        if (!outcome.Error.isEmpty() || !outcome.HasCheckColumn) {
            file.NoMatch = RowCheckText(outcome);
            return;
        }
        // MatchedRows starts at 0 and the comparison is strict: a student needs at least one
        // matching row, and a tie keeps the earlier one. With 12 checked rows and 2 failed,
        // matched is 10, and a later student with 10 does not take over.
        const int matched = outcome.CheckedRows - static_cast<int>(outcome.FailedRows.size());
        if (matched > file.MatchedRows) {
            file.MatchedRows = matched;
            file.Student = static_cast<int>(s);
        }
    }
    if (file.Student < 0) {
        file.NoMatch = QStringLiteral("egyik névsorbeli azonosító ellenőrző értékei sem illenek "
                                      "a soraihoz: nem a névsor egyik hallgatójának fájlja, vagy "
                                      "nem e programváltozat írta");
    }
}

} // namespace

RosterGrading GradeRoster(const ConfigTextTable& table, std::span<const unsigned char> buildKey,
                          const std::vector<RosterStudent>& roster, const QStringList& files,
                          std::optional<int> firstFactor) {
    RosterGrading grading;
    grading.Roster = roster;
    // One null slot per student; a slot still null after the last file marks the student as
    // missing.
    grading.Models.resize(roster.size());
    // Variants move coefficients only: every variant has the table's factors.
    const int factorCount = HiddenModelOfTable(table).FactorCount();
    std::vector<RowSigner> signers;
    for (const RosterStudent& student : roster) {
        signers.emplace_back(buildKey, student.Id);
    }
    for (const QString& path : files) {
        RosterFile file;
        file.Graded.File = path;
        // Read before matching, because Match needs the variable positions found here.
        StudentFileResult read = ReadStudentFile(path, factorCount, firstFactor);
        if (!read.Data) {
            file.Graded.Error = read.Error;
            file.Graded.Unreadable = read.Unreadable;
            grading.Files.push_back(std::move(file));
            continue;
        }
        Match(file, *read.Data, factorCount, signers);
        if (file.Student < 0) {
            grading.Files.push_back(std::move(file));
            continue;
        }
        const auto s = static_cast<std::size_t>(file.Student);
        // Built at the student's first matched file and shared by later ones, so the optimum is
        // searched for once per student.
        if (!grading.Models[s]) {
            HiddenModel model = HiddenModelOfTable(StudentTable(table, buildKey, roster[s].Id));
            ModelOptimum optimum = FindModelOptimum(model);
            grading.Models[s] = std::make_shared<const StudentModel>(
                StudentModel{std::move(model), std::move(optimum), signers[s]});
        }
        const StudentModel& student = *grading.Models[s];
        // This replaces Graded as a whole, so the identifier and name have to be set after it.
        file.Graded = GradeStudentFile(student.Model, student.Optimum, path, firstFactor);
        file.Graded.StudentId = roster[s].Id;
        file.Graded.StudentName = roster[s].Name;
        grading.Files.push_back(std::move(file));
    }
    for (std::size_t s = 0; s < roster.size(); ++s) {
        if (!grading.Models[s]) {
            grading.Missing.push_back(static_cast<int>(s));
        }
    }
    return grading;
}

ClassIntegrity RosterIntegrity(const RosterGrading& grading, const NumberStyle& number) {
    // Only matched files: an unmatched one has no model to be checked against.
    std::vector<Grade> grades;
    // These point into the models that `grading` owns; grades, models and signers must stay
    // parallel, one entry per matched file.
    std::vector<const HiddenModel*> models;
    std::vector<const RowSigner*> signers;
    int factorCount = 0;
    for (const RosterFile& file : grading.Files) {
        if (file.Student < 0) {
            continue;
        }
        const StudentModel& student = *grading.Models[static_cast<std::size_t>(file.Student)];
        grades.push_back(file.Graded);
        models.push_back(&student.Model);
        signers.push_back(&student.Signer);
        // Any matched file will do, since all variants have the same factors; it stays 0 when
        // nothing matched.
        factorCount = student.Model.FactorCount();
    }
    ClassIntegrity integrity = CheckIntegrity(models, grades, number);
    AddRowChecks(integrity, grades, factorCount, signers);
    return integrity;
}
