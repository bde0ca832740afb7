/*
 * Checks how a secret key and a student identifier turn the shared configuration table into a
 * student's own, and how rows are signed with the same two inputs. ReadVariantSpread takes the
 * permitted spread from the table, DeriveVariant picks offsets within it, and ApplyVariant puts
 * them into a new table; StudentTable goes from table to table in one call. Surfaces are compared
 * through the noise-free values they simulate. The identifier store and RowSigner are tested
 * separately.
 */
#include "ConfigText.h"
#include "LocaleGuard.h"
#include "ResponseSimulation.h"
#include "RowCheck.h"
#include "StartupConfig.h"
#include "StudentIdStore.h"
#include "StudentVariant.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace {

std::array<unsigned char, 32> Key(unsigned char fill) {
    std::array<unsigned char, 32> key{};
    key.fill(fill);
    // Byte 0 is 7 whatever the fill, so two keys differ in the other 31 bytes at most.
    key[0] = 7;
    return key;
}

// The shipped table with variants switched on.
ConfigTextTable WithVariants(const char* shiftA, const char* shiftB, const char* scale) {
    ConfigTextTable table = ConfigTextTable::Shipped();
    table.Set(VariantId::Enabled, "1");
    table.Set(VariantId::ShiftA, shiftA);
    table.Set(VariantId::ShiftB, shiftB);
    table.Set(VariantId::Scale, scale);
    return table;
}

// The noise-free model value of `table` at coded (zA, zB) of the two model factors.
double ModelValueAt(const ConfigTextTable& table, double zA, double zB) {
    Experiment e;
    LoadConfiguration(table, e);
    e.Model.NoiseSigma = 0;
    e.Model.TransformKind = Transform::Additive;
    FactorTable& f = e.Factors;
    // The inverse of the coding step: coded 0 on the shipped first factor gives 0 + 4 * 240 / 8 =
    // 120. Coded values outside the range work too, since coding does not clamp.
    const auto natural = [&](int i, double z) {
        return f.FactorMin(i) + (z - f.CodedLow(i)) * (f.FactorMax(i) - f.FactorMin(i)) /
                                    (f.CodedHigh(i) - f.CodedLow(i));
    };
    f.FactorValue(e.Model.TermFactorA) = natural(e.Model.TermFactorA, zA);
    f.FactorValue(e.Model.TermFactorB) = natural(e.Model.TermFactorB, zB);
    return SimulateResponse(e).Value;
}

class StudentVariants : public testing::Test {
protected:
    LocaleGuard locale{Hungarian()};
};

TEST_F(StudentVariants, TheShippedTableHasNoVariantsAndRunsAsItIs) {
    const ConfigTextTable shipped = ConfigTextTable::Shipped();
    EXPECT_FALSE(ReadVariantSpread(shipped));
    // With no spread in the table, key and identifier must have no effect: the same ids come out
    // with the same texts.
    const ConfigTextTable student = StudentTable(shipped, Key(1), "ABC123");
    EXPECT_EQ(student.Ids(), shipped.Ids());
    for (const int id : shipped.Ids()) {
        EXPECT_EQ(student.Text(id), shipped.Text(id)) << id;
    }
}

TEST_F(StudentVariants, TheSameIdentifierAlwaysGivesTheSameVariantWhateverItsCase) {
    const VariantSpread spread{0.5, 0.5, 0.2};
    const VariantOffsets a = DeriveVariant(Key(1), "ABC123", spread);
    const VariantOffsets b = DeriveVariant(Key(1), "abc123", spread);
    EXPECT_EQ(a.ShiftA, b.ShiftA);
    EXPECT_EQ(a.ShiftB, b.ShiftB);
    EXPECT_EQ(a.Scale, b.Scale);
}

TEST_F(StudentVariants, IdentifiersGiveDifferentVariantsWithinTheSpread) {
    const VariantSpread spread{0.5, 0.25, 0.2};
    std::set<double> shifts;
    double largestA = 0;
    for (int n = 0; n < 400; ++n) {
        const QString id = QStringLiteral("HK%1").arg(n, 4, 10, QLatin1Char('0'));
        const VariantOffsets v = DeriveVariant(Key(1), id, spread);
        EXPECT_LE(std::abs(v.ShiftA), 0.5) << id.toStdString();
        EXPECT_LE(std::abs(v.ShiftB), 0.25) << id.toStdString();
        // The scale varies around 1, so a spread of 0.2 means 0.8 to 1.2, while the shifts vary
        // around 0.
        EXPECT_LE(std::abs(v.Scale - 1), 0.2) << id.toStdString();
        shifts.insert(v.ShiftA);
        largestA = std::max(largestA, std::abs(v.ShiftA));
    }
    EXPECT_EQ(shifts.size(), 400u);
    // Spread over the whole range, not bunched near the table's model.
    EXPECT_GT(largestA, 0.45);
}

