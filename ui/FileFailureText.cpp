/*
 * Builds the messages for failed file operations: a general text, then the reason that
 * StaLastFailure reports at the time of the call.
 */
#include "FileFailureText.h"

#include "ProgramTexts.h"
#include "StaFile.h"

namespace {

QString WithReason(const QString& text, const FileResult& failure) {
    const QString reason = QString::fromStdString(failure.message);
    // Without a reason the text stands alone, with no blank lines trailing it.
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason;
}

} // namespace

QString FileFailureText(const QString& text) {
    return WithReason(text, StaLastFailure());
}

QString OpenFailedText() {
    // One copy serves both the choice of text and the reason, so the two describe the same
    // failure.
    const FileResult failure = StaLastFailure();
    switch (failure.problem) {
    case FileProblem::OpenInSpreadsheet:
        // The second line names the program that holds the file instead.
        return WithReason(QStringLiteral("A fájl megnyitása NEM sikerült !\r\n\r\n") +
                              ProgramTexts::CloseInProgramText.arg(
                                  QString::fromStdString(WithArticle(failure.program))),
                          failure);
    default:
        return WithReason(ProgramTexts::OpenFailedText, failure);
    }
}
