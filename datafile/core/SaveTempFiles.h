// The temporary files of a save, in the folder of the file being saved.
//
// Unnamed (O_TMPFILE) where the file system allows it: nothing is left if the program dies.
// Otherwise named ".NAME.meresszim-XXXXXX": the save that creates one holds an OFD lock on it
// (byte TempOwnerOffset) until it is renamed or removed, so a later save can tell the leftover
// of a killed save (no lock) from a save in progress, and removes only the former.
#pragma once

#include "FileLock.h"

#include <string>

inline constexpr off_t TempOwnerOffset = FileLockOffset + FileLockLength;

// An unnamed temporary file in the folder, or -1 with errno in `error` (EOPNOTSUPP when the
// file system or the system cannot give one that can later be linked).
int CreateUnnamedTemp(int folderFd, int& error);
// Gives an unnamed temporary the name `name` in the folder; fails with EEXIST if it is taken.
// Returns 0 or errno.
int LinkUnnamedTemp(int fd, int folderFd, const std::string& name);

// Creates and locks a named temporary for the file `name`; returns its descriptor and sets
// `tempName`, or -1 with errno in `error`.
int CreateOwnedTemp(int folderFd, const std::string& name, std::string& tempName, int& error);
// Takes (F_WRLCK) or gives up (F_UNLCK) the owner's lock of a named temporary; 0 or errno.
int LockTempOwnerByte(int fd, short type);
// A fresh temporary name for the file `name`.
std::string TempNameFor(const std::string& name);
bool IsTempName(const std::string& name);

// Removes the temporaries (and their SQLite journals) that killed saves left in the folder.
void RemoveDeadTemps(int folderFd);

// Removes SQLite's journal, WAL and shared-memory files of `name` in the folder, recognised by
// their first bytes, so that they are never applied to a new file of that name. Only for a file
// whose lock the caller holds, or that does not exist.
void RemoveStaleSqliteCompanions(int folderFd, const std::string& name);

// Removes the named temporary `name` if it is still the file `fd`, and its SQLite journal
// `journal` (made beforehand, so that removing allocates nothing).
void RemoveOwnTemp(int folderFd, const std::string& name, const std::string& journal, int fd);
std::string TempJournalName(const std::string& tempName);
// Removes the name `name` if it still names the file `fd`.
void RemoveIfSameFile(int folderFd, const std::string& name, int fd);
