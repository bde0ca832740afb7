// The program's saved workbooks as LibreOffice reads them: every file is converted to flat
// ODS by one soffice run, and the flat files are compared with what was saved: every number
// (bit for bit where 15 significant digits hold it, else at LibreOffice's 15 digits), the
// names, the second sheet, formulas, formats, comments and document properties.
#include "OdsCell.h"
#include "OdsNames.h"
#include "WorkbookNumbers.h"
#include "WorkbookTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

// NaN stands for a cell without a number. It never equals itself, so values that may be NaN go
// through SameAt15Digits instead of a plain comparison.
const double E = std::numeric_limits<double>::quiet_NaN();

// Values with long texts; LibreOffice keeps 15 significant digits of them.
std::vector<double> Results(std::int32_t count) {
    // The pool mixes texts that fit 15 significant digits, such as 2.5 and 987654321.125, with
    // longer ones such as 1.0 / 3, so both branches of SameAt15Digits get used. -0.0 covers the
    // sign of zero.
    const double pool[] = {1.0 / 3,  0.1 + 0.2, -123456.78901234567, 2.5,    6.02214076e23,
                           1e-5 / 3, -0.0,      987654321.125,       1e-300, 42};
    std::vector<double> values;
    for (std::int32_t c = 0; c < count; ++c) {
        // The pool repeats after ten values: Results(12) ends with 1.0 / 3 and 0.1 + 0.2 again. A
        // count of 0 gives an empty vector.
        values.push_back(pool[c % 10]);
    }
    return values;
}

// One cell of the flat file. A cell is stored in its row only when it has content or a comment, so
// content can be false here for a cell that carries just a comment.
struct Cell {
    bool content = false;
    bool temporal = false; // a date or a time: LibreOffice writes them to the second
    double value = E;
    QString text;
    QString formula;
    QString style;
    QString comment;
};

// The cells are kept sparsely, in ordered maps. The order matters: the last key of rows is the
// last row that holds anything, and ExpectFirstSheetIs relies on that to find surplus rows.
struct Sheet {
    QString name;
    std::map<std::int64_t, std::map<std::int64_t, Cell>> rows; // 1-based, cells with content
    std::map<std::int64_t, QString> columnStyles;              // default cell styles
    // Returns null for a cell that was not stored. It looks up with find, so asking for a missing
    // cell adds no empty row. The pointer points into this sheet and must not outlive it.
    const Cell* At(std::int64_t row, std::int64_t column) const {
        const auto r = rows.find(row);
        if (r == rows.end()) {
            return nullptr;
        }
        const auto c = r->second.find(column);
        return c == r->second.end() ? nullptr : &c->second;
    }
};

// dataStyle is the key into FlatDocument::decimalPlaces. The decimals of a cell are thus found in
// steps: the style name of the cell, this entry, then the number style.
struct Style {
    bool bold = false;
    QString background;
    QString dataStyle;
};

// ok stays false when the file can't be opened or its XML has an error, so tests check it before
// they look at the sheets.
struct FlatDocument {
    bool ok = false;
    std::vector<Sheet> sheets;
    std::map<QString, Style> styles;
    std::map<QString, int> decimalPlaces; // of number styles
    QString title;
};

