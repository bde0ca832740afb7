#include "CliCommand.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    CliStreams io{std::cout, std::cerr};
    const int code = RunCli(QCoreApplication::arguments(), io);
    std::cout.flush();
    return std::cout.fail() && code == CliSuccess ? CliFailure : code;
}
