// Runs of the real meresszim-cli: exit codes, what reaches stderr, and that nothing is written
// on failure.
#include "CliRunFixture.h"

#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// The input uses semicolons, decimal commas and CR LF. The plain export turns these into commas,
// points and LF, and --excel-hu turns them back, so the stored values are checked in both
// directions. The second case carries the two fragile cells: an empty one and a negative zero.
TEST_F(CliRunTest, ImportInfoExportRoundTrip) {
    Write("in.csv", "Hőfok;Idő\r\n1,5;0,1\r\n;-0\r\n");
    ASSERT_EQ(Cli("import in.csv out.sta").exitCode, 0);
    const CliResult info = Cli("info out.sta");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Változók száma: 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Esetek száma: 2"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("2  Idő"), std::string::npos) << info.out;
    const CliResult exported = Cli("export out.sta");
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // 1,5 comes out as 1.5, the empty cell stays empty in front of its comma, and -0 keeps its
    // sign.
    EXPECT_EQ(exported.out, "Hőfok,Idő\n1.5,0.1\n,-0\n");
    EXPECT_TRUE(exported.err.empty());
    ASSERT_EQ(Cli("export out.sta --excel-hu -o out.csv").exitCode, 0);
    // These are the bytes of in.csv with the three-byte UTF-8 mark in front.
    EXPECT_EQ(Read(Path("out.csv")), "\xEF\xBB\xBFHőfok;Idő\r\n1,5;0,1\r\n;-0\r\n");
    // The exact listing also catches a temporary file left behind by one of the commands.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.csv", "out.csv", "out.sta"}));
}

// One row of the table below. The arguments pass through a shell, so a row may redirect or close
// standard output or build a file name with printf. The name becomes part of the test's name, so
// it must be unique and hold only letters and digits.
struct FailureCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* messagePart;
};

class CliFailureTest : public CliRunTest, public ::testing::WithParamInterface<FailureCase> {};

