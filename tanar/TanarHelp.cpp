/*
 * Builds the Hungarian help of meresszim-tanar from fixed texts, at three levels: the whole
 * program, one command, and the exit statuses. The general page is a constant text with the exit
 * status table appended at its end. A command's help is a CliSyntax holding its usage form,
 * description, a number tied to its file arguments and its options. Small helper functions build
 * the options that several commands share, so their wording and value names stay the same. Nothing
 * here keeps state between calls, so the functions may be called in any order.
 */
#include "TanarHelp.h"

#include "HelpText.h"

#include <cstring>

namespace {

// This page is written by hand and is not derived from the option lists below. An option that is
// added, renamed or given another value name there has to be changed here too. --help and
// --version appear here but in none of those lists. The closing blank line separates the page from
// the exit status table that follows it.
const char Overview[] =
    "Használat: meresszim-tanar [KAPCSOLÓK] PARANCS [FÁJL...]\n"
    "          meresszim-tanar help [PARANCS]\n"
    "\n"
    "A Mérések szimulációja oktatói kulcsa: megmutatja e programváltozat rejtett modelljét,\n"
    "értékeli a hallgatók eredményfájljait, és térképet rajzol a valódi válaszról.\n"
    "\n"
    "Parancsok:\n"
    "  model                  a rejtett modell: faktorok, a modellérték kódolt és természetes\n"
    "                         egységekben, átalakítás, zaj, stacionárius pont és a legjobb\n"
    "                         beállítás a tartományon belül\n"
    "  grade FÁJL...          lefuttatott tervek vagy mérési naplók értékelése (bármely\n"
    "                         formátum, amelyet a program olvas) és összesítő táblázat\n"
    "  plot [FÁJL] -o KÉP     a valódi válasz szintvonalas térképe (.png vagy .svg) a FÁJL\n"
    "                         tervpontjaival, a valódi és a becsült optimummal\n"
    "  help [PARANCS]         egy parancs súgója (ugyanaz, mint: PARANCS --help)\n"
    "\n"
    "Kapcsolók:\n"
    "      --json             az eredmény JSON formában (szkripteknek)\n"
    "      --decimal-point    tizedespont a tizedesvessző helyett\n"
    "      --config FÁJL      egy másik konfigurációs táblázat (például egy gyakorlat)\n"
    "                         modellje e programváltozaté helyett\n"
    "      --first-factor N   az 1. faktort tartalmazó változó sorszáma; nélküle az első\n"
    "                         EREDMENY előtt pontosan annyi változó álljon, ahány faktor van\n"
    "      --plot-dir MAPPA   grade: fájlonként egy térkép (.png) ebbe a mappába\n"
    "      --azonosito KÓD    hallgatói változatokkal fordított programváltozatban: e\n"
    "                         hallgató modellje; a grade a sorok ELLENORZO értékét is\n"
    "                         ellenőrzi\n"
    "      --nevsor FÁJL      grade, hallgatói változatokkal fordított programváltozatban:\n"
    "                         a névsor (CSV: azonosító, név); minden fájl hallgatója az\n"
    "                         ELLENORZO értékekből derül ki, és a saját modelljével\n"
    "                         értékelődik\n"
    "      --jelentes MAPPA   grade: hallgatónként egy önálló HTML-oldal (térkép, pontok,\n"
    "                         együtthatók, értékelés) és egy index.html az összesítővel\n"
    "  -o, --output KÉP       plot: a kép neve (.png vagy .svg)\n"
    "      --size SZxM        plot: a kép mérete képpontban (alapértelmezés: 900x700)\n"
    "  -h, --help             ez a súgó\n"
    "      --version          a program változata\n"
    "\n";

// The options every command takes, and those of one command.
QCommandLineOption Json() {
    // Without a third argument, the value name, a QCommandLineOption is a plain switch and takes
    // no value.
    return {"json", "Az eredmény JSON formában (szkripteknek)."};
}
QCommandLineOption DecimalPoint() {
    return {"decimal-point", "Tizedespont a tizedesvessző helyett."};
}
QCommandLineOption Config() {
    // The third string names the value, and naming it is what makes the option take one: --config
    // FÁJL.
    return {"config",
            "Egy másik konfigurációs táblázat (például egy gyakorlat) modellje e "
            "programváltozaté helyett.",
            "FÁJL"};
}
// The description is a parameter because the effect differs: for grade the option also checks the
// ELLENORZO values of the rows, for model and plot it only selects the student's model.
QCommandLineOption StudentId(const char* description) {
    return {"azonosito", description, "KÓD"};
}
QCommandLineOption FirstFactor() {
    // N counts variables from 1: with a run number in variable 1 and the factors from variable 2
    // on, N is 2. The rule for a missing N is told more fully here than on the general page, which
    // leaves out the variables named x1, x2 and so on.
    return {"first-factor",
            "Az 1. faktort tartalmazó változó sorszáma; nélküle az első EREDMENY előtt pontosan "
            "annyi változó álljon, ahány faktor van (vagy x1, x2, ... nevű változók).",
            "N"};
}
QCommandLineOption Size() {
    // The 900x700 is description only; no default value is set on the option. If the default size
    // changes, this text and the general page must both follow.
    return {"size", "A kép mérete képpontban (alapértelmezés: 900x700).", "SZxM"};
}

} // namespace

