/*
 * Looks through the arguments for the first information option, prints its answer and turns the
 * stream's state into an exit status. Later arguments are not read: "--version --help" prints the
 * version only.
 */
#include "ProgramOptions.h"

#include "ProgramVersion.h"

namespace {

constexpr const char* HelpText =
    "Használat: meresszim [KAPCSOLÓ]\n"
    "\n"
    "Mérések szimulációja: egy rejtett válaszfüggvényből szimulált mérések egy három faktoros\n"
    "kísérlethez. A faktorok értékeit a táblázatba írva egyenként kérhető mérés, amely mérési\n"
    "naplóba (.sta adatfájlba) is kerülhet.\n"
    "\n"
    "Kapcsolók:\n"
    "  -h, --help     ez a súgó\n"
    "      --version  a program neve és verziója\n"
    "\n"
    "Más argumentumot a program nem olvas; a Qt saját kapcsolói (például -platform) érvényesek.\n"
    "A kézikönyv a „Súgó” gombbal nyílik meg. Az adatfájlok parancssori kezelése:\n"
    "meresszim-cli --help.\n";

} // namespace

std::optional<int> AnswerInformationOption(const QStringList& arguments, std::ostream& out) {
    // Index 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            out << HelpText;
        } else if (argument == QStringLiteral("--version")) {
            out << ProgramVersionLine("meresszim") << '\n';
        } else {
            continue;
        }
        out.flush();
        // Flushing first brings a write error to light, so output that could not be written ends
        // with status 1.
        return out.fail() ? 1 : 0;
    }
    return std::nullopt;
}
