// The editing session on the small test screen (an A4 page is 672 x 950 page units): what each
// command does to the album, the page shown, the selection, the clipboard, Modified and the
// observers, and that every change is taken back and applied again exactly.

#include "document/album_file.h"
#include "session/editing_session.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pagemoor::session {
namespace {

// Writes down every notification, one line each, and keeps what a page list would show: one
// item per page with the number of the page it was created for.
class Recorder : public SessionObserver {
public:
    // The wording of these lines is what the tests compare with, so a change to one of them must
    // be made in the expected Lines as well.
    void PageAdded(int index) override { Log("page added " + std::to_string(index)); }
    void PageRemoved(int index) override { Log("page removed " + std::to_string(index)); }
    void PageMoved(int from, int to) override {
        Log("page moved " + std::to_string(from) + " " + std::to_string(to));
    }
    void PageChanged(int index) override { Log("page changed " + std::to_string(index)); }
    void ObjectChanged(int page, int object, ObjectChange change) override {
        // The word is picked by the numeric value of the change, so this order has to follow the
        // enumerators of ObjectChange, and a new enumerator needs a word here.
        static const char* const kNames[] = {"added", "removed", "changed"};
        Log("object " + std::string(kNames[static_cast<int>(change)]) + " " + std::to_string(page) +
            " " + std::to_string(object));
    }
    void CurrentPageChanged(int index) override { Log("current " + std::to_string(index)); }
    void SelectionChanged(int object) override { Log("selection " + std::to_string(object)); }
    void AlbumReplaced() override { Log("album replaced"); }
    void ModifiedChanged(bool modified) override { Log(modified ? "modified" : "not modified"); }

    // Hands over the log and leaves it empty, so each call gives what was heard since the call
    // before. Some tests call it just to drop the lines of their preparation.
    std::vector<std::string> Take() { return std::exchange(log_, {}); }

private:
    void Log(std::string line) { log_.push_back(std::move(line)); }
    std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

// What the page list, the canvas and the title bar would show, kept up from the notifications
// alone: one item per page with the page's background and object count, the page shown, the
// selection and Modified. After every change it must match the session.
class Mirror : public SessionObserver {
public:
    // Starts from the session's present state, so it can be attached at any moment. The same
    // constructor serves Of, where the mirror is never attached and is just a snapshot to compare
    // with.
    explicit Mirror(const EditingSession& session)
        : session_(session) {
        Reload();
    }

    // Item reads the album while the notification is being delivered, so the new page must already
    // stand at index by then.
    void PageAdded(int index) override { items.insert(items.begin() + index, Item(index)); }
    void PageRemoved(int index) override { items.erase(items.begin() + index); }
    // Swapping equals moving only between neighbours, such as 1 to 0 or 1 to 2, which is how far
    // the page commands here move a page. A longer move would have to shift the pages in between.
    void PageMoved(int from, int to) override {
        std::swap(items[static_cast<std::size_t>(from)], items[static_cast<std::size_t>(to)]);
    }
    // ObjectChanged is not followed here: the object count stays right because a "page changed"
    // for the same page comes after each object notification.
    void PageChanged(int index) override { items[static_cast<std::size_t>(index)] = Item(index); }
    void CurrentPageChanged(int index) override { current = index; }
    void SelectionChanged(int object) override { selection = object; }
    // Replacing an album brings no separate news of its pages, the page shown or the selection, so
    // all of it is read again.
    void AlbumReplaced() override { Reload(); }
    void ModifiedChanged(bool value) override { modified = value; }

    // The same, read from the session.
    static Mirror Of(const EditingSession& session) { return Mirror(session); }
    // Compares what is shown and not which session it came from. An attached mirror that differs
    // from a fresh one means that a notification was left out, came too early or carried a wrong
    // index.
    bool operator==(const Mirror& other) const {
        return items == other.items && current == other.current && selection == other.selection &&
               modified == other.modified;
    }

    std::vector<std::string> items;
    // These starting values are overwritten by Reload before the constructor returns.
    int current = -1;
    int selection = -1;
    bool modified = false;

private:
    // Gives for example "p1 with 2". A moved or edited object leaves the item as it was, since
    // neither the background nor the count changes; Fingerprint is what catches such edits.
    std::string Item(int index) const {
        const CAlbumPage* page = session_.Album().PageAt(index);
        return page->BgImg + " with " + std::to_string(page->ObjectCount());
    }
    // Clearing first matters, because this runs again on a mirror that already has items when the
    // album is replaced.
    void Reload() {
        items.clear();
        for (int i = 0; i < session_.Album().PageCount(); ++i) {
            items.push_back(Item(i));
        }
        current = session_.CurrentPage();
        selection = session_.SelectionIndex();
        modified = session_.Modified();
    }

