// The streaming copies of the workbook writers: bytes from one device to another, and an XML
// part token by token with the writer's hooks at chosen start elements.
#pragma once

#include "WorkbookXml.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

// Copies `count` bytes from `in` to `out` in blocks, or everything to the end of `in` when
// `count` is negative. A null `out` skips the bytes. Returns the bytes copied, or -1 when a
// read or write failed or `in` ended before `count` bytes.
qint64 WorkbookCopyBytes(QIODevice& in, QIODevice* out, qint64 count = -1);

// What a hook did with the start element the reader is on.
enum class WorkbookXmlStep {
    Copy,     // nothing: the element's start is copied as it is
    Started,  // it wrote the start itself; what is inside follows as usual
    Consumed, // it wrote the element through its end element
};

// Copies the part from `reader` to `out`, calling `atStart` with the depth (1 for the root) of
// every start element. False with `detail` set when the XML is broken; false when the writer
// failed.
bool WorkbookXmlCopyPart(QXmlStreamReader& reader, QXmlStreamWriter& writer, WorkbookXmlOut& out,
                         const std::function<WorkbookXmlStep(int depth)>& atStart, QString& detail);