// Each row gets the same set of input files, whichever of them it uses, and the listing taken
// before the run must equal the one after it.
TEST_P(CliFailureTest, ExitsNonZeroWithOneLineOnStderrAndWritesNothing) {
    const FailureCase& row = GetParam();
    Write("bad.csv", "a;b\n1;2\n3;4e999\n"); // text would be an empty cell
    Write("good.csv", "a\n1\n");
    // The eight leading bytes and 504 zeros make 512, the length of an OLE compound document's
    // header. The name ends in .sta, so the expected message can come only from the contents.
    Write("not.sta", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0'));
    // The length is given because the text holds zero bytes: without it the string would end after
    // the "a". Two mark bytes and five two-byte characters make 12. The literal is split because
    // "a" is a hex digit and would join the escape before it.
    Write("utf16.csv", std::string("\xFF\xFE"
                                   "a\0;\0b\0\r\0\n\0",
                                   12));
    Write("design.csv", "X1,X2,X3\n1,220,3\n");
    // terv.sta has to exist before the listing is taken, or it would count as a file written by
    // the failed run.
    ASSERT_EQ(Cli("import design.csv terv.sta").exitCode, 0);
    const auto before = Entries();
    const CliResult run = Cli(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(row.messagePart), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(Entries(), before);
}

// Status 2 stands for a wrong command line, 4 for a file or stream that cannot be read or written,
// and 1 for factors that do not fit the design. 2147483647 is the largest 32-bit int: the third
// factor would be at that number plus 2, so a sum in int would overflow instead of giving the
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliFailureTest,
    ::testing::Values(
        FailureCase{"NoCommand", "", 2, "Hiányzik a parancs."},
        FailureCase{"UnknownCommand", "frobnicate", 2, "Ismeretlen parancs: „frobnicate”."},
        FailureCase{"UnknownOption", "info --fast x.sta", 2, "Ismeretlen kapcsoló: „--fast”."},
        FailureCase{"MissingArgument", "import good.csv", 2, "Hiányzik egy argumentum."},
        FailureCase{"MissingFile", "info nincs.sta", 4, "nem található"},
        FailureCase{"OldExcelWorkbook", "export not.sta -o x.csv", 4,
                    "régi Office-fájl (OLE összetett dokumentum); ezt a program nem "
                    "olvassa. Mentse el a táblázatkezelővel .xlsx, .ods vagy .csv "
                    "formában"},
        FailureCase{"Utf16Text", "import utf16.csv x.sta", 4, "UTF-16 kódolású szövegfájl"},
        FailureCase{"BadNumber", "import bad.csv out.sta", 4, "3. sor 2. oszlopában"},
        FailureCase{"ExistingTarget", "import good.csv bad.csv", 4, "--force"},
        FailureCase{"ExportOverAnExistingFile", "export good.csv -o bad.csv", 4, "--force"},
        FailureCase{"ExportOverItsOwnInput", "export good.csv -o good.csv --force", 4,
                    "nem lehet maga a bemenet"},
        FailureCase{"ImportOverItsOwnInput", "import good.csv ./good.csv --force", 4,
                    "nem lehet maga a bemenet"},
        FailureCase{"SpreadsheetDialectForAWorkbook", "import good.csv x.xlsx --excel-hu", 2,
                    "csak .csv"},
        FailureCase{"ExportOntoADevice", "export terv.sta -o /dev/null", 4, "eszközfájl"},
        FailureCase{"ExportOntoAPipe", "export terv.sta -o /dev/stdout", 4, "csővezeték"},
        FailureCase{"ImportOntoAFolder", "import --force good.csv .", 4, "egy mappa"},
        FailureCase{"ImportIntoAMissingFolder", "import good.csv nincs/x.sta", 4,
                    "mappája nem létezik"},
        FailureCase{"FirstFactorNearIntMax", "check terv.sta --first-factor 2147483647", 1,
                    "A(z) 2147483647. változótól kezdve nem fér el 3 faktor"},
        FailureCase{"InfoWithStdoutClosed", "info terv.sta >&-", 4,
                    "szabványos kimenetre írni: a kimenet le van zárva"},
        FailureCase{"ExportWithStdoutClosed", "export terv.sta >&-", 4,
                    "szabványos kimenetre írni: a kimenet le van zárva"},
        FailureCase{"ExportToAFullDisk", "export terv.sta >/dev/full", 4,
                    "szabványos kimenetre írni: betelt a lemez"},
        FailureCase{"NameNotUtf8Missing", "info \"$(printf 'h\\351t.sta')\"", 4,
                    "„h\\xE9t.sta” fájl nem található"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRunTest, ForceReplacesAnExistingFile) {
    Write("good.csv", "a\n1\n");
    // The old content is no valid data file, so the replacement must not depend on being able to
    // read it.
    Write("out.sta", "old");
    ASSERT_EQ(Cli("import good.csv out.sta --force").exitCode, 0);
    EXPECT_EQ(Cli("export out.sta").out, "a\n1\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"good.csv", "out.sta"}));
}

// import and export convert between formats; the CSV dialect is exact unless asked for the
// spreadsheet one, which neutralizes names a spreadsheet would run.
TEST_F(CliRunTest, ConversionsBetweenFormats) {
    Write("terv.csv", "=1+1;b\n1,5;2\n");
    ASSERT_EQ(Cli("import terv.csv terv.sta").exitCode, 0);
    ASSERT_EQ(Cli("export terv.sta -o masolat.csv").exitCode, 0);
    // Only the separator and the decimal sign change; the name =1+1 stays as it was.
    EXPECT_EQ(Read(Path("masolat.csv")), "=1+1,b\n1.5,2\n");
    const CliResult standardOutput = Cli("export terv.csv -o - --excel-hu");
    EXPECT_EQ(standardOutput.exitCode, 0) << standardOutput.err;
    // The apostrophe keeps a spreadsheet from taking the name as a formula. This output is the
    // reference for the two files compared with it below.
    EXPECT_EQ(standardOutput.out, "\xEF\xBB\xBF\"'=1+1\";b\r\n1,5;2\r\n");
    ASSERT_EQ(Cli("import terv.sta hu.csv --excel-hu").exitCode, 0);
    EXPECT_EQ(Read(Path("hu.csv")), standardOutput.out);
    ASSERT_EQ(Cli("export terv.csv -o vissza.sta").exitCode, 0);
    EXPECT_NE(Cli("info vissza.sta").out.find("Formátum: a program saját adatfájlja"),
              std::string::npos);
    // masolat.csv is still there from the plain export above, so --force is needed, and its
    // content must change dialect.
    const CliResult replaced = Cli("export terv.sta -o masolat.csv --force --excel-hu");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(Read(Path("masolat.csv")), standardOutput.out);
}

// A file that is not UTF-8 is read as windows-1250, and the user is told so.
TEST_F(CliRunTest, AGuessedEncodingIsNamed) {
    // F5 is ő in windows-1250 and cannot occur in UTF-8. The literal is split because the "f" of
    // "fok" would be read as a further hex digit of the escape.
    Write("regi.csv", "H\xF5"
                      "fok;Id\xF5\r\n1;2\r\n");
    const CliResult info = Cli("info regi.csv");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Formátum: CSV-szövegfájl („;” elválasztó, tizedesvessző, "
                            "windows-1250, CR LF sorvég)"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("windows-1250 kódolásúként olvastam"), std::string::npos);
    EXPECT_NE(info.out.find("1  Hőfok"), std::string::npos) << info.out;
    // The guess is only a remark: the import succeeds and still mentions the encoding on standard
    // error.
    const CliResult imported = Cli("import regi.csv uj.sta");
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_NE(imported.err.find("windows-1250"), std::string::npos) << imported.err;
}

// A file name that is not UTF-8 (here windows-1250 "hét") reaches the file system unchanged.
TEST_F(CliRunTest, FileNamesThatAreNotUtf8AreKeptByteForByte) {
    Write("in.csv", "a\n1\n");
    const std::string name = "h\xE9t";
    // The shell receives \351, which its printf turns into the single byte E9. Before a "t" that
    // byte is not valid UTF-8.
    ASSERT_EQ(Cli("import in.csv \"$(printf 'h\\351t.sta')\"").exitCode, 0);
    EXPECT_EQ(Cli("info \"$(printf 'h\\351t.sta')\"").exitCode, 0);
    ASSERT_EQ(Cli("export \"$(printf 'h\\351t.sta')\" -o \"$(printf 'h\\351t.csv')\"").exitCode, 0);
    EXPECT_EQ(Read(Path(name + ".csv")), "a\n1\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"h\xE9t.csv", "h\xE9t.sta", "in.csv"}));
}

TEST_F(CliRunTest, NewFilesFollowTheUmaskAndAReplacedFileKeepsItsMode) {
    using std::filesystem::perms;
    Write("in.csv", "a\n1\n");
    ASSERT_EQ(Cli("import in.csv kept.sta").exitCode, 0);
    // Mode 0640 differs from the 0644 a new file gets under the umask set below, so a replacement
    // that took a fresh mode would show.
    std::filesystem::permissions(Path("kept.sta"),
                                 perms::owner_read | perms::owner_write | perms::group_read);
    // The umask belongs to the whole process and is inherited by the programs it starts. It is put
    // back before the first assertion that follows, because a failed ASSERT leaves the test at
    // once and later tests would inherit 022.
    const mode_t saved = umask(022);
    const int created = Cli("import in.csv new.sta").exitCode;
    const int replaced = Cli("import --force in.csv kept.sta").exitCode;
    const int exported = Cli("export kept.sta -o out.csv").exitCode;
    umask(saved);
    ASSERT_EQ(created + replaced + exported, 0);
    auto mode = [&](const char* name) { return std::filesystem::status(Path(name)).permissions(); };
    // 0666 without the bits of 022 gives 0644.
    EXPECT_EQ(mode("new.sta"),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(mode("out.csv"), mode("new.sta"));
    EXPECT_EQ(mode("kept.sta"), perms::owner_read | perms::owner_write | perms::group_read);
}

// Every help: Hungarian, on standard output, no line wider than 79 characters, and the table
// of exit statuses.
TEST_F(CliRunTest, HelpOfEachCommandIsHungarianOnStdoutWrappedWithExitStatuses) {
    for (const char* command : {"--help", "-h", "help", "info --help", "export -h", "import --help",
                                "run --help", "check --help", "help run", "help check"}) {
        const CliResult run = Cli(command);
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_TRUE(run.out.starts_with("Használat: meresszim-cli")) << run.out;
        EXPECT_NE(run.out.find("Kilépési kód:\n  0  sikerült\n"), std::string::npos) << run.out;
        EXPECT_TRUE(run.err.empty()) << run.err;
        std::size_t start = 0;
        for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            // The width is measured on the decoded text: an accented Hungarian letter takes two
            // bytes in UTF-8 but counts as one here, so counting bytes would reject lines that
            // fit.
            const QString line =
                QString::fromUtf8(run.out.data() + start, static_cast<qsizetype>(end - start));
            EXPECT_LE(line.size(), 79) << command << ": " << line.toStdString();
        }
    }
    // Both ways of asking for help must give the same text, so the two cannot drift apart.
    EXPECT_EQ(Cli("help import").out, Cli("import --help").out);
    EXPECT_EQ(Cli("help").out, Cli("--help").out);
}

} // namespace
