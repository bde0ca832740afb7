// A small CSV is read through buffers of its own size: each read of a few bytes zero-filled
// three buffers of 1 MiB, which held the fuzzer to 24 inputs a second.
#include "CsvReader.h"
#include "CsvStreams.h"
#include "CsvWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A memory input that notes the largest read it was asked for.
class MeasuringInput final : public CsvInput {
public:
    explicit MeasuringInput(std::string_view bytes, bool sizeKnown)
        : bytes_(bytes)
        , inner_(bytes)
        , sizeKnown_(sizeKnown) {}
    long ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        largest = std::max(largest, size);
        return inner_.ReadAt(offset, buffer, size);
    }
    std::uint64_t SizeHint() const override { return sizeKnown_ ? bytes_.size() : 0; }
    std::size_t largest = 0;

private:
    std::string_view bytes_;
    CsvMemoryInput inner_;
    bool sizeKnown_;
};

TEST(CsvReadBuffers, SmallInputsAreReadInSmallBuffers) {
    const std::string text = "a;b\n1,5;2\n3;4\n";
    MeasuringInput input(text, true);
    const CsvReadResult read = ReadCsv(input);
    ASSERT_EQ(read.status, StaOk) << read.error;
    EXPECT_LE(input.largest, 4096u);
    ASSERT_EQ(read.table->CaseCount(), 2);
    EXPECT_EQ(read.table->Columns()[0].cells[0], 1.5);

    // Rewritten over its own bytes through the same small buffers, unchanged.
    CsvStringOutput same;
    std::string error;
    ASSERT_TRUE(RewriteCsv(*read.table, read.original, input, same, error)) << error;
    EXPECT_EQ(same.text, text);
    EXPECT_LE(input.largest, 4096u);
}

TEST(CsvReadBuffers, InputsOfUnknownSizeAndLargeOnesKeepTheLargeBuffer) {
    const std::string text = "a;b\n1;2\n";
    MeasuringInput unknown(text, false);
    ASSERT_EQ(ReadCsv(unknown).status, StaOk);
    EXPECT_EQ(unknown.largest, std::size_t{1} << 20);

    std::string large = "a;b\n";
    while (large.size() < (std::size_t{3} << 20)) {
        large += "12345;67890\n";
    }
    MeasuringInput big(large, true);
    const CsvReadResult read = ReadCsv(big);
    ASSERT_EQ(read.status, StaOk) << read.error;
    EXPECT_EQ(big.largest, std::size_t{1} << 20);
    EXPECT_EQ(read.table->CaseCount(), static_cast<std::int32_t>((large.size() - 4) / 12));
}

} // namespace
