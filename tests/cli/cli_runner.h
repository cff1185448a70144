#pragma once

// Running pagemoor-cli in the tests: as the real program, the way a user or a script runs it, or
// in-process for quick tables of usage errors.

#include "cli/cli.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pagemoor::cli {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs a program to its end, in `workingFolder` when one is given.
inline Outcome
RunProcess(const QString& program, const QStringList& args,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           const QString& workingFolder = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// The real pagemoor-cli.
inline Outcome
RunProgram(const QStringList& args,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return RunProcess(PAGEMOOR_CLI, args, environment);
}

// The real pagemoor-cli on the small test screen (1024 x 768 pixels over 320 x
// 240 mm), where A4 is 672 x 950 page units.
inline Outcome RunOnSmallScreen(const QStringList& args, const QString& workingFolder = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PAGEMOOR_SCREEN", "1024,768,320,240,96");
    return RunProcess(PAGEMOOR_CLI, args, environment, workingFolder);
}

inline Outcome RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Run(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace pagemoor::cli
