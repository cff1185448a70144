/*
 * Drives the editor's main window with simulated mouse, key and close events and checks its
 * layout, commands, menus, saving and pictures. Each window test gets a fresh English window, a
 * temporary folder and a scripted prompter that answers questions and file dialogs in the order
 * the replies were queued. Replies and dialog callbacks have to be set up before the event that
 * needs them, because the event returns only when its command has finished. Teardown fails a test
 * that leaves a reply unused.
 */
#include "dialogs/album_page_prop_dlg.h"
#include "dialogs/export_dlgs.h"
#include "editor/album_editor_dlg.h"
#include "editor/editor_art.h"
#include "editor/editor_commands.h"
#include "editor/editor_start.h"
#include "imageeditor/image_editor_dlg.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "imaging/ximage.h"
#include "lang/lang.h"
#include "platform/prompter.h"
#include "session/editing_session.h"
#include "support/files.h"
#include "support/modal.h"
#include "uikit/about_box.h"
#include "uikit/skin_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace pagemoor::editor {
namespace {

namespace fs = std::filesystem;

class AlbumEditorTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ApplyEditorLook(*qApp);
        // The language is a global setting that the web site test changes, so each test sets
        // English again before its window is built.
        LanguageSetup english;
        english.program = LangProgram::Editor;
        SetLanguage(english);
        window_ = std::make_unique<CAlbumEditorDlg>();
        window_->SetPrompter(&prompter_);
        // Addresses are recorded instead of opened, and true reports success to the window, so no
        // browser starts.
        window_->SetUrlOpener([this](const QUrl& url) {
            opened_.push_back(url);
            return true;
        });
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // The script is checked first, then the window is destroyed while the prompter it was given
    // still exists, and the base class cleans up last.
    void TearDown() override {
        EXPECT_TRUE(prompter_.problems().isEmpty())
            << prompter_.problems().join('\n').toStdString();
        EXPECT_TRUE(prompter_.done()) << "a scripted answer was not asked for";
        window_.reset();
        TempFolderTest::TearDown();
    }

    CAlbumEditorDlg& Window() { return *window_; }