    // Held by reference and read on later notifications, so the session must live at least as long
    // as the mirror is in use.
    const EditingSession& session_;
};

// Page i's background is "p<i>" so that its place in the album shows.
void MarkPages(EditingSession& session, int count) {
    // Adds just the pages that are lacking: a new session already has one, so a count of 3 takes
    // two calls. Each new page becomes the one shown, so callers choose the current page
    // themselves afterwards.
    while (session.Album().PageCount() < count) {
        session.NewPage();
    }
    for (int i = 0; i < count; ++i) {
        session.SetPageBackground(i, "p" + std::to_string(i));
    }
}

// One name per page in album order, so a single comparison checks both which pages are left and
// where they stand. A page that was just inserted gives an empty name.
std::vector<std::string> Backgrounds(const EditingSession& session) {
    std::vector<std::string> names;
    for (int i = 0; i < session.Album().PageCount(); ++i) {
        names.push_back(session.Album().PageAt(i)->BgImg);
    }
    return names;
}

// Sets the place and the words and leaves the other values, the size among them, at their
// defaults.
CTextObject TextAt(int x, int y, const std::string& words = "text") {
    CTextObject text;
    text.Origin = {x, y};
    text.Text = words;
    return text;
}

// The object must exist and be a text box, as nothing is checked here. The reference points into
// the album, so use it before the next command.
const CTextObject& TextOn(const EditingSession& session, int page, int object) {
    return *session.Album().PageAt(page)->ObjectAt(object)->text();
}

// Everything a command may change, as text: the album file, the page shown, the selection, the
// clipboard's entry (its values, and whether it owns it) and Modified.
std::string Fingerprint(const EditingSession& session) {
    // The parts are joined into one string so that a single comparison covers them all, and a
    // failing test prints both states in full.
    std::string print = AlbumText(session.Album());
    print += "|current " + std::to_string(session.CurrentPage());
    print += "|selection " + std::to_string(session.SelectionIndex());
    // With nothing on the clipboard this part is left out altogether, so an empty clipboard also
    // differs from a filled one.
    if (const CPageObject* entry = session.Clipboard().Entry()) {
        // AlbumText writes whole albums, so a copy of the entry is put on the one page of a
        // throwaway album. The entry itself stays where it is.
        CAlbum holder;
        holder.AppendPage()->Add(std::make_unique<CPageObject>(*entry));
        print += "|clipboard " + std::string(session.Clipboard().Owns() ? "owns " : "refers ");
        print += AlbumText(holder);
        // An entry that is not owned has to be an object on some page. It is looked up by its
        // address on all pages, so an equal copy elsewhere does not count, and "LOST" marks a
        // clipboard left pointing at an object the album no longer holds.
        if (!session.Clipboard().Owns()) {
            bool onPage = false;
            for (int p = 0; p < session.Album().PageCount(); ++p) {
                onPage = onPage || session.Album().PageAt(p)->Find(entry) >= 0;
            }
            print += onPage ? " on a page" : " LOST";
        }
    }
    print += session.Modified() ? "|modified" : "|not modified";
    return print;
}

// Three marked pages, the second shown, with two text boxes on it, the second selected and a
// text box of the first page referred to by the clipboard; not modified.
class SessionFixture : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // This leaves the last page shown. Text is added to the page shown, hence the page is
        // chosen before each AddText below.
        MarkPages(session, 3);
        session.SetCurrentPage(0);
        session.AddText(TextAt(5, 5, "first page"));
        session.SetCurrentPage(1);
        session.AddText(TextAt(10, 20, "lower"));
        session.AddText(TextAt(30, 40, "upper"));
        // Written and read back, the album starts unmodified and with nothing to take back.
        ASSERT_TRUE(session.SaveAs(Scratch("start.abm")));
        ASSERT_TRUE(session.Open(Scratch("start.abm")));
        // The copy has to come after Open: replacing the album would turn the reference into an
        // entry the clipboard owns. Copy is itself a step that can be taken back, so each test
        // starts with one step in the history although Modified is clear.
        session.SetCurrentPage(0);
        session.Select(0);
        session.Copy();
        // Changing the page drops the selection, so the page is shown first and the object
        // selected second.
        session.SetCurrentPage(1);
        session.Select(1);
        // Attached last, so the preparation is not heard and each test begins with an empty log.
        session.AddObserver(&recorder);
    }
    // Gives the path alone and creates nothing, so a test can also name a file or folder that is
    // not there.
    std::filesystem::path Scratch(const std::string& name) const { return folder_ / name; }

    EditingSession session;
    Recorder recorder;
};

TEST(EditingSessionTest, StartsWithOneBlankPageShown) {
    EditingSession session;
    EXPECT_EQ(session.Album().PageCount(), 1);
    EXPECT_EQ(session.CurrentPage(), 0);
    EXPECT_EQ(session.Selection(), nullptr);
    EXPECT_FALSE(session.Modified());
    EXPECT_TRUE(session.AlbumPath().empty());
    EXPECT_FALSE(session.CanUndo());
}

