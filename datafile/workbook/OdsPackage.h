// The package of an OpenDocument file: which kind of document its "mimetype" says it is, and
// whether its content is encrypted (a password-protected file).
#pragma once

#include "WorkbookZip.h"

#include <QString>

enum class OdsPackageStatus {
    Spreadsheet, // .ods or .ots
    NotOpenDocument,
    OtherDocument, // text, drawing ...: `foreign` names it
    Encrypted,
    Damaged,
};

OdsPackageStatus OdsCheckPackage(WorkbookZipSource& zip, QString& foreign);

inline constexpr const char* OdsContentPart = "content.xml";
