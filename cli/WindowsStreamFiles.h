// The Windows side of the files behind "-" (StandardStreamFiles.h): paths are UTF-8 in the
// program and UTF-16 for the system, and the standard streams carry bytes untranslated.
#pragma once

#include "WidePaths.h"

#include <optional>
#include <string>

// A new folder with a unique name under the user's temporary folder (%TEMP%), as a UTF-8 path
// with "/" separators; std::nullopt with a Hungarian reason on failure.
std::optional<std::string> MakeWindowsTempFolder(std::string& error);
// The folder and everything in it, quietly.
void RemoveWindowsFolder(const std::string& path);
// A descriptor of a new file (it must not exist yet) for writing; others may delete it while
// it is open, so that a Ctrl-C can clear the folder. -1 with errno set on failure.
int CreateNewWindowsFile(const std::string& path);
// A descriptor of an existing file for reading; -1 with errno set on failure.
int OpenWindowsFileToRead(const std::string& path);
// Standard input or output in binary mode: no CR LF translation and no Ctrl-Z as end of file.
void UseBinaryMode(int fd);
// Standard output is a console window (a file, a pipe or NUL is not).
bool StandardOutputIsConsole();