// One command on the fixture: what it returns, and what the recorder hears.
struct CommandCase {
    const char* name;
    std::function<bool(EditingSession&)> run;
    // Both the value run must return and the switch for the rest of the test: a case with false is
    // checked for having left no trace and is not undone.
    bool changes;
    // The notifications in their exact order. Empty for a refused command, and also for Copy,
    // which changes something nobody is told about.
    Lines told;
};

// Each case gets a fixture of its own, so it always starts with page 1 shown, object 1 of it
// selected and the first page's text box referred to by the clipboard.
class CommandTest : public SessionFixture, public ::testing::WithParamInterface<CommandCase> {};

// Each command, then undo, redo and undo again: undo gives back exactly the state before, and
// redo exactly the state after, told to the observers each time.
TEST_P(CommandTest, DoesUndoesAndRedoes) {
    const CommandCase& c = GetParam();
    // Seeded after SetUp and attached before the command, so from here on it depends on the
    // notifications alone.
    Mirror mirror(session);
    session.AddObserver(&mirror);
    // The page shown and the selection are part of this text, so undo is also held to bringing
    // back what the user was looking at.
    const std::string before = Fingerprint(session);
    ASSERT_EQ(c.run(session), c.changes);
    EXPECT_EQ(recorder.Take(), c.told);
    EXPECT_TRUE(mirror == Mirror::Of(session));
    const std::string after = Fingerprint(session);
    if (!c.changes) {
        // A refused command must not enter the history either, or there would be steps that take
        // back nothing.
        EXPECT_EQ(after, before);
        EXPECT_FALSE(session.CanRedo());
        return;
    }
    // Checked separately, because a lost clipboard entry would otherwise just be compared with
    // itself after redo.
    EXPECT_EQ(after.find("LOST"), std::string::npos);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Fingerprint(session), before);
    EXPECT_TRUE(mirror == Mirror::Of(session));
    // Only the clipboard changes on Copy, and nothing shown follows the clipboard.
    const Lines undone = recorder.Take();
    // Undo speaks in other lines than the command did, for example a removed page for an added
    // one, so just silence is compared with silence.
    EXPECT_EQ(undone.empty(), c.told.empty());
    ASSERT_TRUE(session.Redo());
    EXPECT_EQ(Fingerprint(session), after);
    EXPECT_TRUE(mirror == Mirror::Of(session));
    EXPECT_EQ(recorder.Take().empty(), c.told.empty());
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(Fingerprint(session), before);
    // The second undo must be told in the very lines of the first, which shows that redo left the
    // history as it found it.
    EXPECT_EQ(recorder.Take(), undone);
    EXPECT_TRUE(mirror == Mirror::Of(session));
    EXPECT_TRUE(session.CanRedo());
}

// The numbers follow from the fixture: three pages make the new last page 3, and page 1 is the one
// commands act on. "selection -1" stands where the selected object goes out of view. "current 1"
// is sent after an insertion or a deletion too, because another page now stands at the same
// number.
INSTANTIATE_TEST_SUITE_P(
    Pages, CommandTest,
    ::testing::Values(
        CommandCase{"NewPageIsShownAtTheEnd",
                    [](EditingSession& s) { return s.NewPage(); },
                    true,
                    {"page added 3", "selection -1", "current 3", "modified"}},
        CommandCase{"InsertPageTakesTheCurrentPlace",
                    [](EditingSession& s) { return s.InsertPage(); },
                    true,
                    {"page added 1", "selection -1", "current 1", "modified"}},
        CommandCase{"DeletePageShowsTheNextOne",
                    [](EditingSession& s) { return s.DeletePage(); },
                    true,
                    {"selection -1", "page removed 1", "current 1", "modified"}},
        CommandCase{"MovePageUp",
                    [](EditingSession& s) { return s.MovePageUp(); },
                    true,
                    {"page moved 1 0", "selection -1", "current 0", "modified"}},
        CommandCase{"MovePageDown",
                    [](EditingSession& s) { return s.MovePageDown(); },
                    true,
                    {"page moved 1 2", "selection -1", "current 2", "modified"}},
        CommandCase{"InsertCatalog",
                    [](EditingSession& s) { return s.InsertCatalog() == 1; },
                    true,
                    {"page added 1", "selection -1", "current 1", "modified"}},
        CommandCase{"PageBackground",
                    [](EditingSession& s) { return s.SetPageBackground(2, "bg.png"); },
                    true,
                    {"page changed 2", "modified"}},
        CommandCase{"AlbumBackgroundReachesEveryPage",
                    [](EditingSession& s) {
                        // The result is not looked at here; the constant true marks the case as
                        // one that changes the album.
                        s.SetAlbumBackground("all.png");
                        return true;
                    },
                    true,
                    {"page changed 0", "page changed 1", "page changed 2", "modified"}},
        CommandCase{"PaperRedrawsEveryPage",
                    [](EditingSession& s) {
                        // Just the size differs from the default paper. The paper belongs to the
                        // album, so all three pages are announced, not merely the one shown.
                        CPaperInfo letter;
                        letter.Size = {21590, 27940};
                        s.SetPaper(letter);
                        return true;
                    },
                    true,
                    {"page changed 0", "page changed 1", "page changed 2", "modified"}}),
    test::CaseName());