// Reads the file in one forward pass. The outer loop handles styles, title, tables and columns;
// the table-row branch consumes a whole row by itself, so cells never reach the outer loop.
FlatDocument ReadFlat(const QString& path) {
    FlatDocument doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return doc;
    }
    QXmlStreamReader reader(&file);
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString foNs =
        QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString numberNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
    const QString table = OdsTableNs.toString();
    QString style;
    QString numberStyle;
    Sheet* sheet = nullptr;
    std::int64_t row = 0;
    std::int64_t column = 0;
    bool inTitle = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"title") {
            inTitle = false;
        }
        // The reader may deliver one text in several pieces, hence the appending.
        if (reader.isCharacters() && inTitle) {
            doc.title += reader.text();
        }
        if (!reader.isStartElement()) {
            continue;
        }
        const QXmlStreamAttributes a = reader.attributes();
        // These are views into the reader's own data and hold only until it reads on. The row
        // branch advances the reader, so nothing after it may use ns or name.
        const QStringView ns = reader.namespaceUri();
        const QStringView name = reader.name();
        if (name == u"title" && ns == u"http://purl.org/dc/elements/1.1/") {
            inTitle = true;
        } else if (ns == styleNs && name == u"style") {
            // The property elements that follow don't repeat the style's name, so it is remembered
            // here and they are filed under the last style opened.
            style = a.value(styleNs, QStringLiteral("name")).toString();
            doc.styles[style].dataStyle =
                a.value(styleNs, QStringLiteral("data-style-name")).toString();
        } else if (ns == styleNs && name == u"text-properties" &&
                   a.value(foNs, QStringLiteral("font-weight")) == u"bold") {
            doc.styles[style].bold = true;
        } else if (ns == styleNs && name == u"table-cell-properties") {
            doc.styles[style].background =
                a.value(foNs, QStringLiteral("background-color")).toString();
        } else if (ns == numberNs && name == u"number-style") {
            // As with style, the name is kept for the number element inside, which holds the
            // decimal places.
            numberStyle = a.value(styleNs, QStringLiteral("name")).toString();
        } else if (ns == numberNs && name == u"number" && !numberStyle.isEmpty()) {
            doc.decimalPlaces[numberStyle] =
                a.value(numberNs, QStringLiteral("decimal-places")).toInt();
        } else if (ns == table && name == u"table") {
            doc.sheets.emplace_back();
            // Adding a sheet can move the vector's elements, so the pointer is taken anew for each
            // table and the previous one is not used again.
            sheet = &doc.sheets.back();
            sheet->name = a.value(table, QStringLiteral("name")).toString();
            row = 1;
            column = 1;
        } else if (sheet != nullptr && ns == table && name == u"table-column") {
            // An absent repeat attribute converts to 0, which max turns into one column.
            const int repeat =
                std::max(1, a.value(table, QStringLiteral("number-columns-repeated")).toInt());
            // One column element can stand for the whole rest of the sheet, so styles are stored
            // for the first 64 columns only. With column at 3 and a repeat of 1000, columns 3 to
            // 64 are filled.
            for (int k = 0; k < repeat && column <= 64; ++k) {
                sheet->columnStyles[column++] =
                    a.value(table, QStringLiteral("default-cell-style-name")).toString();
            }
        } else if (sheet != nullptr && ns == table && name == u"table-row") {
            const int repeat =
                std::max(1, a.value(table, QStringLiteral("number-rows-repeated")).toInt());
            std::map<std::int64_t, Cell> cells;
            std::int64_t c = 1;
            // This walks the direct children of the row and stops at the row's end tag. Every
            // branch must consume its element completely, or the walk would go on inside a cell.
            while (reader.readNextStartElement()) {
                // Covered cells, hidden under a merged one, still take up a column. Skipping them
                // would shift the later cells to the left.
                if (reader.name() != u"table-cell" && reader.name() != u"covered-table-cell") {
                    reader.skipCurrentElement();
                    continue;
                }
                Cell cell;
                const QXmlStreamAttributes ca = reader.attributes();
                cell.formula = ca.value(table, QStringLiteral("formula")).toString();
                cell.style = ca.value(table, QStringLiteral("style-name")).toString();
                const QStringView type =
                    ca.value(OdsOfficeNs.toString(), QStringLiteral("value-type"));
                cell.temporal = type == u"date" || type == u"time";
                OdsCellReader cellReader;
                // The cell reader is fed in a fixed order: Start with the cell's attributes, then
                // its children and characters as they come, then Finish before any result is
                // taken.
                cellReader.Start(ca);
                // Counts the elements open inside the cell. An end tag at depth 0 is therefore the
                // cell's own and ends the loop.
                int depth = 0;
                int commentDepth = 0;   // of the open office:annotation
                int paragraphDepth = 0; // of a text:p inside it
                while (!reader.atEnd()) {
                    reader.readNext();
                    if (reader.isStartElement()) {
                        ++depth;
                        // Only paragraph text inside the annotation becomes the comment, so its
                        // author and date stay out. With the annotation at depth 1 and its
                        // paragraph at depth 2, text in a span at depth 3 still counts, because
                        // paragraphDepth is set until the paragraph ends.
                        if (reader.name() == u"annotation") {
                            commentDepth = depth;
                        } else if (commentDepth != 0 && reader.name() == u"p") {
                            paragraphDepth = depth;
                        }
                        cellReader.StartChild(reader.namespaceUri(), reader.name(), depth,
                                              reader.attributes());
                    } else if (reader.isEndElement()) {
                        if (depth == 0) {
                            break;
                        }
                        // Called before depth goes down, so that an element ends with the same
                        // depth it was started with.
                        cellReader.EndChild(depth);
                        if (depth == commentDepth) {
                            commentDepth = 0;
                        } else if (depth == paragraphDepth) {
                            paragraphDepth = 0;
                        }
                        --depth;
                    } else if (reader.isCharacters()) {
                        cellReader.Characters(reader.text());
                        if (paragraphDepth != 0) {
                            cell.comment += reader.text();
                        }
                    }
                }
                cellReader.Finish(OdsDefaultNullDate());
                cell.content = cellReader.content;
                cell.value = cellReader.value;
                cell.text = cellReader.NameText();
                // A repeated cell is written out once per column: a repeat of 3 at column 2 fills
                // 2, 3 and 4, and the next cell is column 5. Empty cells are not stored but still
                // move c on.
                for (std::int64_t k = 0; k < cellReader.repeat; ++k, ++c) {
                    if (cell.content || !cell.comment.isEmpty()) {
                        cells[c] = cell;
                    }
                }
            }
            // Long runs of empty rows only move the row number on. Rows with cells are copied: a
            // repeat of 3 at row 5 fills 5, 6 and 7, and the next row is 8.
            if (!cells.empty()) {
                for (int k = 0; k < repeat; ++k) {
                    sheet->rows[row + k] = cells;
                }
            }
            row += repeat;
        }
    }
    // A file that ends too early also counts as an error, so a half-written document is not ok.
    doc.ok = !reader.hasError();
    return doc;
}

