// A build with student variants, as the window meets it: the identifier asked for once in a
// Hungarian dialog that explains the form, remembered, shown in the title; the measurement log
// of such a build signs every record. The shipped table asks nothing.
#include "StaFile.h"
#include "StaReader.h"
#include "StudentIdDialog.h"
#include "StudentSession.h"
#include "StudentVariant.h"
#include "TestWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

// The elements not listed are zero. One fixed key for all tests keeps the derived variants and
// signatures repeatable.
const std::array<unsigned char, 32> Key{1, 2, 3};

// Works on its own copy of the shipped table, so the settings made here do not reach tests that
// use Shipped() directly.
ConfigTextTable WithVariants() {
    ConfigTextTable table = ConfigTextTable::Shipped();
    table.Set(VariantId::Enabled, "1");
    table.Set(VariantId::ShiftA, "0,5");
    table.Set(VariantId::ShiftB, "0,5");
    table.Set(VariantId::Scale, "0,2");
    return table;
}

// Matches the whole text exactly, so a caption with a mnemonic ampersand would not be found. Gives
// null when no button fits, which the caller must check before clicking.
QPushButton* Button(QDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

class StudentVariantTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(folder_.isValid()); }
    void shippedTableAsksNothing();
    void askedOnceThenRemembered();
    void declinedIdentifierEndsTheStart();
    void titleShowsTheIdentifier();
    void dialogExplainsTheForm();
    void measurementLogSignsEveryRecord();

private:
    // One folder serves the whole run, not one per test, so a file stored by one test is there for
    // the next. The two tests that share "azonosito" both expect it to stay absent; a test that
    // stores an identifier needs a path of its own.
    QTemporaryDir folder_;
};

// The callback has an identifier ready, so an unwanted question would show up in the counter, in
// the session and as a stored file.
void StudentVariantTest::shippedTableAsksNothing() {
    const StudentIdStore store(folder_.filePath("azonosito"));
    int asked = 0;
    const auto session = StartStudentSession(ConfigTextTable::Shipped(), Key, store, [&] {
        ++asked;
        return std::optional<QString>("ABC123");
    });
    QVERIFY(session);
    QCOMPARE(asked, 0);
    QVERIFY(session->StudentId.isEmpty());
    QCOMPARE(session->Table.Text(101), ConfigTextTable::Shipped().Text(101));
    QVERIFY(!QFile::exists(store.Path()));
}

void StudentVariantTest::askedOnceThenRemembered() {
    // The subfolder does not exist yet, so the identifier can be remembered only if saving creates
    // it.
    const StudentIdStore store(folder_.filePath("meresszim/azonosito"));
    int asked = 0;
    const auto ask = [&] {
        ++asked;
        return std::optional<QString>("abc123");
    };
    const auto first = StartStudentSession(WithVariants(), Key, store, ask);
    // The second start must find the identifier in the store, which leaves the counter at 1. Typed
    // as abc123, it is kept and returned in capitals.
    const auto second = StartStudentSession(WithVariants(), Key, store, ask);
    QVERIFY(first && second);
    QCOMPARE(asked, 1);
    QCOMPARE(first->StudentId, QStringLiteral("ABC123"));
    QCOMPARE(second->StudentId, QStringLiteral("ABC123"));
    QCOMPARE(store.Load(), std::optional<QString>("ABC123"));
    // The student's own model, the same at every start, not the table's.
    QCOMPARE(first->Table.Text(101), second->Table.Text(101));
    QVERIFY(first->Table.Text(101) != WithVariants().Text(101));
    // The table handed on to the program no longer holds the setting that switched the variants
    // on.
    QVERIFY(!first->Table.Text(VariantId::Enabled));
}

// An empty optional means that the user declined. No session results and nothing is stored, so a
// later start has to ask again.
void StudentVariantTest::declinedIdentifierEndsTheStart() {
    const StudentIdStore store(folder_.filePath("azonosito"));
    QVERIFY(
        !StartStudentSession(WithVariants(), Key, store, [] { return std::optional<QString>(); }));
    QVERIFY(!store.Load());
}

void StudentVariantTest::titleShowsTheIdentifier() {
    QCOMPARE(StudentWindowTitle(QStringLiteral("Mérések szimulációja"), QStringLiteral("ABC123")),
             QStringLiteral("Mérések szimulációja – ABC123"));
    // Without an identifier the title stays as it is, with no trailing dash.
    QCOMPARE(StudentWindowTitle(QStringLiteral("Mérések szimulációja"), QString()),
             QStringLiteral("Mérések szimulációja"));
}

void StudentVariantTest::dialogExplainsTheForm() {
    StudentIdDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Hallgatói azonosító"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("StudentIdEdit"));
    auto* problem = dialog.findChild<QLabel*>(QStringLiteral("StudentIdProblem"));
    QPushButton* ok = Button(dialog, QStringLiteral("OK"));
    QVERIFY(edit && problem && ok && Button(dialog, QStringLiteral("Mégse")));

    // The hyphen breaks the required form, so OK must keep the dialog open and show the
    // explanation.
    QTest::keyClicks(edit, QStringLiteral("AB-12"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so this shows that OK did not
    // accept the entry.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(problem->isVisible());
    QCOMPARE(problem->text(), StudentIdFormatText);

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("nk3x9q"));
    // Return must act like a click on OK, and the identifier comes back in capitals.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.StudentId(), QStringLiteral("NK3X9Q"));
}

// Goes through the real window: the two calculations made between the two clicks on Command3 are
// the two records expected in the file.
void StudentVariantTest::measurementLogSignsEveryRecord() {
    TestWindow program;
    // Placed straight into the state, without StartStudentSession; the signer is all that the log
    // needs from a student build.
    program.State.RowChecks.emplace(Key, QStringLiteral("ABC123"));
    const QString path = folder_.filePath("naplo.sta");
    program.Dialogs.FileAnswers = {path};
    QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);
    program.ClickSzamol();
    // Changes x1 so that two different rows are signed.
    program.EnterFactorValue(1, QStringLiteral("100"));
    program.ClickSzamol();
    QTest::mouseClick(program.Controls().Command3, Qt::LeftButton);

    const StaContents contents = ReadStaFile(path);
    QVERIFY(contents.Opened);
    QCOMPARE(contents.VariableNames, QStringList({"X1", "X2", "X3", "EREDMENY", "ELLENORZO"}));
    QCOMPARE(contents.Cases.size(), std::size_t{2});
    for (const std::vector<double>& record : contents.Cases) {
        // The signature covers the first four values, X1 to X3 and EREDMENY; the fifth, ELLENORZO,
        // is the signature itself.
        const std::vector<double> row(record.begin(), record.begin() + 4);
        QVERIFY(program.State.RowChecks->Matches(row, record[4]));
        // A signer with the same key but another identifier must refuse the row, or the column
        // would not tie it to the student.
        QVERIFY(!RowSigner(Key, QStringLiteral("XYZ789")).Matches(row, record[4]));
    }
    QVERIFY(program.Dialogs.Messages.isEmpty());
}

QTEST_MAIN(StudentVariantTest)
#include "tst_StudentVariant.moc"