    void Click(int id) {
        CSkinButton* button = window_->Button(id);
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on after
        // the call.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Sends a mouse event to the window at a point of its client area.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, QPoint global) {
        // Qt names no causing button for a move and reports only the buttons held. The local and
        // global points are passed separately, so a drag can change the global one alone.
        QMouseEvent event(type, at, global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }

    // Opens a menu button's menu and clicks the item of the command.
    void ChooseFromMenu(int menuButton, int command) {
        ASSERT_NE(window_->Button(menuButton), nullptr) << menuButton;
        EXPECT_TRUE(pagemoor::test::ChooseFromPopupMenu(window_->Button(menuButton), command))
            << "no item " << command << " in menu " << menuButton;
    }

    // An album file of `pages` empty pages.
    fs::path AlbumFile(const std::string& name, int pages) {
        session::EditingSession album;
        // A new session already has one page, so the loop starts at 1 and adds the rest: for three
        // pages it runs twice.
        for (int page = 1; page < pages; ++page) {
            album.NewPage();
        }
        const fs::path path = folder_ / name;
        EXPECT_TRUE(album.SaveAs(path).ok());
        return path;
    }

    ScriptedPrompter prompter_;
    std::vector<QUrl> opened_;
    std::unique_ptr<CAlbumEditorDlg> window_;
};

TEST_F(AlbumEditorTest, OpensCentredWithOneSelectedBlankPage) {
    EXPECT_EQ(Window().size(), QSize(640, 480));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Pagemoor"));
    EXPECT_TRUE(Window().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Window().geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    // The rounded corners: the corner pixel is cut away, the middle of each edge kept.
    EXPECT_FALSE(Window().mask().contains(QPoint(0, 0)));
    // In a window of 640 x 480 the last pixel is at (639, 479).
    EXPECT_FALSE(Window().mask().contains(QPoint(639, 479)));
    EXPECT_TRUE(Window().mask().contains(QPoint(320, 0)));
    EXPECT_TRUE(Window().mask().contains(QPoint(0, 240)));
    EXPECT_EQ(Window().palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(Window().palette().color(QPalette::WindowText), QColor(0, 255, 0));

    ASSERT_EQ(Window().PageList()->count(), 1);
    EXPECT_EQ(Window().PageList()->item(0)->text(), QStringLiteral("Page 1"));
    EXPECT_TRUE(Window().PageList()->item(0)->isSelected());
    EXPECT_FALSE(Window().Session().Modified());
    EXPECT_TRUE(Window().Session().AlbumPath().empty());
}

TEST_F(AlbumEditorTest, ExitOfAnUnchangedAlbumClosesWithoutAsking) {
    Click(kCmdExit);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(Window().result(), QDialog::Accepted);
    EXPECT_TRUE(prompter_.questions().empty());
}

TEST_F(AlbumEditorTest, LaysOutTheBandRowsAndWorkArea) {
    // Reads the geometry at each call, so it also gives the new places after the resize below.
    const auto at = [&](int id) {
        return Window().Button(id)->geometry();
    };
    // Menu buttons 56 x 23 and tool buttons 36 x 39, from the layout's dialog units.
    EXPECT_EQ(at(131), QRect(15, 40, 56, 23));
    // The menu buttons touch one another, so this one starts six widths after the first, at 15 +
    // 336 = 351.
    EXPECT_EQ(at(143), QRect(15 + 6 * 56, 40, 56, 23));
    EXPECT_EQ(at(kCmdNew), QRect(15, 64, 36, 39));
    EXPECT_EQ(at(kCmdExportPhotos), QRect(15 + 16 * 36, 64, 36, 39));
    // The caption buttons share this width and are placed from the right edge: exit, maximize,
    // then minimize, with 41 pixels left free beside exit.
    const int captionWidth = at(kCmdExit).width();
    EXPECT_EQ(at(kCmdExit).topLeft(), QPoint(640 - captionWidth - 41, 0));
    EXPECT_EQ(at(kCmdMaximize).topLeft(), QPoint(640 - 2 * captionWidth - 41, 0));
    EXPECT_EQ(at(kCmdMinimize).topLeft(), QPoint(640 - 3 * captionWidth - 41, 0));
    EXPECT_EQ(at(kCmdAbout).x(), 40);
    EXPECT_EQ(Window().Logo()->x(), 40 + at(kCmdAbout).width() + 10);

    // The areas join without gaps: the page list ends at 15 + 100 = 115, the canvas at 115 + 495 =
    // 610, and the vertical bar at 625. Downwards the canvas ends at 105 + 320 = 425, and the
    // horizontal bar and the list both end at 440.
    EXPECT_EQ(Window().PageList()->geometry(), QRect(15, 105, 100, 335));
    EXPECT_EQ(Window().CanvasRect(), QRect(115, 105, 495, 320));
    EXPECT_EQ(Window().VerticalScroll()->geometry(), QRect(610, 105, 15, 320));
    EXPECT_EQ(Window().HorizontalScroll()->geometry(), QRect(115, 425, 495, 15));

    // Narrowed to 140 pixels, the canvas and the horizontal bar keep x = 115 with no width.
    Window().resize(140, 300);
    // A shown window may get its new size only after events are handled, so the test waits before
    // it reads the layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().size() == QSize(140, 300); }));
    // The window lost 500 pixels of width, which would turn 495 into -5, so the width is held at
    // 0. The height follows normally: 320 - 180 = 140.
    EXPECT_EQ(Window().CanvasRect(), QRect(115, 105, 0, 140));
    EXPECT_EQ(Window().HorizontalScroll()->geometry().width(), 0);
    EXPECT_EQ(Window().HorizontalScroll()->x(), 115);
    EXPECT_EQ(at(kCmdExit).x(), 140 - captionWidth - 41);
}

TEST_F(AlbumEditorTest, EscapeAndEnterNeverCloseTheWindow) {
    // A QDialog by default rejects on Escape and clicks its default button on Enter, so the keys
    // are tried from the page list, a tool button and a menu button.
    QWidget* focused[] = {Window().PageList(), Window().Button(kCmdNew), Window().Button(131)};
    for (QWidget* widget : focused) {
        widget->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(widget, key);
            EXPECT_TRUE(Window().isVisible()) << key;
        }
    }
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_TRUE(Window().isVisible());
    // Zero is also the value of QDialog::Rejected, so this check relies on the visibility check
    // before it.
    EXPECT_EQ(Window().result(), 0);
    EXPECT_TRUE(prompter_.questions().empty());
}

TEST_F(AlbumEditorTest, ExitOfAChangedAlbumAsksAndCancelKeepsTheWindow) {
    ASSERT_TRUE(Window().Session().NewPage());
    prompter_.Reply(Answer::Cancel);
    Click(kCmdExit);
    EXPECT_TRUE(Window().isVisible());
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_EQ(prompter_.questions()[0].text, QStringLiteral("Do you want to save file?"));
    EXPECT_EQ(prompter_.questions()[0].buttons, MessageButtons::YesNoCancel);
    // The page was added through the session and not by a command, and the list shows it all the
    // same.
    EXPECT_EQ(Window().PageList()->count(), 2);
    EXPECT_TRUE(Window().Session().Modified());

    // Through the File menu this time; No drops the changes.
    prompter_.Reply(Answer::No);
    ChooseFromMenu(131, kCmdExit);
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(prompter_.questions().size(), 2u);
}

TEST_F(AlbumEditorTest, ExitWithYesSavesFirstAndAsksAgainWhenTheSaveFails) {
    ASSERT_TRUE(Window().Session().NewPage());
    const fs::path unwritable = folder_ / "missing" / "trip.abm";
    const fs::path target = folder_ / "trip.abm";
    // Three rounds of the same question. The first save goes to a folder that does not exist and
    // ends in an error message, the second is given up in the save dialog, and the third succeeds.
    // Only then may the window close, since closing earlier would lose the new page.
    prompter_.Reply(Answer::Yes)
        .ReplySave(QString::fromStdString(unwritable.string()))
        .Reply(Answer::Ok)  // the message that the file could not be written
        .Reply(Answer::Yes)
        .ReplySave(std::nullopt)  // the save dialog cancelled
        .Reply(Answer::Yes)
        .ReplySave(QString::fromStdString(target.string()));
    Click(kCmdExit);
    EXPECT_FALSE(Window().isVisible());
    // File dialogs count as questions too: 0 is the save question, 1 the file dialog and 2 the
    // error message.
    EXPECT_EQ(prompter_.questions()[2].icon, MessageIcon::Error);
    EXPECT_FALSE(fs::exists(unwritable));
    // A separate session reads the file back, so the two pages come from the disk and not from
    // memory.
    session::EditingSession reread;
    ASSERT_TRUE(reread.Open(target).ok());
    EXPECT_EQ(reread.Album().PageCount(), 2);
}

TEST_F(AlbumEditorTest, TheWindowSystemsCloseGoesThroughExit) {
    ASSERT_TRUE(Window().Session().NewPage());
    prompter_.Reply(Answer::Cancel);
    // QWidget::close returns false when the close event was refused, which is how Cancel shows
    // here.
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    prompter_.Reply(Answer::No);
    Window().close();
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(AlbumEditorTest, MaximizeButtonToggles) {
    Click(kCmdMaximize);
    // The window's own flag and the button's bitmap change at once, while the window system may
    // apply state and size later, so those two are waited for.
    EXPECT_FALSE(Window().IsRestored());
    EXPECT_EQ(Window().MaximizeButtonBitmap(), 113);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().isMaximized(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return Window().size() == QGuiApplication::primaryScreen()->availableGeometry().size();
    }));

    Click(kCmdMaximize);
    EXPECT_TRUE(Window().IsRestored());
    EXPECT_EQ(Window().MaximizeButtonBitmap(), 107);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window().size() == QSize(640, 480); }));
    EXPECT_FALSE(Window().isMaximized());
}