// Page 1 starts with objects 0 and 1, so whatever is added becomes object 2, while cutting,
// deleting, moving and resizing act on the selected object 1. Adding leaves the selection alone,
// and pasting clears it.
INSTANTIATE_TEST_SUITE_P(
    Objects, CommandTest,
    ::testing::Values(
        CommandCase{"AddTextKeepsTheSelection",
                    [](EditingSession& s) { return s.AddText(TextAt(1, 2)); },
                    true,
                    {"object added 1 2", "page changed 1", "modified"}},
        CommandCase{"AddPicture",
                    [](EditingSession& s) { return s.AddPicture(CImageObject{}); },
                    true,
                    {"object added 1 2", "page changed 1", "modified"}},
        CommandCase{"AddThumbnailOfAnotherPage",
                    [](EditingSession& s) {
                        // ID counts pages from 1: 3 is the page at index 2, while the page shown,
                        // index 1, has the ID 2 that is refused further down.
                        CThumbObject thumbnail;
                        thumbnail.ID = 3;
                        return s.AddThumbnail(thumbnail).ok();
                    },
                    true,
                    {"object added 1 2", "page changed 1", "modified"}},
        CommandCase{"Cut",
                    [](EditingSession& s) { return s.Cut(); },
                    true,
                    {"selection -1", "object removed 1 1", "page changed 1", "modified"}},
        CommandCase{
            "CopyLeavesTheAlbumAlone", [](EditingSession& s) { return s.Copy(); }, true, {}},
        CommandCase{"Paste",
                    [](EditingSession& s) { return s.Paste(); },
                    true,
                    {"selection -1", "object added 1 2", "page changed 1", "modified"}},
        CommandCase{"DeleteObject",
                    [](EditingSession& s) { return s.DeleteObject(); },
                    true,
                    {"selection -1", "object removed 1 1", "page changed 1", "modified"}},
        CommandCase{"MoveObject",
                    [](EditingSession& s) {
                        // The mapping is left at its default, under which canvas positions are
                        // taken as page units one to one.
                        return s.MoveObject({100, 100, 150, 120}, CanvasMapping{});
                    },
                    true,
                    {"object changed 1 1", "page changed 1", "modified"}},
        CommandCase{"ResizeText",
                    [](EditingSession& s) {
                        // The upper left corner stays at 30, 40, where the text box already is,
                        // and the rectangle becomes 300 wide and 100 high.
                        return s.ResizeObject({30, 40, 330, 140}, CanvasMapping{});
                    },
                    true,
                    {"object changed 1 1", "page changed 1", "modified"}},
        CommandCase{"ObjectValuesOfTheSameKind",
                    [](EditingSession& s) {
                        // The object is named by its index on the page shown and not by the
                        // selection, so object 0 is edited while object 1 stays selected and no
                        // selection line is heard.
                        return s.SetObjectValues(0, CPageObject(TextAt(7, 7, "edited")));
                    },
                    true,
                    {"object changed 1 0", "page changed 1", "modified"}}),
    test::CaseName());

// Each of these must return false, be heard by nobody and leave the fingerprint as it was.
INSTANTIATE_TEST_SUITE_P(
    Refused, CommandTest,
    ::testing::Values(CommandCase{"ThumbnailOfItsOwnPage",
                                  [](EditingSession& s) {
                                      CThumbObject thumbnail;
                                      thumbnail.ID = 2;
                                      // The message is checked in here because the table has room
                                      // for a plain yes or no only.
                                      const Status added = s.AddThumbnail(thumbnail);
                                      EXPECT_EQ(added.message(),
                                                "Cannot add thumbnail of current page itself.");
                                      return added.ok();
                                  },
                                  false,
                                  {}},
                      CommandCase{"ObjectValuesOfAnotherKind",
                                  [](EditingSession& s) {
                                      // Object 0 is a text box, and values may not turn an object
                                      // into another kind.
                                      return s.SetObjectValues(0, CPageObject(CThumbObject{}));
                                  },
                                  false,
                                  {}},
                      CommandCase{"ObjectValuesOutsideThePage",
                                  [](EditingSession& s) {
                                      // The page has objects 0 and 1, so 2 is the first index past
                                      // its end.
                                      return s.SetObjectValues(2, CPageObject(TextAt(0, 0)));
                                  },
                                  false,
                                  {}},
                      CommandCase{"BackgroundOfNoPage",
                                  [](EditingSession& s) { return s.SetPageBackground(3, "x"); },
                                  false,
                                  {}}),
    test::CaseName());