// Whether LibreOffice's value is ours: the same bits where our shortest text has at most
// 15 significant digits, else ours rounded to 15 significant digits.
::testing::AssertionResult SameAt15Digits(double ours, double theirs) {
    // Two missing values match, and a missing value never matches a number. This comes first
    // because NaN would fail every comparison below.
    if (std::isnan(ours) || std::isnan(theirs)) {
        if (std::isnan(ours) && std::isnan(theirs)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "ours " << ours << ", LibreOffice " << theirs;
    }
    char buffer[WorkbookNumberChars];
    std::string text(buffer, WorkbookFormatNumber(ours, buffer));
    int digits = 0;
    bool leading = true;
    // Counts the digits before the exponent from the first nonzero one on; sign, point and leading
    // zeros don't count, later zeros do. "0.00125" has 3 digits, "-123456.78901234567" has 17.
    // Without an 'e' the whole text is taken.
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        if (c >= '0' && c <= '9' && !leading) {
            ++digits;
        }
    }
    // Zero has no counted digits and lands in the exact branch, where both zeros are made positive
    // so that their sign doesn't matter. Longer numbers may differ by half a unit of the 15th
    // digit: for -123456.78901234567 the logarithm rounds down to 5, so the limit is about 0.5e-9.
    // The extra 0.0000001 leaves room for rounding in the calculation itself.
    if (digits <= 15
            ? SameBits(ours == 0 ? 0.0 : ours, theirs == 0 ? 0.0 : theirs)
            : std::abs(ours - theirs) <=
                  0.5000001 * std::pow(10.0, std::floor(std::log10(std::abs(ours))) - 14)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "ours " << text << ", LibreOffice " << std::setprecision(17) << theirs;
}

// The table is kept after saving because it holds the expected values.
struct Saved {
    std::string file; // the name LibreOffice reads
    std::unique_ptr<DataTable> table;
};

// Starting soffice is slow, so the files are made and converted once for the whole suite and the
// tests only read the results. A fatal failure while the files are made leaves converted_ false,
// and SetUp then fails each test.
class LibreOfficeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        soffice_ = QStandardPaths::findExecutable(QStringLiteral("soffice")).toStdString();
        if (soffice_.empty()) {
            return;
        }
        folder_ = new TempFolder;
        for (const char* stem : {"terv", "formazott", "cellak"}) {
            for (const char* ext : {"xlsx", "ods"}) {
                LoadedWorkbook loaded = LoadWorkbook(FixturePath(std::string(stem) + "." + ext));
                ASSERT_EQ(loaded.status, StaOk) << loaded.error;
                // The new variable gets one value for each existing case, so it must be added
                // before AddCases changes the case count.
                AddVariable(*loaded.table, "EREDMENY", Results(loaded.table->CaseCount()));
                AddCases(*loaded.table, {Results(5), {0.5, E, 1.0 / 7}});
                // The format is part of the stem because the converted file keeps only the stem:
                // terv.xlsx and terv.ods would both become terv.fods.
                Save(*loaded.document, std::move(loaded.table),
                     std::string(stem) + "-" + ext + "." + ext);
            }
        }
        // A cell changed in the middle: the whole sheet is written anew.
        for (const char* ext : {"xlsx", "ods"}) {
            LoadedWorkbook loaded = LoadWorkbook(FixturePath(std::string("formazott.") + ext));
            ASSERT_EQ(loaded.status, StaOk) << loaded.error;
            // Variable first, then case, both counted from 0: this is the second variable in the
            // second case, below the row of names.
            loaded.table->SetCell(1, 1, 1.0 / 3);
            loaded.table->RenameColumn(2, "Nyomás [kPa]");
            Save(*loaded.document, std::move(loaded.table),
                 std::string("valtozott-") + ext + "." + ext);
        }
        // These workbooks start from an empty document instead of a fixture, so everything in them
        // was written by the program.
        for (const auto& [format, ext] :
             {std::pair{WorkbookFormat::Xlsx, "xlsx"}, std::pair{WorkbookFormat::Ods, "ods"}}) {
            std::unique_ptr<WorkbookDocument> document = WorkbookCreate(format);
            ASSERT_TRUE(document);
            auto table = MakeTable({"X1", "X2", "X3", "EREDMENY"}, {});
            AddCases(*table, {{10, 250.5, 0, 1.0 / 3}, {-1, 210, 100, 0.1 + 0.2}, {0, 0, 0, 42}});
            Save(*document, std::move(table), std::string("naplo-") + ext + "." + ext);
        }
        {
            // A shared formula overwritten: the others keep their values, the chain goes.
            const std::string path = folder_->Path("shared-source.xlsx");
            // The source package is not listed in saved_, so only the workbook saved from it is
            // converted.
            WritePackage(path, XlsxParts(SharedFormulaSheet(), {}, CalcChain()));
            LoadedWorkbook loaded = LoadWorkbook(path);
            ASSERT_EQ(loaded.status, StaOk) << loaded.error;
            loaded.table->SetCell(1, 0, 100);
            Save(*loaded.document, std::move(loaded.table), "shared.xlsx");
        }
        // A profile of its own keeps this run apart from a LibreOffice the user may have open,
        // which could otherwise take over the request. The output folder "flat" is where Flat
        // looks for the results.
        QStringList arguments = {
            QString::fromStdString("-env:UserInstallation=file://" + folder_->Path("profile")),
            "--headless",
            "--convert-to",
            "fods",
            "--outdir",
            QString::fromStdString(folder_->Path("flat"))};
        for (const Saved& saved : saved_) {
            arguments.append(QString::fromStdString(folder_->Path(saved.file)));
        }
        QProcess process;
        process.start(QString::fromStdString(soffice_), arguments);
        // Waits up to ten minutes. A failed start, a timeout, a crash and a nonzero exit code all
        // leave converted_ false.
        converted_ = process.waitForFinished(10 * 60 * 1000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        log_ = process.readAllStandardOutput().toStdString() +
               process.readAllStandardError().toStdString();
    }

    // Without soffice the folder was never created; deleting the null pointer then does nothing.
    static void TearDownTestSuite() {
        saved_.clear();
        delete folder_;
        folder_ = nullptr;
    }

    // Takes over the table and lists the file only after a successful save, so saved_ names just
    // the files that soffice can be given.
    static void Save(WorkbookDocument& document, std::unique_ptr<DataTable> table,
                     const std::string& file) {
        std::string reason;
        ASSERT_EQ(SaveWorkbook(document, *table, folder_->Path(file), reason), StaOk) << reason;
        saved_.push_back({file, std::move(table)});
    }

    // A missing soffice skips the tests, while a failed conversion fails them and shows what
    // soffice printed.
    void SetUp() override {
        if (soffice_.empty()) {
            GTEST_SKIP() << "LibreOffice (soffice) is not installed: the files are not checked "
                            "with it";
        }
        ASSERT_TRUE(converted_) << log_;
    }

    // The flat file LibreOffice made of a saved file, and the table that was saved.
    static FlatDocument Flat(const std::string& file, const DataTable** table = nullptr) {
        // The table pointer is set only when the file is found in saved_, and it stays valid until
        // the suite is torn down.
        for (const Saved& saved : saved_) {
            if (saved.file == file && table != nullptr) {
                *table = saved.table.get();
            }
        }
        const std::string stem = file.substr(0, file.rfind('.'));
        return ReadFlat(QString::fromStdString(folder_->Path("flat/" + stem + ".fods")));
    }

    // Compares names and cells of the first sheet with the table. Fatal checks leave only this
    // function, so a caller's loop goes on to its next file.
    static void ExpectFirstSheetIs(const FlatDocument& doc, const DataTable& table,
                                   const std::string& file) {
        ASSERT_TRUE(doc.ok) << file;
        ASSERT_FALSE(doc.sheets.empty()) << file;
        const Sheet& sheet = doc.sheets.front();
        // A variable the program added lands after the last used or formatted column, so the
        // columns it skipped (empty, unnamed) are passed over here.
        std::int64_t column = 0;
        for (std::size_t v = 0; v < table.Columns().size(); ++v) {
            const Cell* name = nullptr;
            // column carries over from one variable to the next. If the last one was in column 4
            // and column 5 is empty, the search passes 5 and finds the name in 6. It gives up
            // after 64 columns.
            for (std::int64_t skipped = 0; name == nullptr && skipped < 64; ++skipped) {
                name = sheet.At(1, ++column);
            }
            ASSERT_NE(name, nullptr) << file << ", name of variable " << v + 1;
            EXPECT_EQ(name->text.toStdString(), table.Columns()[v].name) << file;
            for (std::int32_t c = 0; c < table.CaseCount(); ++c) {
                // Row 1 holds the names and c counts from 0, so the first case is in row 2.
                const Cell* cell = sheet.At(c + 2, column);
                const double ours = table.Columns()[v].cells[c];
                // Times are stored in days, so half a second, 0.5 / 86400, is the most that
                // writing to the second can change.
                if (cell != nullptr && cell->temporal) {
                    EXPECT_NEAR(cell->value, ours, 0.5 / 86400)
                        << file << ", variable " << column << ", case " << c + 1;
                    continue;
                }
                // A cell that was not stored counts as NaN, so it matches only a missing value in
                // the table.
                EXPECT_TRUE(SameAt15Digits(ours, cell ? cell->value : E))
                    << file << ", variable " << column << ", case " << c + 1;
            }
        }
        // Nothing beyond the saved cases and variables.
        EXPECT_EQ(sheet.rows.rbegin()->first, table.CaseCount() + 1) << file;
    }

    static inline std::string soffice_;
    static inline TempFolder* folder_ = nullptr;
    static inline std::vector<Saved> saved_;
    static inline bool converted_ = false;
    static inline std::string log_;
};

