// What meresszim-tanar's --help, `help COMMAND` and `COMMAND --help` say.
#pragma once

#include "CliParser.h"

#include <string>

std::string TanarOverviewHelp();

// The usage, description and options of "model", "grade" or "plot".
CliSyntax TanarCommandSyntax(const char* command);

std::string TanarExitStatusHelp();
