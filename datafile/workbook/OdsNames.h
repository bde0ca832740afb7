// Namespaces of the OpenDocument spreadsheet XML that the .ods code matches on.
#pragma once

#include <QStringView>

inline constexpr QStringView OdsOfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr QStringView OdsTableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr QStringView OdsTextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr QStringView OdsCalcextNs =
    u"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
