/*
 * Checks what is settled before the editor opens a window: how arguments become an action with an
 * album or picture, whether a display is available, and which language file suits a locale. The
 * tests pass plain values to the three functions under test and compare what comes back, so no
 * window or real environment variable is involved. Most cases are rows of a table, and a new rule
 * usually needs just a new row.
 */
#include "editor/editor_start.h"

#include <gtest/gtest.h>

#include <map>

namespace pagemoor::editor {
namespace {

using Action = CommandLine::Action;

struct LineCase {
    std::vector<std::string> arguments;
    Action action;
    // Stays empty unless the action is Run, even when a file was named before --help.
    std::string album;
};

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, Parses) {
    const LineCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.album, c.album);
    // Compares two truths, so it fails both when an error has no message and when a valid line
    // carries one.
    EXPECT_EQ(line.error.empty(), c.action != Action::Error);
}

// After "--" an argument is a file name even if it starts with a dash, so "--help" there is an
// album to open.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest,
                         testing::Values(LineCase{{}, Action::Run, ""},
                                         LineCase{{"trip.abm"}, Action::Run, "trip.abm"},
                                         LineCase{{"--help"}, Action::Help, ""},
                                         LineCase{{"-h"}, Action::Help, ""},
                                         LineCase{{"--version"}, Action::Version, ""},
                                         LineCase{{"trip.abm", "--help"}, Action::Help, ""},
                                         LineCase{{"--", "-odd.abm"}, Action::Run, "-odd.abm"},
                                         LineCase{{"--", "--help"}, Action::Run, "--help"},
                                         LineCase{{"--frobnicate"}, Action::Error, ""},
                                         LineCase{{"a.abm", "b.abm"}, Action::Error, ""}));

// --image-editor opens the image editor alone, with at most one picture, in any order.
TEST(ImageEditorCommandLineTest, TakesOnePicture) {
    // Each row needs at least one argument, because the failure messages below call back() on the
    // list.
    const struct {
        std::vector<std::string> arguments;
        Action action;
        std::string picture;
    } cases[] = {
        {{"--image-editor"}, Action::ImageEditor, ""},
        {{"--image-editor", "photo.jpg"}, Action::ImageEditor, "photo.jpg"},
        {{"photo.jpg", "--image-editor"}, Action::ImageEditor, "photo.jpg"},
        {{"--image-editor", "--", "-odd.png"}, Action::ImageEditor, "-odd.png"},
        {{"--image-editor", "a.jpg", "b.jpg"}, Action::Error, ""},
        {{"--image-editor", "--help"}, Action::Help, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.arguments.back();
        EXPECT_EQ(line.picture, c.picture) << c.arguments.back();
        // The picture has its own field and must not turn up as an album, whatever the action.
        EXPECT_TRUE(line.album.empty());
    }
    EXPECT_NE(UsageText().find("pagemoor --image-editor [PICTURE]"), std::string::npos);
}

TEST(HasDisplayTest, NeedsADisplayOrAChosenPlatform) {
    const auto with = [](std::map<std::string, std::string> variables) {
        // The lookup gives an empty string for a variable that is not in the map, so HasDisplay
        // sees unset and empty alike.
        return HasDisplay([variables](const char* name) {
            const auto found = variables.find(name);
            return found == variables.end() ? std::string() : found->second;
        });
    };
    EXPECT_FALSE(with({}));
    EXPECT_FALSE(with({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}));
    EXPECT_TRUE(with({{"DISPLAY", ":0"}}));
    EXPECT_TRUE(with({{"WAYLAND_DISPLAY", "wayland-0"}}));
    // A platform chosen by name counts without any display variable, as offscreen needs no screen.
    EXPECT_TRUE(with({{"QT_QPA_PLATFORM", "offscreen"}}));
}

// The user's language chooses the editor's language file: the Traditional Chinese one for Hong
// Kong (3076) as for Taiwan, the Simplified one for mainland China (2052), none for US English
// (1033) or any other language.
struct LanguageCase {
    const char* locale;
    // Empty when the locale gets no language file.
    const char* file;
};

class EditorLanguageTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(EditorLanguageTest, ChoosesTheFile) {
    const LanguageSetup setup = EditorLanguageFor(QLocale(QString::fromLatin1(GetParam().locale)));
    // The program is set even for locales whose file name is empty.
    EXPECT_EQ(setup.program, LangProgram::Editor);
    EXPECT_EQ(setup.fileName, QString::fromLatin1(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Locales, EditorLanguageTest,
                         testing::Values(LanguageCase{"zh_HK", "tchinese.lan"},
                                         LanguageCase{"zh_TW", "tchinese.lan"},
                                         LanguageCase{"zh_CN", "schinese.lan"},
                                         LanguageCase{"en_US", ""}, LanguageCase{"de_DE", ""}));

}  // namespace
}  // namespace pagemoor::editor