TEST_F(SessionFixture, PageCommandsFollowThePageRules) {
    EXPECT_EQ(Backgrounds(session), (Lines{"p0", "p1", "p2"}));
    // The blank page takes index 1 and pushes "p1" and "p2" one place back.
    ASSERT_TRUE(session.InsertPage());
    EXPECT_EQ(Backgrounds(session), (Lines{"p0", "", "p1", "p2"}));
    EXPECT_EQ(session.CurrentPage(), 1);
    EXPECT_EQ(session.Selection(), nullptr);
    // Deleting the last of four shows the new last page.
    session.SetCurrentPage(3);
    ASSERT_TRUE(session.DeletePage());
    EXPECT_EQ(Backgrounds(session), (Lines{"p0", "", "p1"}));
    EXPECT_EQ(session.CurrentPage(), 2);
    // Deleting a page in the middle shows the one after it; deleting from two pages shows the
    // first.
    session.SetCurrentPage(1);
    // The blank page at index 1 goes and "p1" slides into its place, so the number of the page
    // shown stays 1. After the next deletion there is no page at index 1 any more, and it falls
    // back to 0.
    ASSERT_TRUE(session.DeletePage());
    EXPECT_EQ(Backgrounds(session), (Lines{"p0", "p1"}));
    EXPECT_EQ(session.CurrentPage(), 1);
    ASSERT_TRUE(session.DeletePage());
    EXPECT_EQ(Backgrounds(session), (Lines{"p0"}));
    EXPECT_EQ(session.CurrentPage(), 0);
    // The last page stays, and nothing is marked.
    ASSERT_TRUE(session.Save());
    // Modified was cleared by the save just above, so a refused command that marked the album
    // would show here.
    EXPECT_FALSE(session.DeletePage());
    EXPECT_FALSE(session.MovePageUp());
    EXPECT_FALSE(session.MovePageDown());
    EXPECT_FALSE(session.Modified());
}

TEST_F(SessionFixture, PastingTwiceGivesTwoCopiesAtOnePlace) {
    session.SetCurrentPage(2);
    ASSERT_TRUE(session.Paste());
    ASSERT_TRUE(session.Paste());
    ASSERT_EQ(session.Album().PageAt(2)->ObjectCount(), 2);
    // The source is at 5, 5 and a paste lands 10 further on both axes. The second copy lands there
    // too, as the step is measured from the source and not from the copy before.
    EXPECT_EQ(TextOn(session, 2, 0).Origin, (CPoint{15, 15}));
    EXPECT_EQ(TextOn(session, 2, 1).Origin, (CPoint{15, 15}));
    EXPECT_EQ(TextOn(session, 2, 1).Text, "first page");
}

TEST_F(SessionFixture, PasteTakesTheSourceAsItIsNow) {
    session.SetCurrentPage(0);
    session.Select(0);
    // The clipboard merely refers to this object, so the move from 5, 5 to 200, 300 reaches the
    // later paste, which gives 210, 310. An entry frozen at the time of the copy would give 15,
    // 15.
    ASSERT_TRUE(session.MoveObject({200, 300, 210, 310}, CanvasMapping{}));
    session.SetCurrentPage(2);
    ASSERT_TRUE(session.Paste());
    EXPECT_EQ(TextOn(session, 2, 0).Origin, (CPoint{210, 310}));
}

TEST_F(SessionFixture, CopyThenDeleteThenPaste) {
    // The upper text box copied, then deleted: the clipboard keeps it.
    ASSERT_TRUE(session.Copy());
    // The object leaves the album while the clipboard refers to it, which is the moment the
    // clipboard has to take it over.
    ASSERT_TRUE(session.DeleteObject());
    EXPECT_TRUE(session.Clipboard().Owns());
    EXPECT_EQ(session.Album().PageAt(1)->ObjectCount(), 1);
    ASSERT_TRUE(session.Paste());
    EXPECT_EQ(TextOn(session, 1, 1).Text, "upper");
    // From 30, 40 with the step of 10. It is object 1 again because "lower" was alone on the page.
    EXPECT_EQ(TextOn(session, 1, 1).Origin, (CPoint{40, 50}));
}

TEST_F(SessionFixture, DeletingThePageOfTheCopiedObjectKeepsItForPaste) {
    session.SetCurrentPage(0);
    // The former second page moves to index 0 and is shown, so the paste puts its copy behind the
    // two text boxes already there, at index 2.
    ASSERT_TRUE(session.DeletePage());
    EXPECT_TRUE(session.Clipboard().Owns());
    ASSERT_TRUE(session.Paste());
    EXPECT_EQ(TextOn(session, 0, 2).Text, "first page");
    // Taken back in turn, the page returns and the clipboard refers to its object again.
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(session.Undo());
    EXPECT_FALSE(session.Clipboard().Owns());
    // Compares addresses: the clipboard must point at the object on the restored page itself, not
    // at an equal copy.
    EXPECT_EQ(session.Clipboard().Entry(), session.Album().PageAt(0)->ObjectAt(0));
}

