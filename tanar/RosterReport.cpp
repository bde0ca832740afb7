/*
 * Renders a RosterGrading as Hungarian text for reading and as JSON for scripts. Both forms walk
 * the roster by index, pick the files whose Student equals it, and then list the students without
 * a file and the files without a student. Models is dereferenced only for a student with a matched
 * file, where GradeRoster has filled the slot.
 */
#include "RosterReport.h"

#include "GradeReport.h"
#include "GradeScore.h"
#include "ShownName.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Why a file has no student: it could not be read, or its check values are nobody's.
QString NoStudentReason(const RosterFile& file) {
    // A file that could not be read never reached Match, so its NoMatch is empty and the read
    // error has to be used.
    return file.Graded.Error.isEmpty() ? file.NoMatch
                                       : QStringLiteral("nem értékelhető: ") + file.Graded.Error;
}

// The same for scripts.
const char* NoStudentKind(const RosterFile& file) {
    // The error is tested first because an unreadable file also has HasCheckColumn at its default
    // of false.
    return !file.Graded.Error.isEmpty() ? "unreadable"
           : !file.HasCheckColumn       ? "no_check_column"
                                        : "no_identifier_matches";
}

} // namespace

QString RosterText(const RosterGrading& grading, const NumberStyle& number) {
    QString t;
    for (const RosterFile& file : grading.Files) {
        // An unmatched file has no model to print a section from; it is listed at the end with its
        // reason.
        if (file.Student < 0) {
            continue;
        }
        const StudentModel& student = *grading.Models[static_cast<std::size_t>(file.Student)];
        t += GradeSectionText(student.Model, student.Optimum, file.Graded, number) + u'\n';
    }
    t += QStringLiteral("Névsor\n");
    for (std::size_t s = 0; s < grading.Roster.size(); ++s) {
        const RosterStudent& student = grading.Roster[s];
        QStringList entries;
        // The whole file list is scanned for each student, so one with several files gets them
        // all, in the order given.
        for (const RosterFile& file : grading.Files) {
            if (file.Student != static_cast<int>(s)) {
                continue;
            }
            // Dereferenced only past the check above: a file matched to s guarantees that
            // Models[s] is set.
            const ModelOptimum& optimum = grading.Models[s]->Optimum;
            const QString name = TanarShownName(file.Graded.File);
            // ScoreInBox's value is scaled to a percentage, so 0.85 becomes 85; the result is used
            // only if the file has no error and the score is finite.
            const double score = 100 * ScoreInBox(file.Graded, optimum);
            if (!file.Graded.Error.isEmpty()) {
                entries << QStringLiteral("%1 (nem értékelhető)").arg(name);
            } else if (std::isfinite(score)) {
                entries << QStringLiteral("%1 (pontszám: %2%)").arg(name, number(score, 4));
            } else {
                entries << QStringLiteral("%1 (pontszám: nincs)").arg(name);
            }
        }
        // The three texts go in with one arg() call, so a `%1` inside a student's or file's name
        // is not taken for a placeholder.
        t += QStringLiteral("  %1  %2: %3\n")
                 .arg(student.Id, TanarShownName(student.Name),
                      entries.isEmpty() ? QStringLiteral("nincs fájl")
                                        : entries.join(QStringLiteral(", ")));
    }
    if (!grading.Missing.empty()) {
        t += QStringLiteral("\nFájl nélküli hallgatók (%1)\n").arg(grading.Missing.size());
        for (const int s : grading.Missing) {
            const RosterStudent& student = grading.Roster[static_cast<std::size_t>(s)];
            t += QStringLiteral("  %1  %2\n").arg(student.Id, TanarShownName(student.Name));
        }
    }
    // Collected before the heading is written, because the heading states the count.
    QString unmatched;
    int count = 0;
    for (const RosterFile& file : grading.Files) {
        if (file.Student < 0) {
            unmatched += QStringLiteral("  %1: %2\n")
                             .arg(TanarShownName(file.Graded.File), NoStudentReason(file));
            ++count;
        }
    }
    if (count > 0) {
        t += QStringLiteral("\nHallgatóhoz nem rendelhető fájlok (%1)\n").arg(count) + unmatched;
    }
    return t;
}

QJsonObject RosterJson(const RosterGrading& grading) {
    QJsonArray students;
    for (std::size_t s = 0; s < grading.Roster.size(); ++s) {
        const RosterStudent& student = grading.Roster[s];
        QJsonObject entry{{"id", student.Id}, {"name", student.Name}};
        // A set model means at least one matched file, so `grades` is not empty when it reaches
        // GradeJson.
        if (grading.Models[s]) {
            std::vector<Grade> grades;
            for (const RosterFile& file : grading.Files) {
                if (file.Student == static_cast<int>(s)) {
                    grades.push_back(file.Graded);
                }
            }
            // All of the student's files are graded into one object, of which only the file list
            // and the best setting are kept.
            const QJsonObject graded =
                GradeJson(grading.Models[s]->Model, grading.Models[s]->Optimum, grades);
            entry.insert("files", graded["files"]);
            entry.insert("best_in_range", graded["best_in_range"]);
        } else {
            // The key is present even without files, so a script can loop over it unconditionally;
            // best_in_range is left out, as there is no model.
            entry.insert("files", QJsonArray());
        }
        students.append(entry);
    }
    QJsonArray missing;
    // Missing holds roster indexes, not identifiers.
    for (const int s : grading.Missing) {
        const RosterStudent& student = grading.Roster[static_cast<std::size_t>(s)];
        missing.append(QJsonObject{{"id", student.Id}, {"name", student.Name}});
    }
    QJsonArray unmatched;
    for (const RosterFile& file : grading.Files) {
        if (file.Student < 0) {
            unmatched.append(QJsonObject{{"file", file.Graded.File},
                                         {"reason", NoStudentReason(file)},
                                         {"kind", NoStudentKind(file)}});
        }
    }
    // All three arrays are present even when empty.
    return QJsonObject{
        {"students", students}, {"students_without_file", missing}, {"unmatched_files", unmatched}};
}
