// The temporary files of a save on Windows, which has no unnamed ones: always named
// ".NAME.meresszim-XXXXXX" (SaveTempFiles.h) in the folder of the file being saved, and held
// open by their save from creation until they are renamed or removed. A leftover of a killed
// save is a temporary that nobody holds open: it opens without sharing, and goes on that close.
#pragma once

#include <string>

// "folder\name".
std::string InFolder(const std::string& folder, const std::string& name);

// Creates a named temporary for the file `name`, open for reading and writing, and shared so
// that SQLite may open it by path and it may be renamed while open; returns its descriptor and sets
// `tempName`, or -1 with errno in `error`.
int CreateOwnedTempIn(const std::string& folder, const std::string& name, std::string& tempName,
                      int& error);
// Removes the temporaries (and their SQLite journals) that killed saves left in the folder.
void RemoveDeadTempsIn(const std::string& folder);
// As RemoveStaleSqliteCompanions in SaveTempFiles.h.
void RemoveStaleSqliteCompanionsIn(const std::string& folder, const std::string& name);
// Removes a save's own temporary (it goes when its last handle closes) and its journal;
// allocates nothing.
void RemoveOwnTemp(const wchar_t* tempPath, const wchar_t* journalPath);
