// Saving the first table of an .ods package: content.xml streamed from the loaded package to
// the new one, with only the cells whose content the program changed rewritten. Repeated rows
// and cells are split where a changed cell falls inside them; columns are declared for new
// variables.
#pragma once

#include "WorkbookTarget.h"

#include <QIODevice>
#include <QString>

// False when the loaded content cannot be read again or the output cannot be written.
bool OdsWriteContent(QIODevice& in, QIODevice& out, const WorkbookTarget& target, QString& detail);
