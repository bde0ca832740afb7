// Short names that tell a class's files apart: each file's name with as many of its folders
// in front as it takes to differ from every other file's ("a/terv.csv", "b/terv.csv"), so
// that two students' files of the same name get rows and pictures one can tell apart.
#pragma once

#include <QStringList>

QStringList DistinctNames(const QStringList& paths);

// A name usable as a file name: the folders joined with "-", the extension dropped.
QString DistinctFileStem(const QString& distinctName);
