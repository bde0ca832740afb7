// Paths and handles on Windows: the library's paths are UTF-8, the system's UTF-16.
#pragma once

#include "FileSystem.h"
#include "WidePaths.h"

#include <string>

// Opens `path` with all share modes, so that our own renames and deletes still work while it is
// open; returns a HANDLE as void* (INVALID_HANDLE_VALUE on failure, GetLastError() says why).
void* OpenShared(const std::string& path, unsigned long access, unsigned long disposition,
                 unsigned long flags = 0);
// Volume serial number and file index; false if the handle cannot tell.
bool HandleIdentity(void* handle, FileIdentity& identity);
// A CRT descriptor that owns the handle (closing it closes the handle), or -1 (the handle is
// then closed).
int DescriptorOf(void* handle, bool writable);
// The handle behind a CRT descriptor, INVALID_HANDLE_VALUE for a bad one.
void* HandleOf(int fd);
// The path of the handle's file once links and junctions are followed, without "\\?\"; empty
// when the system cannot tell.
std::string FinalPathOf(void* handle);
// GetFullPathNameW: the path made absolute from the current folder, without looking at the
// disk; empty with errno in `error` on failure.
std::string FullPathName(const std::string& path, int& error);
