// The real pagemoor program, run the way a user or a script runs it, where no window can open.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>

namespace {

// What one run left behind. The status is -1 if the process did not end normally, which no real
// exit code equals.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs pagemoor with no display at all: no X11, no Wayland, no platform chosen.
Outcome RunWithoutDisplay(const QStringList& args) {
    // Only the three display variables are taken out; the rest of the environment stays, as the
    // program may need it to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PAGEMOOR_EDITOR), args);
    // Waiting for the end comes first, so that the exit code is final and both outputs are
    // complete when read.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

TEST(EditorProgramTest, HelpAndVersionAnswerOnStdoutWithoutAWindow) {
    const Outcome help = RunWithoutDisplay({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the output
    // begins with this text.
    EXPECT_EQ(help.out.rfind("Usage: pagemoor [ALBUM.abm]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome version = RunWithoutDisplay({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "pagemoor " PAGEMOOR_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(EditorProgramTest, WithoutADisplayItPointsToTheCommandLineProgram) {
    const Outcome run = RunWithoutDisplay({QStringLiteral("trip.abm")});
    // Status 1 stands for a run that could not go ahead, as opposed to 2 for a wrong command line.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("pagemoor-cli --help"), std::string::npos) << run.err;
}

TEST(EditorProgramTest, AWrongCommandLineIsAUsageError) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("--frobnicate")},
          QStringList{QStringLiteral("a.abm"), QStringLiteral("b.abm")},
          QStringList{QStringLiteral("--image-editor"), QStringLiteral("a.png"),
                      QStringLiteral("b.png")}}) {
        const Outcome run = RunWithoutDisplay(args);
        // There is no display here either, so getting 2 and not 1 shows that the arguments are
        // checked before the display.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("pagemoor: ", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
