// Whole-file reads for the command line. Files are written through the data-file library's
// SafeSave (datafile/SafeSave.h), which creates and replaces them safely.
#pragma once

#include <string>

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