TEST_F(SessionFixture, CutThenPasteTwice) {
    // Unlike a copy, a cut hands the object to the clipboard at once. Pasting does not use it up,
    // so it works twice, both times at 30 + 10 and 40 + 10.
    ASSERT_TRUE(session.Cut());
    EXPECT_TRUE(session.Clipboard().Owns());
    EXPECT_EQ(session.Selection(), nullptr);
    ASSERT_TRUE(session.Paste());
    ASSERT_TRUE(session.Paste());
    EXPECT_EQ(TextOn(session, 1, 1).Origin, (CPoint{40, 50}));
    EXPECT_EQ(TextOn(session, 1, 2).Origin, (CPoint{40, 50}));
}

TEST_F(SessionFixture, NothingSelectedLeavesTheClipboard) {
    session.Deselect();
    EXPECT_FALSE(session.Copy());
    EXPECT_FALSE(session.Cut());
    EXPECT_FALSE(session.DeleteObject());
    // The refused Copy and Cut must not have emptied or replaced the entry, so what arrives is
    // still the text from the first page.
    ASSERT_TRUE(session.Paste());
    EXPECT_EQ(TextOn(session, 1, 2).Text, "first page");
}

TEST_F(SessionFixture, MovingIsKeptOnThePaperAndResizingTextNeverBelowOnePixel) {
    // The left edge asked for, 5000, is brought back to 667, which is 5 short of the page width of
    // 672, and the top edge -80 becomes 0.
    ASSERT_TRUE(session.MoveObject({5000, -80, 5100, -40}, CanvasMapping{}));
    EXPECT_EQ(TextOn(session, 1, 1).Origin, (CPoint{667, 0}));
    // A rectangle with no width or height still leaves a text box of 1 by 1.
    ASSERT_TRUE(session.ResizeObject({100, 100, 100, 100}, CanvasMapping{}));
    EXPECT_EQ(TextOn(session, 1, 1).Size, (CSize{1, 1}));
    CThumbObject thumbnail;
    // The first page by its ID; page 1 is shown, so this is not a thumbnail of the page itself.
    thumbnail.ID = 1;
    ASSERT_TRUE(session.AddThumbnail(thumbnail));
    // Adding does not select, so without this line the resize would go to the text box.
    ASSERT_TRUE(session.Select(2));
    EXPECT_FALSE(session.ResizeObject({0, 0, 300, 300}, CanvasMapping{}));
    EXPECT_EQ(session.Album().PageAt(1)->ObjectAt(2)->thumbnail()->Origin, (CPoint{}));
}

TEST_F(SessionFixture, ChangingPageDropsTheSelection) {
    // The selection is dropped before the new page is announced, so an observer never has an old
    // object number together with the new page.
    ASSERT_TRUE(session.SetCurrentPage(2));
    EXPECT_EQ(recorder.Take(), (Lines{"selection -1", "current 2"}));
    // Neither call has a target: the pages end at 2, and page 2 holds no objects. Both must fail
    // without a notification.
    EXPECT_FALSE(session.SetCurrentPage(3));
    EXPECT_FALSE(session.Select(0));
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SessionFixture, SavingClearsModifiedOnlyWhenWritten) {
    ASSERT_TRUE(session.NewPage());
    EXPECT_TRUE(session.Modified());
    // The folder does not exist, so the write fails. The path, the album and Modified must then
    // stay as they were, or the user would believe the work was saved.
    const Status failed = session.SaveAs(Scratch("missing/folder/out.abm"));
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.message().empty());
    EXPECT_TRUE(session.Modified());
    EXPECT_EQ(session.AlbumPath(), Scratch("start.abm").string());
    EXPECT_EQ(session.Album().PageCount(), 4);

    ASSERT_TRUE(session.SaveAs(Scratch("saved.abm")));
    EXPECT_FALSE(session.Modified());
    EXPECT_EQ(session.AlbumPath(), Scratch("saved.abm").string());
    // Taken back after the write, the album differs from its file again.
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(session.Modified());
    EXPECT_EQ(session.Album().PageCount(), 3);
}

