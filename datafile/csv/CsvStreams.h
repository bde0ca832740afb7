// Where CSV bytes come from and go to: a file descriptor in the program, memory in tests and
// fuzz targets. Reading is by offset, so a file can be read twice (once to size the work,
// once to load it) and read again while its new version is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CsvInput {
public:
    virtual ~CsvInput() = default;
    // Up to `size` bytes from `offset`; 0 at the end, -1 on failure with errno set.
    virtual long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
    // How many bytes the input holds as far as it knows (0: not known), so that readers size
    // their buffers to a small input.
    virtual std::uint64_t SizeHint() const { return 0; }
};

class CsvFileInput final : public CsvInput {
public:
    explicit CsvFileInput(int fd)
        : fd_(fd) {}
    long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::uint64_t SizeHint() const override;

private:
    int fd_;
};

class CsvMemoryInput final : public CsvInput {
public:
    explicit CsvMemoryInput(std::string_view bytes)
        : bytes_(bytes) {}
    long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::uint64_t SizeHint() const override { return bytes_.size(); }

private:
    std::string_view bytes_;
};

class CsvOutput {
public:
    virtual ~CsvOutput() = default;
    // False when the bytes could not be written; errno says why.
    virtual bool Write(std::string_view bytes) = 0;
};

class CsvStringOutput final : public CsvOutput {
public:
    bool Write(std::string_view bytes) override {
        text.append(bytes);
        return true;
    }
    std::string text;
};

// Collects small writes into larger ones.
class CsvBufferedOutput {
public:
    explicit CsvBufferedOutput(CsvOutput& out)
        : out_(out) {}
    void Append(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= FlushSize) {
            Flush();
        }
    }
    void Append(char c) {
        buffer_ += c;
        if (buffer_.size() >= FlushSize) {
            Flush();
        }
    }
    // False when any write so far failed.
    bool Flush();
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t FlushSize = 1 << 16;
    CsvOutput& out_;
    std::string buffer_;
    bool failed_ = false;
};