TEST_F(AlbumEditorTest, DoubleClickOnTheBandTogglesMaximize) {
    // The point lies in the band at the top, away from the buttons, so the window itself receives
    // the double-click.
    QTest::mouseDClick(&Window(), Qt::LeftButton, {}, QPoint(500, 30));
    EXPECT_FALSE(Window().IsRestored());
    // Elsewhere a double-click is not the band's: there it opens the page's properties.
    bool pageProperties = false;
    // Registered before the double-click, because the dialog is modal and the click does not
    // return until it is closed.
    pagemoor::test::WhenShown<CPagePropDlg>([&](CPagePropDlg* dialog) {
        pageProperties = true;
        dialog->reject();
    });
    // The page list starts at x = 15, so x = 5 is bare window to the left of it.
    QTest::mouseDClick(&Window(), Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_TRUE(pageProperties);
    EXPECT_FALSE(Window().IsRestored());
    QTest::mouseDClick(&Window(), Qt::LeftButton, {}, QPoint(500, 30));
    EXPECT_TRUE(Window().IsRestored());
}

TEST_F(AlbumEditorTest, DraggingTheBandMovesTheWindowOnlyWhileRestored) {
    const QPoint start = Window().pos();
    const QPoint grip(500, 20);
    const QPoint global = Window().mapToGlobal(grip);
    // A click with a slight slip of the hand is a click, not a move.
    Mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton, global);
    // The pointer slips by only 2 and 1 pixels, too little to start a drag, so the release must
    // not move the window either.
    Mouse(QEvent::MouseMove, grip, Qt::LeftButton, global + QPoint(2, 1));
    Mouse(QEvent::MouseButtonRelease, grip, Qt::NoButton, global + QPoint(2, 1));
    EXPECT_EQ(Window().pos(), start);

    Mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton, global);
    Mouse(QEvent::MouseMove, grip, Qt::LeftButton, global + QPoint(30, 12));
    // The release point decides the final place: the window ends at (-25, 17) from its start and
    // not at the (30, 12) of the last move. The local point stays the same throughout, so the
    // distance has to come from the global positions.
    Mouse(QEvent::MouseButtonRelease, grip, Qt::NoButton, global + QPoint(-25, 17));
    EXPECT_EQ(Window().pos(), start + QPoint(-25, 17));

    Click(kCmdMaximize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().isMaximized(); }));
    // Read after the window is maximized, since its position differs from the restored one used
    // above.
    const QPoint maximized = Window().pos();
    const QPoint from = Window().mapToGlobal(grip);
    Mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton, from);
    Mouse(QEvent::MouseMove, grip, Qt::LeftButton, from + QPoint(40, 40));
    Mouse(QEvent::MouseButtonRelease, grip, Qt::NoButton, from + QPoint(40, 40));
    EXPECT_EQ(Window().pos(), maximized);
}

