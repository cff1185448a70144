// The commands that add, cut, copy, paste and delete objects, and Undo and Redo, driven through
// the window's keys, menus and tool buttons.

#include "dialogs/thumb_prop_dlg.h"
#include "document/album_file.h"
#include "editor/editor_commands.h"
#include "editor_window.h"
#include "render/text_object.h"
#include "support/files.h"
#include "support/modal.h"
#include "uikit/skin_button.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace pagemoor::editor {
namespace {

namespace fs = std::filesystem;

class ObjectCommandsTest : public test::EditorWindowTest {
protected:
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget* focused = Window().focusWidget() != nullptr ? Window().focusWidget() : &Window();
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
    const CAlbumPage& Page() { return *Session().CurrentPageObject(); }
    int Objects() { return Page().ObjectCount(); }
    const CPageObject& Object(int index) { return *Page().ObjectAt(index); }
    CPoint OriginOf(int index) {
        const CPageObject& entry = Object(index);
        if (entry.picture() != nullptr) {
            return entry.picture()->Origin;
        }
        return entry.text()->Origin;
    }
    // A text box at a known place, added as the session adds any object.
    void AddTextAt(CPoint origin) {
        CTextObject text;
        text.Origin = origin;
        text.Size = {120, 30};
        ASSERT_TRUE(Session().AddText(text));
    }
    std::string Saved(const std::string& name) {
        const fs::path path = folder_ / name;
        EXPECT_TRUE(AlbumWriter(Session().Album(), path).ok());
        return pagemoor::test::ReadBytes(path);
    }
    QMenu* EditMenu() { return Window().Button(134)->PopupMenu(); }
};

// A photo goes in at its natural size, 5 zoomed pixels in from the visible corner, on top and
// unselected; the album is modified and the canvas shows it at once.
TEST_F(ObjectCommandsTest, AddImagePutsThePhotoAtItsNaturalSizeAtTheVisibleCorner) {
    const std::string photo = WritePicture("IMG_1.png", 1600, 1200);
    const struct {
        float zoom;
        CPoint origin;
    } cases[] = {{1.0f, {5, 5}}, {0.5f, {10, 10}}};
    for (const auto& c : cases) {
        Session().NewBlankAlbum();
        AddTextAt({400, 500});
        ASSERT_TRUE(Session().Select(0));
        Canvas().SetZoom(c.zoom);
        prompter_.ReplyOpen(QString::fromStdString(photo));
        Key(Qt::Key_I);
        ASSERT_EQ(Objects(), 2) << c.zoom;
        const CImageObject* picture = Object(1).picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Path, photo);
        EXPECT_EQ(picture->Origin, c.origin) << c.zoom;
        EXPECT_EQ(picture->Size, (CSize{1600, 1200}));
        EXPECT_EQ(picture->XFactor, 100);
        EXPECT_EQ(picture->YFactor, 100);
        EXPECT_EQ(Session().SelectionIndex(), 0);  // the selection stays as it was
        EXPECT_TRUE(Session().Modified());
        // The photo's top-left corner, dark green-blue, where the white paper was.
        const QImage page = Canvas().PageImage();
        EXPECT_NE(QColor(page.pixel(int(c.origin.x * c.zoom) + 3, int(c.origin.y * c.zoom) + 3)),
                  QColor(Qt::white));
    }
    // The open dialog offered every picture type after "All Files".
    ASSERT_FALSE(prompter_.questions().empty());
    const FileQuestion& question = prompter_.questions().back().file;
    ASSERT_GT(question.filter.entries().size(), 5u);
    EXPECT_EQ(question.filter.entries()[0].description, QStringLiteral("All Files (*.*)"));
}