TEST_F(StudentVariants, AnotherBuildsSecretGivesAnotherVariant) {
    const VariantSpread spread{0.5, 0.5, 0.2};
    EXPECT_NE(DeriveVariant(Key(1), "ABC123", spread).ShiftA,
              DeriveVariant(Key(2), "ABC123", spread).ShiftA);
}

TEST_F(StudentVariants, TheVariantIsTheTablesSurfaceMovedAndScaled) {
    const ConfigTextTable table = WithVariants("0,5", "0,5", "0");
    const VariantOffsets v{0.3, -0.2, 1.0};
    const ConfigTextTable moved = ApplyVariant(table, v);
    // The result reports no spread, so StudentTable would hand it back unchanged instead of
    // shifting it twice.
    EXPECT_FALSE(ReadVariantSpread(moved));
    for (const auto& [zA, zB] : {std::pair{0.0, 0.0}, {-3.0, 1.5}, {2.5, -1.0}, {4.0, 2.0}}) {
        // With shifts of 0.3 and -0.2, the moved surface has at (0, 0) the value that the table
        // has at (-0.3, 0.2).
        EXPECT_NEAR(ModelValueAt(moved, zA, zB), ModelValueAt(table, zA - v.ShiftA, zB - v.ShiftB),
                    1e-9)
            << zA << ", " << zB;
    }
    // The quadratic part alone is scaled: 12 (zA - 4,3)^2 + 2,3 (zB + 5)^2 is 0 at (4,3; -5)
    // and 279,38 at (0; 0), while the linear part stays.
    const ConfigTextTable scaled = ApplyVariant(table, {0, 0, 1.5});
    // At (4.3, -5) both squares are 0, so the scale has nothing to act on. At (0, 0) a scale of
    // 1.5 adds half of 279.38, which is 139.69.
    EXPECT_NEAR(ModelValueAt(scaled, 4.3, -5), ModelValueAt(table, 4.3, -5), 1e-9);
    EXPECT_NEAR(ModelValueAt(scaled, 0, 0) - ModelValueAt(table, 0, 0), 0.5 * 279.38, 1e-9);
}

TEST_F(StudentVariants, StudentIdentifiersAreSixLettersOrDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The length must be exactly six, and Á is refused although it is a letter.
    for (const Case& c : {Case{"ABC123", true}, Case{"abc123", true}, Case{"123456", true},
                          Case{"ABC12", false}, Case{"ABC1234", false}, Case{"ABC-12", false},
                          Case{"ÁBC123", false}, Case{"", false}, Case{"ABC 12", false}}) {
        EXPECT_EQ(IsStudentId(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
    EXPECT_EQ(NormalizedStudentId(" abc123 "), "ABC123");
}

TEST_F(StudentVariants, TheIdentifierIsRememberedInTheUsersFile) {
    QTemporaryDir dir;
    // The subdirectory does not exist in the new temporary directory, so Save has to create it.
    const StudentIdStore store(dir.filePath("meresszim/azonosito"));
    EXPECT_FALSE(store.Load());
    ASSERT_TRUE(store.Save("abc123"));
    EXPECT_EQ(store.Load(), "ABC123");
    // A file whose content is no valid identifier counts as none. It lies directly in dir because
    // QFile does not create directories.
    const StudentIdStore broken(dir.filePath("rossz"));
    QFile file(broken.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AB\n");
    file.close();
    EXPECT_FALSE(broken.Load());
}

TEST(RowChecks, AWholeNumberThatChangesWithEveryPartOfTheRow) {
    const RowSigner anna(Key(1), "ANNA01");
    const std::vector<double> row{120, 350, 42, 0.0123456789};
    const double check = anna.Sign(row);
    EXPECT_EQ(check, std::floor(check));
    EXPECT_GE(check, 0);
    EXPECT_LT(check, 9007199254740992.0); // 2^53: exact in a double
    EXPECT_TRUE(anna.Matches(row, check));

    std::vector<double> edited = row;
    // The change is smaller than 1e-7 and must still break the match.
    edited[3] = 0.0123456;
    EXPECT_FALSE(anna.Matches(edited, check));
    EXPECT_FALSE(RowSigner(Key(1), "BELA02").Matches(row, check));
    EXPECT_FALSE(RowSigner(Key(2), "ANNA01").Matches(row, check));
    EXPECT_FALSE(anna.Matches(row, NAN));
    EXPECT_FALSE(anna.Matches(row, check + 1));
}

TEST(RowChecks, AValueReadBackFromTextWithFifteenDigitsStillMatches) {
    const RowSigner anna(Key(1), "ANNA01");
    // With 15 digits the first value is written as 13, which is a different double. Values that
    // agree to 15 digits must therefore give the same check, or rows read back from text would be
    // rejected.
    const std::vector<double> row{13.000000000000002, 250, 42, 0.00130636405469097571};
    const double check = anna.Sign(row);
    std::vector<double> reread;
    for (const double value : row) {
        reread.push_back(QString::number(value, 'g', 15).toDouble());
    }
    EXPECT_TRUE(anna.Matches(reread, check));
}

} // namespace