// Modified says whether the album differs from its file, however the user walks the history:
// back to the written state it is clear, past it either way it is set, and a new change made
// below it leaves the written state out of reach.
TEST_F(SessionFixture, UndoAndRedoBackToTheWrittenAlbumClearModified) {
    ASSERT_TRUE(session.NewPage());  // 4 pages
    ASSERT_TRUE(session.NewPage());  // 5
    ASSERT_TRUE(session.SaveAs(Scratch("saved.abm")));
    // Each step is checked for the state it leaves, and the steps build on each other, so they
    // cannot be reordered or run singly.
    struct Step {
        std::function<bool()> run;
        bool modified;
        int pages;
    };
    // The written state is the one with 5 pages. Undo to 4 and 3 leaves it, redo to 5 returns to
    // it. The copy adds a step that keeps the album equal to the file, so undoing it is clean as
    // well. DeletePage, made from 4 pages, discards the steps that led back to 5, so from then on
    // Modified stays set.
    const std::vector<Step> steps = {
        {[&] { return session.Undo(); }, true, 4},
        {[&] { return session.Undo(); }, true, 3},
        {[&] { return session.Redo(); }, true, 4},
        {[&] { return session.Redo(); }, false, 5},
        // Copying touches the clipboard only, which is no change to the album.
        {[&] { return session.SetCurrentPage(0) && session.Select(0) && session.Copy(); }, false,
         5},
        {[&] { return session.NewPage(); }, true, 6},
        {[&] { return session.Undo(); }, false, 5},
        {[&] { return session.Undo(); }, false, 5},  // the copy, taken back
        {[&] { return session.Undo(); }, true, 4},
        {[&] { return session.DeletePage(); }, true, 3},
        {[&] { return session.Undo(); }, true, 4},
        {[&] { return session.Redo(); }, true, 3},
    };
    // The index is printed on failure, since several steps look alike.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(steps[i].run()) << i;
        EXPECT_EQ(session.Modified(), steps[i].modified) << i;
        EXPECT_EQ(session.Album().PageCount(), steps[i].pages) << i;
    }
}

TEST_F(SessionFixture, OpenReplacesTheAlbumOrKeepsItOnFailure) {
    // Gives the session an unsaved change and a step to undo, both of which a failed Open has to
    // leave in place.
    ASSERT_TRUE(session.NewPage());
    recorder.Take();
    { std::ofstream(Scratch("picture.abm")) << "not an album"; }
    const std::string before = Fingerprint(session);
    // Two ways to fail: a file that is there but holds no album, and a file that is not there.
    EXPECT_FALSE(session.Open(Scratch("picture.abm")).ok());
    EXPECT_FALSE(session.Open(Scratch("nothing.abm")).ok());
    EXPECT_EQ(Fingerprint(session), before);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_TRUE(session.CanUndo());

    ASSERT_TRUE(session.Open(Scratch("start.abm")));
    // The new page and the dropped selection are not announced one by one; "album replaced" stands
    // for them.
    EXPECT_EQ(recorder.Take(), (Lines{"album replaced", "not modified"}));
    EXPECT_EQ(session.Album().PageCount(), 3);
    EXPECT_EQ(session.CurrentPage(), 0);
    EXPECT_EQ(session.Selection(), nullptr);
    EXPECT_FALSE(session.CanUndo());
    // The copied object was on the old album: the clipboard owns it now and pastes it.
    EXPECT_TRUE(session.Clipboard().Owns());
    ASSERT_TRUE(session.Paste());
    // The file's first page already has its text box, so the pasted one is object 1, at 5 + 10 on
    // both axes.
    EXPECT_EQ(TextOn(session, 0, 1).Origin, (CPoint{15, 15}));
}

TEST_F(SessionFixture, NewBlankAlbumIsOneCleanPage) {
    // Makes the album modified first, so that the clear flag and the empty history below are the
    // work of NewBlankAlbum.
    ASSERT_TRUE(session.NewPage());
    CPaperInfo letter;
    letter.Size = {21590, 27940};
    session.NewBlankAlbum(letter);
    EXPECT_EQ(session.Album().PageCount(), 1);
    EXPECT_EQ(session.Album().paper.Size, letter.Size);
    EXPECT_FALSE(session.Modified());
    EXPECT_TRUE(session.AlbumPath().empty());
    // Without a path there is nowhere to write, so Save fails until SaveAs has given the album
    // one.
    EXPECT_FALSE(session.Save().ok());
    EXPECT_FALSE(session.CanUndo());
}

TEST_F(SessionFixture, FolderWithoutPhotosGivesOneCleanPage) {
    NewAlbumChoices choices;
    choices.folder = Scratch("no such folder").string();
    // A folder that cannot be read still replaces the album: the three pages of the fixture give
    // way to a single one, and the failure is reported in build.read.
    const FolderBuild build = session.NewAlbumFromFolder(choices);
    EXPECT_EQ(build.photos, 0);
    EXPECT_FALSE(build.read.ok());
    EXPECT_EQ(session.Album().PageCount(), 1);
    EXPECT_FALSE(session.Modified());
    EXPECT_EQ(session.CurrentPage(), 0);
}

TEST_F(SessionFixture, FolderOfPhotosGivesAModifiedAlbumShownFromItsTitle) {
    const std::filesystem::path photos = Scratch("photos");
    std::filesystem::create_directories(photos);
    for (const char* name : {"IMG_1.png", "IMG_2.png", "IMG_3.png", "IMG_4.png", "IMG_5.png"}) {
        // The photos are written as real PNG files because the album is built by reading the
        // folder.
        CxImage photo = test::MakePicture(
            40, 30, 24, [](int x, int y) { return test::Rgb(x * 4 % 256, y * 4 % 256, 128); });
        ASSERT_TRUE(photo.Save((photos / name).string(), ImageFormat::Png));
    }
    NewAlbumChoices choices;
    choices.folder = photos.string();
    choices.layout = 3;
    EXPECT_EQ(session.NewAlbumFromFolder(choices).photos, 5);
    // An album built from photos is in no file yet, so it starts modified although there is
    // nothing to undo, unlike one that was just opened.
    EXPECT_EQ(recorder.Take(), (Lines{"album replaced", "modified"}));
    // The title page, one catalog page, two photo pages; the title page shown.
    EXPECT_EQ(session.Album().PageCount(), 4);
    EXPECT_EQ(session.CurrentPage(), 0);
    EXPECT_TRUE(session.AlbumPath().empty());
    EXPECT_FALSE(session.CanUndo());
}