// What is not a picture is named to the user and nothing is added; a cancelled dialog says
// nothing.
TEST_F(ObjectCommandsTest, AddImageNamesAFileThatIsNoPictureAndAddsNothing) {
    const fs::path notes = folder_ / "notes.txt";
    pagemoor::test::WriteBytes(notes, "shopping list");
    const fs::path broken = folder_ / "broken.jpg";
    pagemoor::test::WriteBytes(broken, "\xFF\xD8\xFF not really a photo");
    const struct {
        std::optional<QString> chosen;
        const char* said;  // part of the message, or null for none
    } cases[] = {
        {QString::fromStdString(notes.string()), "is not a picture"},
        {QString::fromStdString(broken.string()), "broken.jpg"},
        {std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const std::size_t asked = prompter_.questions().size();
        prompter_.ReplyOpen(c.chosen);
        if (c.said != nullptr) {
            prompter_.Reply(Answer::Ok);
        }
        Window().RunCommand(kCmdAddImage);
        EXPECT_EQ(Objects(), 0);
        EXPECT_FALSE(Session().Modified());
        ASSERT_EQ(prompter_.questions().size(), asked + (c.said != nullptr ? 2 : 1));
        if (c.said != nullptr) {
            const QString text = prompter_.questions().back().text;
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
        }
    }
}

// The text box goes in at the scrolled corner, just big enough for its text on one line.
TEST_F(ObjectCommandsTest, AddTextPlacesAMeasuredBoxAtTheScrolledCorner) {
    Window().HorizontalScroll()->setValue(250);
    Window().VerticalScroll()->setValue(200);
    ASSERT_EQ(Window().HorizontalScroll()->value(), 250);
    Key(Qt::Key_T);
    ASSERT_EQ(Objects(), 1);
    const CTextObject* text = Object(0).text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Origin, (CPoint{255, 205}));
    EXPECT_EQ(text->Text, "Input text here");
    EXPECT_EQ(text->Size, MeasureText(ScreenContext(), text->Font, text->Text));
    EXPECT_GT(text->Size.cx, 0);
    EXPECT_TRUE(Session().Modified());
}

