#pragma once
// Path pieces as the help class needs them, with this platform's separators.

#include <QString>

// A name with a separator is a path; '/' separates everywhere, '\' on Windows only, so on
// Linux a backslash is an ordinary character of a file name.
bool HasPathSeparator(const QString& name);
QString FileNamePart(const QString& path);
QString FolderPart(const QString& path);
// folder + the native separator + name.
QString JoinHelpPath(const QString& folder, const QString& name);
