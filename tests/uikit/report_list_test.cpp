/*
 * Checks how a list of lines is reported in one warning box and how its text is built. The
 * prompter is a scripted one that gets its reply beforehand and records the questions it is asked,
 * so no real dialog opens.
 */
#include "uikit/report_list.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

QStringList Numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << QStringLiteral("line %1").arg(i);
    }
    return lines;
}

TEST(ReportList, ShowsAtMostTenLinesUnderTheHeadingThenCountsTheRest) {
    struct Case {
        int lines;
        QString shown;
    };
    const QString ten = "Heading\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\n"
                        "line 8\nline 9\nline 10";
    // Ten is the limit: 10 lines appear whole, 11 leave 11 - 10 = 1 to count, and 25 leave 15.
    const Case cases[] = {
        {1, "Heading\nline 1"},
        {10, ten},
        {11, ten + "\nand 1 more"},
        {25, ten + "\nand 15 more"},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        prompter.Reply(Answer::Ok);
        ReportList(prompter, "Heading", Numbered(c.lines));
        ASSERT_EQ(prompter.questions().size(), 1u) << c.lines;
        const ScriptedPrompter::Question& shown = prompter.questions()[0];
        EXPECT_EQ(shown.text, c.shown) << c.lines;
        EXPECT_EQ(shown.caption, MessageCaption());
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
        EXPECT_EQ(shown.icon, MessageIcon::Warning);
        EXPECT_EQ(ListedText("Heading", Numbered(c.lines)), c.shown);
    }
}

TEST(ReportList, NothingToNameShowsNothing) {
    // No reply is scripted, because an empty list must not lead to a question.
    ScriptedPrompter prompter;
    ReportList(prompter, "Heading", {});
    EXPECT_TRUE(prompter.questions().empty());
    EXPECT_TRUE(ListedText("Heading", {}).isEmpty());
}

}  // namespace
}  // namespace pagemoor
