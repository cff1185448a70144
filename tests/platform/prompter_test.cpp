/*
 * Drives code written against the Prompter interface with a ScriptedPrompter in place of real
 * dialogs. Replies are queued first, then used up in order as the code asks, while each question
 * is recorded for later checks. A question that does not fit the next reply is noted as a problem
 * and answered as if the user had cancelled, so that a wrong script ends in a failed check and not
 * in a hang.
 */
#include "platform/prompter.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

// A command written against the interface, as the editor's save prompt is: ask, and on Yes ask
// for a file name.
std::optional<QString> AskWhereToSave(Prompter& prompter) {
    for (;;) {
        switch (prompter.Message("Do you want to save file?", "Pagemoor",
                                 MessageButtons::YesNoCancel, MessageIcon::Question)) {
        case Answer::Yes:
            if (auto path = prompter.SaveFile(
                    {"", FileFilter::Parse("Album files (*.abm)|*.abm||"), "abm", "", true})) {
                return path;
            }
            continue;  // the file dialog was cancelled: ask again
        case Answer::No:
            return QString();
        default:
            return std::nullopt;
        }
    }
}

TEST(ScriptedPrompter, AnswersFromTheScriptAndRecordsTheQuestions) {
    ScriptedPrompter prompter;
    // Cancelling the file dialog leads back to the first question, so the script needs a second
    // Yes: message, file, message, file make the four questions counted below. The last reply has
    // no extension and comes back with the "abm" of the request.
    prompter.Reply(Answer::Yes).ReplySave(std::nullopt).Reply(Answer::Yes).ReplySave("/tmp/trip");
    EXPECT_EQ(AskWhereToSave(prompter), QString("/tmp/trip.abm"));
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.problems().isEmpty());
    ASSERT_EQ(prompter.questions().size(), 4u);
    EXPECT_EQ(prompter.questions()[0].text, "Do you want to save file?");
    EXPECT_EQ(prompter.questions()[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(prompter.questions()[1].kind, ScriptedPrompter::Kind::SaveFile);
    EXPECT_EQ(prompter.questions()[1].file.filter.ToString(), "Album files (*.abm)|*.abm||");
}

TEST(ScriptedPrompter, UnexpectedQuestionsAreProblemsAnsweredAsCancelled) {
    ScriptedPrompter prompter;
    // With no reply queued, the message counts as cancelled, which ends the loop at once; hence
    // exactly one problem.
    EXPECT_EQ(AskWhereToSave(prompter), std::nullopt);
    ASSERT_EQ(prompter.problems().size(), 1);
    EXPECT_TRUE(prompter.problems()[0].contains("Do you want to save file?"));

    ScriptedPrompter wrongKind;
    wrongKind.ReplyFolder("/tmp");
    // YesNo has no Cancel button, so No stands in for it.
    EXPECT_EQ(wrongKind.Message("Sure?", "", MessageButtons::YesNo, MessageIcon::None), Answer::No);
    EXPECT_EQ(wrongKind.problems().size(), 1);
    EXPECT_FALSE(wrongKind.done());

    ScriptedPrompter notAButton;
    // The reply is of the right kind, but Retry is not among the OkCancel buttons.
    notAButton.Reply(Answer::Retry);
    EXPECT_EQ(notAButton.Message("Sure?", "", MessageButtons::OkCancel, MessageIcon::None),
              Answer::Cancel);
    EXPECT_EQ(notAButton.problems().size(), 1);
}

TEST(ScriptedPrompter, AnswersColourAndFontQuestionsAndRecordsWhatTheyOpenedWith) {
    FontChoice bigger;
    bigger.face = "Serif";
    bigger.size = 145;
    ScriptedPrompter prompter;
    prompter.ReplyColour(QColor(1, 2, 3)).ReplyColour(std::nullopt).ReplyFont(bigger);
    EXPECT_EQ(prompter.ChooseColour(Qt::black), QColor(1, 2, 3));
    // nullopt is a scripted cancel, not a problem, so problems() stays empty.
    EXPECT_EQ(prompter.ChooseColour(Qt::red), std::nullopt);
    FontChoice shown;
    shown.face = "Sans";
    EXPECT_EQ(prompter.ChooseFont(shown), bigger);
    EXPECT_TRUE(prompter.done());
    EXPECT_TRUE(prompter.problems().isEmpty());
    ASSERT_EQ(prompter.questions().size(), 3u);
    EXPECT_EQ(prompter.questions()[1].colour, QColor(Qt::red));
    EXPECT_EQ(prompter.questions()[2].font, shown);

    // A colour reply does not answer a font question.
    ScriptedPrompter wrongKind;
    wrongKind.ReplyColour(Qt::blue);
    EXPECT_EQ(wrongKind.ChooseFont(shown), std::nullopt);
    EXPECT_EQ(wrongKind.problems().size(), 1);
}

TEST(Prompter, DefaultExtensionOnlyForNamesWithoutOne) {
    EXPECT_EQ(WithDefaultExtension("/a/trip", "abm"), "/a/trip.abm");
    EXPECT_EQ(WithDefaultExtension("/a/trip.txt", "abm"), "/a/trip.txt");
    // Only a dot in the file name counts, not the one in the folder "a.b".
    EXPECT_EQ(WithDefaultExtension("/a.b/trip", "abm"), "/a.b/trip.abm");
    EXPECT_EQ(WithDefaultExtension("/a/trip", ""), "/a/trip");
}

}  // namespace
}  // namespace pagemoor