TEST_F(LibreOfficeTest, ReadsEveryNumberAndNameOfEverySavedFile) {
    for (const Saved& saved : saved_) {
        const DataTable* table = nullptr;
        const FlatDocument doc = Flat(saved.file, &table);
        ExpectFirstSheetIs(doc, *table, saved.file);
    }
}

TEST_F(LibreOfficeTest, TheSecondSheetFormulasFormatsCommentAndTitleStay) {
    // The first two files got a new variable and cases added at the end, the other two had a cell
    // and a name changed inside, so both ways of saving are checked for what they must keep.
    for (const char* file :
         {"formazott-xlsx.xlsx", "formazott-ods.ods", "valtozott-xlsx.xlsx", "valtozott-ods.ods"}) {
        const FlatDocument doc = Flat(file);
        ASSERT_TRUE(doc.ok) << file;
        ASSERT_EQ(doc.sheets.size(), 2u) << file;
        const Sheet& first = doc.sheets[0];
        const Sheet& second = doc.sheets[1];
        EXPECT_EQ(first.name, "Terv") << file;
        EXPECT_EQ(second.name, "Jegyzet") << file;
        ASSERT_NE(second.At(1, 2), nullptr) << file;
        EXPECT_EQ(second.At(1, 1)->text, "Összeg") << file;
        EXPECT_TRUE(second.At(1, 2)->formula.contains("SUM")) << file;
        // 3.375 is exact in binary, so plain equality is enough.
        EXPECT_EQ(second.At(1, 2)->value, 3.375) << file;
        EXPECT_EQ(second.At(2, 1)->text, "Mérte: Próba Tanuló") << file;
        EXPECT_EQ(second.At(2, 2)->value, 42) << file;
        // The Y column keeps its formulas and their values.
        for (std::int64_t row = 2; row <= 5; ++row) {
            const Cell* y = first.At(row, 4);
            ASSERT_NE(y, nullptr) << file;
            EXPECT_TRUE(y->formula.contains("*2+")) << file << ": " << y->formula.toStdString();
        }
        EXPECT_EQ(first.At(2, 4)->value, 13) << file;
        // The header is bold on yellow; X1 shows three decimals; the comment is there.
        const Style header = doc.styles.at(first.At(1, 1)->style);
        EXPECT_TRUE(header.bold) << file;
        EXPECT_EQ(header.background, "#ffff00") << file;
        QString x1Style = first.At(2, 1)->style;
        // A cell without a style of its own takes the default style of its column.
        if (x1Style.isEmpty()) {
            x1Style = first.columnStyles.at(1);
        }
        // A name missing from either map makes at throw, which fails the test.
        EXPECT_EQ(doc.decimalPlaces.at(doc.styles.at(x1Style).dataStyle), 3) << file;
        // LibreOffice 7.4 drops comments when it converts any .ods to flat XML, also its own
        // (the .ods tests look for the comment in the saved content instead).
        if (QString(file).endsWith(".xlsx")) {
            EXPECT_EQ(first.At(4, 1)->comment, "Ellenőrizni kell") << file;
        }
        EXPECT_EQ(doc.title, "Kísérleti terv") << file;
    }
}

