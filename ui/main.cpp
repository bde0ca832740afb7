// Until the window exists: load the configuration and print one simulated measurement.
#include "ConfigText.h"
#include "DecimalText.h"
#include "ResponseSimulation.h"
#include "StartupConfig.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Experiment experiment;
    try {
        LoadConfiguration(ConfigTextTable::Shipped(), experiment);
    } catch (const ConfigError& e) {
        err << e.Message() << Qt::endl;
        return 1;
    }
    const SimulationResult result = ObtainMeasurement(experiment);
    if (!result.Ok()) {
        err << SimulationFaultText(result) << Qt::endl;
        return 1;
    }
    out << NumberText(result.Value) << Qt::endl;
    return 0;
}