// Every shortcut reaches the window from whichever control has the focus, and the key then still
// goes on to that control.
TEST_F(AlbumEditorTest, ShortcutsRunTheirCommandsFromAnyControl) {
    QSignalSpy commands(&Window(), &CAlbumEditorDlg::CommandRun);
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    // Delete runs its command with or without Ctrl, and redo has two shortcuts, Ctrl+Shift+Z and
    // Ctrl+Y.
    const Press presses[] = {
        {Qt::Key_Delete, Qt::NoModifier, kCmdDelete},
        {Qt::Key_Delete, Qt::ControlModifier, kCmdDelete},
        {Qt::Key_Up, Qt::ControlModifier, kCmdZoomIn},
        {Qt::Key_Down, Qt::ControlModifier, kCmdZoomOut},
        {Qt::Key_0, Qt::ControlModifier, kCmdOriginalSize},
        {Qt::Key_Z, Qt::ControlModifier, kCmdUndo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, kCmdRedo},
        {Qt::Key_Y, Qt::ControlModifier, kCmdRedo},
        {Qt::Key_X, Qt::ControlModifier, kCmdCut},
    };
    // The casts give the list a single element type, which a braced list in a range-based for
    // needs.
    for (QWidget* target : {static_cast<QWidget*>(Window().PageList()),
                            static_cast<QWidget*>(Window().HorizontalScroll()),
                            static_cast<QWidget*>(Window().Button(kCmdNew))}) {
        for (const Press& press : presses) {
            // Arrows move the focus on from a button, as in any dialog.
            target->setFocus();
            commands.clear();
            QTest::keyClick(target, press.key, press.modifiers);
            // Exactly one signal: a key that passes both the window and the control must not run
            // its command twice.
            ASSERT_EQ(commands.count(), 1) << press.key;
            EXPECT_EQ(commands[0][0].toInt(), press.command);
        }
        // A key without a command runs nothing.
        commands.clear();
        QTest::keyClick(target, Qt::Key_A);
        EXPECT_EQ(commands.count(), 0);
    }
}

