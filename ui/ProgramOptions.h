// The window program's own command line: --help and --version, answered on standard output
// before a display is needed, as the GNU conventions have it. Every other argument is left
// to Qt (its own options, such as -platform) and is otherwise ignored: the program reads
// none.
#pragma once

#include <QStringList>

#include <optional>
#include <ostream>

// The exit status when an information option was given and answered; nothing otherwise.
// `arguments` starts with the program's name.
std::optional<int> AnswerInformationOption(const QStringList& arguments, std::ostream& out);