// Copy keeps a reference and Cut the object itself; every paste lands 10 units right of and below
// the source as it is when pasted.
TEST_F(ObjectCommandsTest, ClipboardSequencesPasteWhereTheUserExpects) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<CPoint> origins;  // of the page's objects afterwards
    };
    const std::vector<Case> cases = {
        {"paste with an empty clipboard (first: the clipboard lives for the whole run)",
         [this] {
             Key(Qt::Key_V);
             Key(Qt::Key_X);
             Key(Qt::Key_Delete, Qt::NoModifier);
         },
         {{50, 60}}},
        {"copy, move the source, paste",
         [this] {
             ASSERT_TRUE(Session().Select(0));
             Key(Qt::Key_C);
             CPageObject moved = Object(0);
             moved.text()->Origin = {200, 300};
             ASSERT_TRUE(Session().SetObjectValues(0, moved));
             Key(Qt::Key_V);
         },
         {{200, 300}, {210, 310}}},
        {"cut, paste twice",
         [this] {
             ASSERT_TRUE(Session().Select(0));
             Key(Qt::Key_X);
             EXPECT_EQ(Objects(), 0);
             Key(Qt::Key_V);
             Key(Qt::Key_V);
         },
         {{60, 70}, {60, 70}}},
        {"copy, delete the source, paste",
         [this] {
             ASSERT_TRUE(Session().Select(0));
             Key(Qt::Key_C);
             Key(Qt::Key_Delete, Qt::NoModifier);
             EXPECT_EQ(Objects(), 0);
             Key(Qt::Key_V);
         },
         {{60, 70}}},
        {"cut, copy with nothing selected, paste",
         [this] {
             ASSERT_TRUE(Session().Select(0));
             Key(Qt::Key_X);
             Key(Qt::Key_C);  // nothing selected: the clipboard keeps the cut object
             Key(Qt::Key_V);
         },
         {{60, 70}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session().NewBlankAlbum();
        AddTextAt({50, 60});
        c.run();
        ASSERT_EQ(Objects(), static_cast<int>(c.origins.size()));
        for (int i = 0; i < Objects(); ++i) {
            EXPECT_EQ(OriginOf(i), c.origins[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(Session().SelectionIndex(), -1);
    }
}

// A thumbnail of the page that would hold it is refused with its message; one of another page
// goes in with the dialog's values at the visible corner.
TEST_F(ObjectCommandsTest, AddPageThumbnailTakesTheDialogsPageButNotItsOwn) {
    ASSERT_TRUE(Session().NewPage());
    ASSERT_TRUE(Session().NewPage());
    ASSERT_TRUE(Session().SetCurrentPage(1));
    const auto answer = [](const char* page, const char* ratio) {
        pagemoor::test::WhenShown<CThumbPropDlg>([=](CThumbPropDlg* dialog) {
            dialog->PageIdEdit()->selectAll();
            QTest::keyClicks(dialog->PageIdEdit(), QString::fromLatin1(page));
            dialog->RatioEdit()->selectAll();
            QTest::keyClicks(dialog->RatioEdit(), QString::fromLatin1(ratio));
            dialog->accept();
        });
    };
    answer("2", "30");
    prompter_.Reply(Answer::Ok);
    Key(Qt::Key_U);
    EXPECT_EQ(Objects(), 0);
    ASSERT_EQ(prompter_.questions().size(), 1u);
    EXPECT_EQ(prompter_.questions()[0].text,
              QStringLiteral("Cannot add thumbnail of current page itself."));

    Window().VerticalScroll()->setValue(100);
    answer("3", "30");
    Key(Qt::Key_U);
    ASSERT_EQ(Objects(), 1);
    const CThumbObject* thumbnail = Object(0).thumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->ID, 3);
    EXPECT_EQ(thumbnail->Ratio, 30);
    EXPECT_EQ(thumbnail->Rotate, 0);
    EXPECT_EQ(thumbnail->Origin, (CPoint{5, 105}));

    // Its dialog again, from the selection: OK is a change to take back; Cancel is none.
    ASSERT_TRUE(Session().Select(0));
    answer("1", "55");
    Window().RunCommand(kCmdObjectProperties);
    EXPECT_EQ(Object(0).thumbnail()->ID, 1);
    EXPECT_EQ(Object(0).thumbnail()->Ratio, 55);
    pagemoor::test::WhenShown<CThumbPropDlg>([](CThumbPropDlg* dialog) {
        QTest::keyClicks(dialog->RatioEdit(), QStringLiteral("9"));
        dialog->reject();
    });
    Window().RunCommand(kCmdObjectProperties);
    EXPECT_EQ(Object(0).thumbnail()->Ratio, 55);
    Key(Qt::Key_Z);
    EXPECT_EQ(Object(0).thumbnail()->ID, 3);
    EXPECT_EQ(Object(0).thumbnail()->Ratio, 30);
}

// The tool bar's Delete takes the selected object only, or without one the current page.
TEST_F(ObjectCommandsTest, ToolBarDeleteTakesTheObjectOrElseThePage) {
    ASSERT_TRUE(Session().NewPage());
    AddTextAt({10, 10});
    AddTextAt({100, 100});
    ASSERT_TRUE(Session().Select(1));
    QTest::mouseClick(Window().Button(kCmdToolDelete), Qt::LeftButton);
    EXPECT_EQ(Session().Album().PageCount(), 2);
    ASSERT_EQ(Objects(), 1);
    EXPECT_EQ(OriginOf(0), (CPoint{10, 10}));
    QTest::mouseClick(Window().Button(kCmdToolDelete), Qt::LeftButton);
    EXPECT_EQ(Session().Album().PageCount(), 1);
    // A deleted object is a change: Exit asks first.
    prompter_.Reply(Answer::Cancel);
    Window().RunCommand(kCmdExit);
    ASSERT_FALSE(prompter_.questions().empty());
    EXPECT_EQ(prompter_.questions().back().text, QStringLiteral("Do you want to save file?"));
    EXPECT_TRUE(Window().isVisible());
}

// Every edit is taken back by Ctrl+Z, in the reverse order, until the album is byte for byte the
// one saved, which is then no longer modified; Ctrl+Y and Ctrl+Shift+Z apply them again.
TEST_F(ObjectCommandsTest, UndoingEveryEditGivesBackTheSavedAlbumAndRedoTheEditedOne) {
    AddTextAt({200, 300});
    const fs::path file = folder_ / "album.abm";
    prompter_.ReplySave(QString::fromStdString(file.string()));
    Key(Qt::Key_S);
    ASSERT_FALSE(Session().Modified());
    const std::string before = pagemoor::test::ReadBytes(file);

    const std::string photo = WritePicture("IMG_1.png", 64, 48);
    prompter_.ReplyOpen(QString::fromStdString(photo));
    Key(Qt::Key_I);                            // 1 add a picture
    Key(Qt::Key_T);                            // 2 add a text
    ASSERT_TRUE(Session().Select(0));          // selecting is not an edit
    Drag(QPoint(220, 310), QPoint(250, 380));  // 3 move the first text
    Key(Qt::Key_X);                            // 4 cut it
    Key(Qt::Key_V);                            // 5 paste it
    Window().RunCommand(kCmdNewPage);          // 6 a page
    Window().RunCommand(kCmdMovePageUp);       // 7 moved up
    ASSERT_TRUE(Session().SetCurrentPage(1));
    QTest::mouseClick(Window().Button(kCmdToolDelete), Qt::LeftButton);  // 8 its page deleted
    const std::string edited = Saved("edited.abm");
    ASSERT_NE(edited, before);

    for (int step = 0; step < 8; ++step) {
        EXPECT_TRUE(Session().Modified()) << step;
        Key(Qt::Key_Z);
    }
    EXPECT_FALSE(Session().Modified());
    EXPECT_EQ(Saved("undone.abm"), before);
    // Saving kept the history: the text added before it can be taken back too, which leaves the
    // album changed from its file, and applied again, which does not.
    Key(Qt::Key_Z);
    EXPECT_EQ(Objects(), 0);
    EXPECT_TRUE(Session().Modified());
    EXPECT_FALSE(Session().CanUndo());
    Key(Qt::Key_Z);  // nothing left: nothing happens
    EXPECT_EQ(Objects(), 0);
    Key(Qt::Key_Y);
    EXPECT_FALSE(Session().Modified());
    EXPECT_EQ(Saved("undone-again.abm"), before);

    for (int step = 0; step < 8; ++step) {
        Key(step % 2 == 0 ? Qt::Key_Y : Qt::Key_Z,
            step % 2 == 0 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(Saved("redone.abm"), edited);
    EXPECT_TRUE(Session().Modified());
}

// The Edit menu begins with Undo and Redo, with their pictures and keys, greyed while there is
// nothing to take back or apply again; the menu's own items follow.
TEST_F(ObjectCommandsTest, EditMenuBeginsWithUndoAndRedo) {
    const QList<QAction*> actions = EditMenu()->actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions[0]->data().toInt(), kCmdUndo);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Undo\tCtrl+Z"));
    EXPECT_EQ(actions[1]->data().toInt(), kCmdRedo);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&Redo\tCtrl+Y"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->data().toInt(), kCmdNewPage);
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_FALSE(actions[1]->icon().isNull());

    const auto shown = [&] {
        emit EditMenu()->aboutToShow();
        return std::pair(actions[0]->isEnabled(), actions[1]->isEnabled());
    };
    EXPECT_EQ(shown(), std::pair(false, false));
    AddTextAt({1, 1});
    EXPECT_EQ(shown(), std::pair(true, false));
    Window().RunCommand(kCmdUndo);
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_EQ(Objects(), 0);
    Window().RunCommand(kCmdRedo);
    EXPECT_EQ(Objects(), 1);
}

// A long editing session can be taken back a hundred steps and more.
TEST_F(ObjectCommandsTest, MoreThanAHundredStepsCanBeTakenBack) {
    for (int i = 0; i < 150; ++i) {
        Window().RunCommand(kCmdAddText);
    }
    ASSERT_EQ(Objects(), 150);
    for (int i = 0; i < 150; ++i) {
        Window().RunCommand(kCmdUndo);
    }
    EXPECT_EQ(Objects(), 0);
    EXPECT_FALSE(Session().Modified());
}

}  // namespace
}  // namespace pagemoor::editor
