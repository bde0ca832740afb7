// The build's check of a configuration table, run before the table is compiled in:
//   meresszim-configcheck INPUT OUTPUT
// Every problem goes to standard error as "INPUT:LINE: hiba: ..." or "...: figyelmeztetés: ...",
// so that editors can jump to the line. OUTPUT, a copy of INPUT, is written only when there is
// no error; a failed check removes it, so the next build checks again.
#include "ConfigCheck.h"
#include "ConfigText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <iostream>
#include <map>

namespace {

void Report(const QString& input, const std::map<int, int>& lines, const ConfigProblem& problem,
            const char* kind) {
    QString where = input;
    if (const auto it = lines.find(problem.Id); it != lines.end()) {
        where += QStringLiteral(":%1").arg(it->second);
    }
    std::cerr << where.toStdString() << ": " << kind << ": " << problem.Message.toStdString()
              << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "Használat: meresszim-configcheck BEMENET KIMENET\n";
        return 2;
    }
    const QString input = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[2]);
    QFile::remove(output);

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << argv[1] << ": hiba: a konfigurációs táblázat nem olvasható: "
                  << file.errorString().toStdString() << "\n";
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const QString source = QString::fromUtf8(bytes);
    const std::map<int, int> lines = ConfigTextLines(source);

    ConfigCheckResult result;
    try {
        result = CheckConfiguration(ConfigTextTable::Parse(source));
    } catch (const ConfigError& error) {
        result.Errors.push_back({error.Id(), error.Message()});
    }
    for (const ConfigProblem& warning : result.Warnings) {
        Report(input, lines, warning, "figyelmeztetés");
    }
    for (const ConfigProblem& error : result.Errors) {
        Report(input, lines, error, "hiba");
    }
    if (!result.Ok()) {
        return 1;
    }

    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile copy(output);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        std::cerr << argv[2] << ": hiba: " << copy.errorString().toStdString() << "\n";
        return 1;
    }
    return 0;
}
