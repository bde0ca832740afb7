// The build's maker of sample designs for a configuration table other than the shipped one:
//   meresszim-sampledesigns TABLE FOLDER
// writes FOLDER/NAME.csv for each design that suits the table's factors (SampleDesigns.h).
#include "ConfigText.h"
#include "SampleDesigns.h"
#include "StartupConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <iostream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "Használat: meresszim-sampledesigns TÁBLÁZAT MAPPA\n";
        return 2;
    }
    QFile file(QFile::decodeName(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << argv[1] << ": hiba: " << file.errorString().toStdString() << "\n";
        return 1;
    }
    Experiment experiment;
    // Parse and load share one try, so a ConfigError from either ends the run before the folder is
    // made or a file is written.
    try {
        LoadConfiguration(ConfigTextTable::Parse(QString::fromUtf8(file.readAll())), experiment);
    } catch (const ConfigError& error) {
        std::cerr << argv[1] << ": hiba: " << error.Message().toStdString() << "\n";
        return 1;
    }
    const QDir folder(QFile::decodeName(argv[2]));
    // Missing parent folders are made as well; a folder that cannot be made shows up below as a
    // failed open.
    QDir().mkpath(folder.path());
    // A table without factors gives an empty list, so nothing is written and the exit code is
    // still 0.
    for (const SampleDesign& design : MakeSampleDesigns(experiment.Factors)) {
        const std::string text = SampleDesignCsv(design);
        // QSaveFile puts the file in place only at commit(), so a failed write leaves an earlier
        // copy of this design as it was; designs written before it stay.
        QSaveFile out(folder.filePath(QString::fromStdString(design.name) + ".csv"));
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(text.data(), static_cast<qint64>(text.size())) !=
                static_cast<qint64>(text.size()) ||
            !out.commit()) {
            std::cerr << out.fileName().toStdString()
                      << ": hiba: " << out.errorString().toStdString() << "\n";
            return 1;
        }
    }
    return 0;
}
