// Bounds on what a workbook may make a load set aside. A package of a few kilobytes can ask
// for gigabytes (a row repeated a million times, one value of a billion digits, a zip bomb):
// each bound is checked before the memory or time it guards is spent, and a file beyond one is
// refused with a message that names it. Within them a load needs about 8 bytes per cell of the
// used range, the same again at most WorkbookMaxSnapshotCells for the save's record of the
// loaded cells, and a few megabytes of buffers.
#pragma once

#include "DataFileLimits.h"

#include <QString>

#include <cstdint>

// Cells of the first sheet's used range: variables × cases (200 MB as doubles).
inline constexpr std::int64_t WorkbookMaxCells = 25'000'000;
// Loaded cells the save remembers to add cells in place; a larger table is saved by rewriting
// the sheet, which needs no copy of the cells.
inline constexpr std::int64_t WorkbookMaxSnapshotCells = 4'000'000;
// Characters of one cell's text (the most a spreadsheet program puts in a cell).
inline constexpr std::int64_t WorkbookMaxTextChars = 32'767;
// Bytes of XML between two '<': a text or a tag. A cell's text within the bound above, with
// every character escaped, stays below it.
inline constexpr std::int64_t WorkbookMaxXmlRunBytes = 256 * 1024;
// Open elements at a time.
inline constexpr int WorkbookMaxXmlDepth = 256;
// Entries of the zip package.
inline constexpr std::int64_t WorkbookMaxEntries = 10'000;
// Inflated bytes of one part, and of all parts together.
inline constexpr std::int64_t WorkbookMaxPartBytes = std::int64_t{512} << 20;
inline constexpr std::int64_t WorkbookMaxPackageBytes = DataFileMaxInputBytes;
// Inflated size over stored size of a part larger than WorkbookRatioFromBytes. Sheets of
// numbers deflate about 5 to 20 times; deflate cannot exceed about 1032.
inline constexpr std::int64_t WorkbookMaxRatio = 200;
inline constexpr std::int64_t WorkbookRatioFromBytes = std::int64_t{4} << 20;

// The Hungarian words for a bound that a file exceeds, to follow "… nem tölthető be: ".
QString WorkbookLimitCells();
QString WorkbookLimitText();
QString WorkbookLimitXmlRun();
QString WorkbookLimitXmlDepth();
QString WorkbookLimitEntries();
QString WorkbookLimitPart(const QString& part);
QString WorkbookLimitPackage();
QString WorkbookLimitRatio(const QString& part);