TEST_F(LibreOfficeTest, OddCellsStayWhatTheyWere) {
    for (const char* file : {"cellak-xlsx.xlsx", "cellak-ods.ods"}) {
        const FlatDocument doc = Flat(file);
        ASSERT_TRUE(doc.ok) << file;
        const Sheet& sheet = doc.sheets.front();
        EXPECT_EQ(sheet.At(2, 2)->text, "szöveg") << file;
        EXPECT_TRUE(sheet.At(2, 4)->temporal) << file; // still a date
        EXPECT_EQ(sheet.At(2, 4)->value, 45352) << file;
        // Only part of the formula is compared, because LibreOffice puts a prefix and an equals
        // sign in front of it.
        EXPECT_TRUE(sheet.At(3, 1)->formula.contains("1/0")) << file;
        // In flat ODS a reference to a cell of the same sheet is written in brackets with a
        // leading point.
        EXPECT_TRUE(sheet.At(3, 2)->formula.contains("[.A2]*2")) << file;
        EXPECT_TRUE(sheet.At(3, 4)->temporal) << file; // still a time
        EXPECT_TRUE(sheet.At(4, 2)->formula.contains("abc")) << file;
        // Both spaces must survive. ODF marks further spaces in a run with an element of their
        // own, so the cell reader has to put them back.
        EXPECT_EQ(sheet.At(1, 3)->text, "C  c") << file;
    }
}

} // namespace

namespace {

TEST_F(LibreOfficeTest, AnOverwrittenSharedFormulaLeavesPlainValues) {
    const FlatDocument doc = Flat("shared.xlsx");
    ASSERT_TRUE(doc.ok);
    const Sheet& sheet = doc.sheets.front();
    // The first value is the 100 written over the formula; 4 and 6 are the results the other two
    // cells had.
    const double expected[] = {100, 4, 6};
    for (std::int64_t row = 2; row <= 4; ++row) {
        ASSERT_NE(sheet.At(row, 2), nullptr);
        EXPECT_EQ(sheet.At(row, 2)->value, expected[row - 2]);
        // An empty formula shows that the cell now holds a plain number, which LibreOffice can't
        // recalculate.
        EXPECT_TRUE(sheet.At(row, 2)->formula.isEmpty()) << sheet.At(row, 2)->formula.toStdString();
    }
}

} // namespace
