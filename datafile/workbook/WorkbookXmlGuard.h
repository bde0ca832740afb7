// A device between a workbook's XML part and the stream reader that stops the reading when the
// XML goes beyond WorkbookLimits.h: one text or tag longer than WorkbookMaxXmlRunBytes (the
// reader would hold it whole, a value of a billion digits included), or elements nested deeper
// than WorkbookMaxXmlDepth (the reader keeps a stack of them). It looks at the bytes only as
// far as it needs to tell text, tags, comments, CDATA and declarations apart.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>

class WorkbookXmlGuard : public QIODevice {
public:
    explicit WorkbookXmlGuard(QIODevice& source);

    // The bound the XML went beyond (WorkbookLimits.h words); empty while it keeps within.
    const QString& Exceeded() const { return exceeded_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State : std::uint8_t {
        Text,
        Open,
        Bang,
        Comment,
        CData,
        Declaration,
        Pi,
        Start,
        End
    };
    bool Scan(const char* data, qint64 size);

    QIODevice& source_;
    QString exceeded_;
    State state_ = State::Text;
    std::int64_t run_ = 0;
    int depth_ = 0;
    int brackets_ = 0;
    char quote_ = 0;
    char last_ = 0, beforeLast_ = 0;
    int bangSeen_ = 0; // characters after "<!" while telling a comment from CDATA
};