std::string TanarOverviewHelp() {
    // The char array joins with + only because the right side is a std::string.
    return Overview + TanarExitStatusHelp();
}

// Compares the name exactly, case included, and treats whatever is neither "model" nor "grade" as
// "plot". There is no result for an unknown name, so callers must pass a known one, and a new
// command needs its own branch before the final return. The pointer must not be null, since strcmp
// reads it.
CliSyntax TanarCommandSyntax(const char* command) {
    if (std::strcmp(command, "model") == 0) {
        // The 0 goes with a usage form that names no file; the two forms that do name files carry
        // -1.
        return {"model [KAPCSOLÓK]",
                "A rejtett modell: faktorok, a modellérték kódolt és természetes egységekben, "
                "átalakítás, zaj, stacionárius pont és a legjobb beállítás a tartományon belül.",
                0,
                {Json(), DecimalPoint(), Config(),
                 StudentId("Hallgatói változatokkal fordított programváltozatban: e hallgató "
                           "modellje.")}};
    }
    if (std::strcmp(command, "grade") == 0) {
        return {"grade [KAPCSOLÓK] FÁJL...",
                "Lefuttatott tervek vagy mérési naplók értékelése (bármely formátum, amelyet a "
                "program olvas) és összesítő táblázat, fájlonkénti épségi vizsgálattal.",
                -1,
                {Json(),
                 DecimalPoint(),
                 Config(),
                 FirstFactor(),
                 {"plot-dir", "Fájlonként egy térkép (.png) ebbe a mappába.", "MAPPA"},
                 {"jelentes",
                  "Hallgatónként egy önálló HTML-oldal (térkép, pontok, együtthatók, "
                  "értékelés) és egy index.html az összesítővel.",
                  "MAPPA"},
                 Size(),
                 StudentId("Hallgatói változatokkal fordított programváltozatban: e hallgató "
                           "modellje; a sorok ELLENORZO értékét is ellenőrzi."),
                 {"nevsor",
                  "Hallgatói változatokkal fordított programváltozatban: a névsor (CSV, "
                  "UTF-8, fejléccel, „,” vagy „;” elválasztóval; oszlopai: azonosító, név). "
                  "Minden fájl hallgatója a sorok ELLENORZO értékéből derül ki, és a fájl a "
                  "hallgató saját modelljével értékelődik; a lista megnevezi a fájl nélküli "
                  "hallgatókat és a senkihez sem illő fájlokat. A --jelentes ekkor "
                  "hallgatónként egy almappát ír (a neve az azonosító).",
                  "FÁJL"}}};
    }
    // The form shows -o without brackets because a picture name is required, while the file is
    // optional. QCommandLineOption cannot mark an option as required, so the list itself does not
    // enforce this. The inner braces give one option two names, -o and --output. There is no
    // --json here, as the result is a picture.
    return {"plot [FÁJL] -o KÉP [KAPCSOLÓK]",
            "A valódi válasz szintvonalas térképe (.png vagy .svg) a FÁJL tervpontjaival, a "
            "valódi és a becsült optimummal.",
            -1,
            {{{"o", "output"}, "A kép neve (.png vagy .svg).", "KÉP"},
             Size(),
             DecimalPoint(),
             Config(),
             FirstFactor(),
             StudentId("Hallgatói változatokkal fordított programváltozatban: e hallgató "
                       "modellje.")}};
}

std::string TanarExitStatusHelp() {
    // The texts carry no numbers: their order ties them to the statuses 0 to 4, so the third, a
    // bad command line, is status 2. Inserting or swapping a text would shift the meaning of those
    // after it.
    return ExitStatusTable(
        {"sikerült",
         "egy fájl adatai nem értékelhetők: nincs benne EREDMENY változó, a faktorok nem férnek "
         "el, nincs teljes eset, egy eredmény nem vihető vissza a modell skálájára; vagy a "
         "--config táblázata hibás",
         "hibás parancssor: ismeretlen parancs vagy kapcsoló, hiányzó vagy fölösleges argumentum "
         "vagy kapcsolóérték",
         "ez a programváltozat nem tudja: a beépített beállítása hibás, vagy a --azonosito olyan "
         "modellhez szól, amelynek nincsenek hallgatói változatai",
         "egy fájl (vagy a szabványos kimenet) nem olvasható vagy nem írható: nem létezik, nem "
         "adatfájl, sérült, a kép, a mappa vagy a jelentés nem írható, betelt a lemez"});
}
