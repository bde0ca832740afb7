// A file failure as the window tells it: the program's fixed lines first, then, after an
// empty line, the data-file library's Hungarian reason for its last failure.
#pragma once

#include <QString>

QString FileFailureText(const QString& text);
