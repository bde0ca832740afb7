/*
 * Copies raw bytes in blocks, or XML token by token with a hook that may replace an element's
 * start or the whole element.
 */
#include "WorkbookStreamCopy.h"

#include <algorithm>

qint64 WorkbookCopyBytes(QIODevice& in, QIODevice* out, qint64 count) {
    char block[64 * 1024];
    qint64 copied = 0;
    while (count < 0 || copied < count) {
        const qint64 want =
            count < 0 ? qint64{sizeof block} : std::min<qint64>(count - copied, sizeof block);
        const qint64 n = in.read(block, want);
        // Reading nothing is the normal end when no count was given, but a failure when bytes are
        // still owed.
        if (n < 0 || (n == 0 && count >= 0)) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        if (out != nullptr && out->write(block, n) != n) {
            return -1;
        }
        copied += n;
    }
    return copied;
}

bool WorkbookXmlCopyPart(QXmlStreamReader& reader, QXmlStreamWriter& writer, WorkbookXmlOut& out,
                         const std::function<WorkbookXmlStep(int depth)>& atStart,
                         QString& detail) {
    int depth = 0;
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const WorkbookXmlStep step = atStart(depth);
            if (step == WorkbookXmlStep::Started) {
                continue;
            }
            // The hook has read past the element's end, so the depth is taken back here. After
            // Started the end is still to come and lowers it in the loop.
            if (step == WorkbookXmlStep::Consumed) {
                --depth;
                continue;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
        out.CopyCurrent(reader);
    }
    if (reader.hasError()) {
        detail = WorkbookXmlErrorDetail(reader);
        return false;
    }
    return !writer.hasError();
}