// Cancelling the building of a big folder leaves a blank album of the chosen paper, which there
// is nothing to save of.
TEST_F(SessionFixture, CancelledFolderGivesABlankAlbumOfTheChosenPaper) {
    const std::filesystem::path photos = Scratch("photos");
    std::filesystem::create_directories(photos);
    for (const char* name : {"IMG_1.png", "IMG_2.png", "IMG_3.png"}) {
        CxImage photo = test::MakePicture(20, 20, 24, [](int, int) { return test::Rgb(9, 9, 9); });
        ASSERT_TRUE(photo.Save((photos / name).string(), ImageFormat::Png));
    }
    // Leaves a change and a step in the history, which the cancelled build must still clear away.
    ASSERT_TRUE(session.NewPage());
    NewAlbumChoices choices;
    choices.folder = photos.string();
    choices.paper.Size = {21590, 27940};
    std::vector<int> seen;
    // Returning false stops the build. It goes on after 1 and stops at 2, so the third photo is
    // never reported and seen ends as 1, 2.
    const FolderBuild build = session.NewAlbumFromFolder(choices, [&](int done, int) {
        seen.push_back(done);
        return done < 2;
    });
    EXPECT_TRUE(build.cancelled);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(session.Album().PageCount(), 1);
    // Photos handled before the stop must not be left on the page.
    EXPECT_EQ(session.Album().PageAt(0)->ObjectCount(), 0);
    EXPECT_EQ(session.Album().paper.Size.cx, 21590);
    EXPECT_EQ(session.Album().paper.Size.cy, 27940);
    EXPECT_FALSE(session.Modified());
    EXPECT_FALSE(session.CanUndo());
}

TEST(EditingSessionTest, CatalogPagesAreEachAnnounced) {
    EditingSession session;
    MarkPages(session, 14);
    ASSERT_TRUE(session.SetCurrentPage(1));
    Recorder recorder;
    session.AddObserver(&recorder);
    // Fourteen pages take two catalog pages, the first of them with 12 objects. They go in at the
    // current place, so "p1" moves from index 1 to 3.
    EXPECT_EQ(session.InsertCatalog(), 2);
    // No "modified" is heard because marking the pages had already set it, and no "selection -1"
    // because nothing was selected: both are told only when they change.
    EXPECT_EQ(recorder.Take(), (Lines{"page added 1", "page added 2", "current 1"}));
    EXPECT_EQ(session.Album().PageCount(), 16);
    EXPECT_EQ(session.Album().PageAt(1)->ObjectCount(), 12);
    EXPECT_EQ(session.Album().PageAt(3)->BgImg, "p1");
}

TEST_F(SessionFixture, SeveralObserversAllHear) {
    Recorder second;
    session.AddObserver(&second);
    ASSERT_TRUE(session.NewPage());
    EXPECT_EQ(recorder.Take(), second.Take());
    // The second recorder is a local of this test and goes away before the session does, so it has
    // to be taken off the list.
    session.RemoveObserver(&second);
    ASSERT_TRUE(session.NewPage());
    EXPECT_TRUE(second.Take().empty());
}

TEST_F(SessionFixture, UndoGoesBackThroughAWholeSequence) {
    const std::string start = Fingerprint(session);
    // Becomes object 2 of page 1, the one selected and cut next. The paste then lands on the same
    // page at its new place, index 2.
    session.AddText(TextAt(1, 1));
    session.Select(2);
    session.Cut();
    session.MovePageDown();
    session.Paste();
    session.InsertCatalog();
    session.SetCurrentPage(0);
    session.DeletePage();
    const std::string end = Fingerprint(session);
    // Six changes: showing pages and selecting objects are none.
    for (int i = 0; i < 6; ++i) {
        // Exactly six and not until Undo fails: the fixture's own Copy lies below them in the
        // history, and taking that back too would change the clipboard part of the fingerprint.
        ASSERT_TRUE(session.Undo()) << i;
    }
    // The page shown and the selection come back as well, although changing them was never a step
    // of its own.
    EXPECT_EQ(Fingerprint(session), start);
    // Runs until nothing is left to apply again, which also shows that Redo ends by returning
    // false.
    while (session.Redo()) {
    }
    EXPECT_EQ(Fingerprint(session), end);
}

}  // namespace
}  // namespace pagemoor::session
