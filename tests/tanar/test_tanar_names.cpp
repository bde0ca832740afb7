// File names that are hostile to a terminal or not UTF-8, given to the real meresszim-tanar.
#include "FrozenClock.h"
#include "RunInFolder.h"
#include "TanarFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, and the program runs in it, so commands name files
// without a path.
class TanarNames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Joins raw bytes. A detour through QString would decode them as UTF-8 and replace a byte such
    // as 0xF5, giving another file name.
    std::string Path(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    void WriteDesign(const std::string& name) const {
        const HiddenModel model = ModelOf("");
        FrozenClock clock;
        WriteFilledDesign(Path(name), model, CentralComposite(model, 1, 1.682, 6), clock, 1);
    }
    CliResult Tanar(const std::string& arguments) const {
        return RunInFolder(dir.path().toStdString(), MERESSZIM_TANAR, arguments);
    }
    QTemporaryDir dir;
};

TEST_F(TanarNames, ControlCharactersAreShownEscapedAndOtherBytesOpenAsTheyAre) {
    WriteDesign("piros\x1B[31m.sta");
    WriteDesign("latin\xF5.sta"); // ő in ISO 8859-2: not UTF-8
    // The shell's printf turns the octal escapes into raw bytes, \033 into 0x1B, \365 into 0xF5
    // and \007 into 0x07, so the first two arguments match the files written above.
    const CliResult run =
        Tanar("grade \"$(printf 'piros\\033[31m.sta')\" "
              "\"$(printf 'latin\\365.sta')\" \"$(printf 'nincs\\033]0;x\\007.sta')\"");
    EXPECT_EQ(run.exitCode, 4) << run.err; // the third file does not exist
    // Raw escape bytes must reach neither stream; a terminal would obey them.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("== piros\\x1B[31m.sta =="), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("== latin\\xF5.sta =="), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("latin"), std::string::npos) << run.err; // read and graded
    EXPECT_NE(run.err.find("„nincs\\x1B]0;x\\x07.sta”"), std::string::npos) << run.err;
}

} // namespace
