// A QIODevice over a file descriptor that the caller keeps open and owns, reading and writing
// at explicit offsets (pread/pwrite): no other descriptor of the file is ever opened or
// closed, which would drop the process's fcntl locks on it, and a failure keeps its errno for
// the user's message.
#pragma once

#include <QIODevice>

class WorkbookFdDevice : public QIODevice {
public:
    explicit WorkbookFdDevice(int fd)
        : fd_(fd) {}
    ~WorkbookFdDevice() override;

    // Always unbuffered: every read and write goes to the descriptor at pos().
    bool open(OpenMode mode) override;
    bool seek(qint64 pos) override;
    qint64 size() const override;
    bool isSequential() const override { return false; }

    // errno of the last failed read, write or size query; 0 when none failed.
    int LastError() const { return error_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    qint64 offset_ = 0;
    mutable int error_ = 0;
};
