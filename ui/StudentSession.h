// Start-up of a build with student variants: the student's identifier (remembered, or asked
// for once) and the table of that student's variant. A build without variants runs its table
// as it is and asks nothing.
#pragma once

#include "ConfigText.h"
#include "StudentIdStore.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

struct StudentSession {
    ConfigTextTable Table;
    QString StudentId; // empty without variants
};

// nullopt when the student declined to give an identifier. Throws ConfigError when the
// table's variant texts cannot be read.
std::optional<StudentSession>
StartStudentSession(const ConfigTextTable& built, std::span<const unsigned char> buildKey,
                    const StudentIdStore& store,
                    const std::function<std::optional<QString>()>& askStudentId);

// "Mérések szimulációja – ABC123": the window's title followed by the identifier.
QString StudentWindowTitle(const QString& title, const QString& studentId);