TEST_F(AlbumEditorTest, ToolButtonsCarryTheirTipsAndCommands) {
    QSignalSpy commands(&Window(), &CAlbumEditorDlg::CommandRun);
    for (const ToolButtonEntry& toolButton : ToolBar()) {
        CSkinButton* button = Window().Button(toolButton.command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(toolButton.tip));
        // The buttons that open a dialog are clicked in tests of their own.
        if (toolButton.command == kCmdNew || toolButton.command == kCmdOpen ||
            toolButton.command == kCmdSave || toolButton.command == kCmdPrint ||
            toolButton.command == kCmdAddImage || toolButton.command == kCmdExportPhotos ||
            toolButton.command == kCmdExportWeb || toolButton.command == kCmdExportAlbum) {
            // Skipped only after the tip was compared, so the tips of these buttons are checked
            // here as well.
            continue;
        }
        commands.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(commands.count(), 1);
        EXPECT_EQ(commands[0][0].toInt(), toolButton.command);
    }
    // None of the commands clicked above may close the window.
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(AlbumEditorTest, SaveToolButtonWritesTheAlbumWhereTheUserChooses) {
    ASSERT_TRUE(Window().Session().NewPage());
    const fs::path target = folder_ / "saved.abm";
    prompter_.ReplySave(QString::fromStdString(target.string()));
    Click(kCmdSave);
    ASSERT_EQ(prompter_.questions().size(), 1u);
    // The prompter also records what the file dialog was asked for, here the extension added to a
    // name typed without one.
    EXPECT_EQ(prompter_.questions()[0].file.defaultExtension, QStringLiteral("abm"));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(Window().Session().Modified());
    // Saving under a chosen name makes that file the session's album.
    EXPECT_EQ(Window().Session().AlbumPath(), target.string());
}

TEST_F(AlbumEditorTest, MenusHoldTheirItems) {
    QSignalSpy commands(&Window(), &CAlbumEditorDlg::CommandRun);
    ChooseFromMenu(137, kCmdFitWindow);
    // Nothing has been copied in this test; the command is reported even though there is nothing
    // to paste.
    ChooseFromMenu(134, kCmdPaste);
    // The export's dialog opens; cancelled, it exports nothing.
    pagemoor::test::WhenShown<CExportWebDlg>([](CExportWebDlg* dialog) { dialog->reject(); });
    ChooseFromMenu(139, kCmdExportWeb);
    // The export counts too: its command is reported although the dialog was cancelled.
    ASSERT_EQ(commands.count(), 3);
    EXPECT_EQ(commands[0][0].toInt(), kCmdFitWindow);
    EXPECT_EQ(commands[1][0].toInt(), kCmdPaste);
    EXPECT_EQ(commands[2][0].toInt(), kCmdExportWeb);
}

TEST_F(AlbumEditorTest, AboutShowsTheAboutBoxWithOnlyOk) {
    // Starts as false, so the test also fails if the box never appears. The button has to be read
    // inside the callback, while the box is still open.
    bool cancelHidden = false;
    test::WhenShown<CAboutDlg>([&](CAboutDlg* about) {
        cancelHidden = about->CancelButton()->isHidden();
        QTest::mouseClick(about->OkButton(), Qt::LeftButton);
    });
    ChooseFromMenu(143, kCmdAbout);
    EXPECT_TRUE(cancelHidden);
    EXPECT_TRUE(Window().isVisible());
}

// Tools > Image Editor opens the image editor over the window with no picture; its questions go to
// the window's prompter and its picture operations to the window's runner.
TEST_F(AlbumEditorTest, ToolsImageEditorOpensTheImageEditorEmpty) {
    const fs::path picture = folder_ / "photo.png";
    // A small picture of 8 x 6 pixels at 24 bits, written to disk so that the image editor has a
    // file to open.
    CxImage image;
    ASSERT_TRUE(image.Create(8, 6, 24).ok());
    ASSERT_TRUE(image.Save(picture.string(), ImageFormat::Png).ok());
    std::vector<int> ran;
    // Replaces the picture operations with one known change. The callback runs while the picture
    // still has its old pixels, and the return value tells whether the change succeeded.
    Window().SetImageCommandRunner([&ran](int command, CxImage& edited, QWidget*, Prompter&,
                                          const std::function<void()>& beforeChange) {
        ran.push_back(command);
        beforeChange();
        return edited.Negative().ok();
    });
    bool empty = false;
    bool modal = false;
    bool changed = false;
    test::WhenShown<CImageEditorDlg>([&](CImageEditorDlg* editor) {
        empty = !editor->View()->HasImage();
        modal = editor->isModal() && editor->parentWidget() == &Window();
        // Both replies are queued before the first command: the file for the open dialog, then No
        // for the save question on exit.
        prompter_.ReplyOpen(QString::fromStdString(picture.string())).Reply(Answer::No);
        editor->RunCommand(kImgCmdOpen);
        editor->RunCommand(351);
        changed = editor->Modified();
        // Ends the modal editor; without it the menu choice below would never return.
        editor->RunCommand(kImgCmdExit);
    });
    ChooseFromMenu(145, kCmdImageEditor);
    EXPECT_TRUE(empty);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(changed);
    // Opening and exiting do not pass through the runner, so only the picture command is recorded.
    EXPECT_EQ(ran, std::vector<int>{351});
    ASSERT_EQ(prompter_.questions().size(), 2u);
    EXPECT_EQ(prompter_.questions()[1].text,
              QStringLiteral("The image has been modified. Do you want to save changes?"));
    EXPECT_TRUE(Window().isVisible());
    // Changing a picture in the image editor leaves the album itself unchanged.
    EXPECT_FALSE(Window().Session().Modified());
}

TEST_F(AlbumEditorTest, WebSiteItemOpensTheTranslatedAddress) {
    const fs::path lang = folder_ / "lang";
    fs::create_directories(lang);
    // The language file uses the English text as its key, so the key is taken from the program's
    // own text and not typed in again.
    const std::string english = EnglishText(LangProgram::Editor, 308).toStdString();
    // The spaces around the address are deliberate: they must be gone from the address that is
    // opened.
    test::WriteBytes(lang / "tchinese.lan",
                     "[String]\n" + english + "=   https://example.org/zh-hk/  \n");
    LanguageSetup chinese{LangProgram::Editor, QStringLiteral("tchinese.lan"),
                          QString::fromStdString(lang.string())};
    SetLanguage(chinese);
    ChooseFromMenu(143, kCmdWebSite);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], QUrl(QStringLiteral("https://example.org/zh-hk/")));

    // An address that is not a web address opens nothing.
    for (const char* value : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)"}) {
        // The file is rewritten without setting the language again, so the text has to be read
        // afresh at each click. A remembered address would be opened once more and raise the count
        // above 1.
        test::WriteBytes(lang / "tchinese.lan", "[String]\n" + english + "=" + value + "\n");
        ChooseFromMenu(143, kCmdWebSite);
    }
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(AlbumEditorTest, OpensTheAlbumNamedOnTheCommandLine) {
    const fs::path album = AlbumFile("three.abm", 3);
    ASSERT_TRUE(Window().OpenAtStart(QString::fromStdString(album.string())));
    EXPECT_EQ(Window().PageList()->count(), 3);
    EXPECT_EQ(Window().Session().AlbumPath(), album.string());
    EXPECT_FALSE(Window().Session().Modified());
    // Opening at the start succeeds silently, so no reply was queued.
    EXPECT_TRUE(prompter_.questions().empty());
    // Unchanged, it closes without a question.
    Click(kCmdExit);
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(AlbumEditorTest, AnUnreadableCommandLineAlbumLeavesTheBlankAlbum) {
    test::WriteBytes(folder_ / "photo.abm", "\xFF\xD8\xFF\xE0 not an album");
    // Three ways to fail: a file that does not exist, a file whose contents are no album, and a
    // folder. After each the window must still hold its one blank page, with no path and no
    // changes.
    for (const fs::path& path : {folder_ / "missing.abm", folder_ / "photo.abm", folder_}) {
        // Each failure shows one message, which takes one reply.
        prompter_.Reply(Answer::Ok);
        EXPECT_FALSE(Window().OpenAtStart(QString::fromStdString(path.string())));
        EXPECT_EQ(Window().PageList()->count(), 1);
        EXPECT_TRUE(Window().Session().AlbumPath().empty());
        EXPECT_FALSE(Window().Session().Modified());
    }
    ASSERT_EQ(prompter_.questions().size(), 3u);
    for (const auto& question : prompter_.questions()) {
        EXPECT_FALSE(question.text.isEmpty());
        // An album that cannot be read is a warning, while the failed save in the exit test is an
        // error.
        EXPECT_EQ(question.icon, MessageIcon::Warning);
    }
    EXPECT_TRUE(prompter_.questions()[0].text.contains(QStringLiteral("missing.abm")));
}

// Every picture exists at 1x and, drawn again at twice the size, at 2x.
TEST(EditorArtTest, EveryPictureHasItsTwiceSizeCopy) {
    // Collects the names from the same tables the window uses, so a button added to the tool bar
    // is covered without a change here.
    std::vector<QString> names;
    for (const ToolButtonEntry& toolButton : ToolBar()) {
        names.push_back(QStringLiteral("icon-%1").arg(toolButton.normalIcon));
        names.push_back(QStringLiteral("icon-%1").arg(toolButton.hoverIcon));
    }
    for (const int bitmap : {kLogoBitmap, kAboutBitmap, kExitBitmap, kMaximizeBitmap,
                             kMinimizeBitmap, kRestoreBitmap, kMenuPictureStrip}) {
        names.push_back(QStringLiteral("bitmap-%1").arg(bitmap));
        EXPECT_FALSE(LoadEditorBitmap(bitmap).isNull()) << bitmap;
    }
    ASSERT_FALSE(LoadEditorIcon(202).isNull());
    for (const QString& name : names) {
        // Both sizes are opened by their full names, so each is measured in its own pixels.
        const QImage once(QStringLiteral(":/editor/%1.png").arg(name));
        const QImage twice(QStringLiteral(":/editor/%1@2x.png").arg(name));
        ASSERT_FALSE(once.isNull()) << name.toStdString();
        EXPECT_EQ(twice.size(), once.size() * 2) << name.toStdString();
    }
    // One 16 x 16 picture for each item that shows one.
    EXPECT_EQ(LoadEditorBitmap(kMenuPictureStrip).size(),
              QSize(16 * static_cast<int>(MenuPictureCommands().size()), 16));
}

TEST_F(AlbumEditorTest, ToolButtonsLightUpUnderTheMouse) {
    for (const ToolButtonEntry& toolButton : ToolBar()) {
        CSkinButton* button = Window().Button(toolButton.command);
        const QImage normal = LoadEditorIcon(toolButton.normalIcon).toImage();
        const QImage hover = LoadEditorIcon(toolButton.hoverIcon).toImage();
        // If the two pictures were equal, the comparisons below would pass without showing any
        // change.
        ASSERT_NE(normal, hover) << toolButton.command;
        EXPECT_EQ(button->ShownIcon().toImage(), normal) << toolButton.command;
        // Sent straight to the button, so the result does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->ShownIcon().toImage(), hover) << toolButton.command;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
}

TEST_F(AlbumEditorTest, MenuItemsCarryTheirPictures) {
    // Finds a menu item by the command number kept in its data, and gives null if the menu has
    // none.
    const auto item = [&](int menuButton, int command) -> QAction* {
        for (QAction* action : Window().Button(menuButton)->PopupMenu()->actions()) {
            if (action->data().toInt() == command) {
                return action;
            }
        }
        return nullptr;
    };
    for (const MenuButtonEntry& menuButton : MenuBar()) {
        for (const MenuEntry& entry : menuButton.items) {
            // An entry with command 0 has no number of its own to be found by, so it is passed
            // over.
            if (entry.command == 0) {
                continue;
            }
            QAction* action = item(menuButton.id, entry.command);
            ASSERT_NE(action, nullptr) << entry.command;
            EXPECT_EQ(action->text(), QString::fromUtf8(entry.text));
            const bool pictured =
                std::find(MenuPictureCommands().begin(), MenuPictureCommands().end(),
                          entry.command) != MenuPictureCommands().end();
            // Works in both directions: an item in the picture list must have an icon, and an item
            // outside it must not.
            EXPECT_EQ(!action->icon().isNull(), pictured) << entry.command;
        }
    }
    // The strip's transparent magenta does not show: the picture's corner is clear.
    const QImage save = item(131, kCmdSave)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(save.pixelColor(0, 0).alpha(), 0);
}

TEST_F(AlbumEditorTest, MaximizeButtonShowsTheRestoreBitmapWhileMaximized) {
    CSkinButton* maximize = Window().Button(kCmdMaximize);
    // Kept as an image to compare with, so the test checks what the button draws and not which
    // bitmap number it reports.
    const QImage maximizeLook = maximize->ShownBitmap();
    Click(kCmdMaximize);
    EXPECT_NE(maximize->ShownBitmap(), maximizeLook);
    Click(kCmdMaximize);
    EXPECT_EQ(maximize->ShownBitmap(), maximizeLook);
}

}  // namespace
}  // namespace pagemoor::editor
