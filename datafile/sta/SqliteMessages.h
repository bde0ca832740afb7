// What a failed SQLite call means for the user: its kind and its Hungarian reason, from the
// extended result code and the errno SQLite saw.
#pragma once

#include "FileResult.h"

#include <string>

FileProblem SqliteProblem(int resultCode, int systemError);
std::string SqliteReason(int resultCode, int systemError);
