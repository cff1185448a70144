/*
 * Runs the frameless main window of the album editor. It builds the band, menus, tool buttons,
 * page list and canvas, and sends clicks, menu choices, shortcut keys and close requests through
 * RunCommand, which calls a handler here, the canvas or the session. Handlers that need input ask
 * a dialog or the prompter first and then hand the result to session_, which holds the album, the
 * selection and the undo state. Replacing the album or leaving by command must pass QuerySave
 * first, and the window accepts a close event only once Exit has set exiting_.
 */
#include "editor/album_editor_dlg.h"

#include "dialogs/album_page_prop_dlg.h"
#include "dialogs/export_commands.h"
#include "dialogs/image_prop_dlg.h"
#include "dialogs/text_prop_dlg.h"
#include "dialogs/thumb_prop_dlg.h"
#include "document/album_file.h"
#include "document/picture_paths.h"
#include "editor/editor_art.h"
#include "editor/editor_commands.h"
#include "editor/new_album_dlg.h"
#include "editor/page_canvas.h"
#include "editor/page_list.h"
#include "imaging/file_types.h"
#include "lang/lang.h"
#include "platform/prompter.h"
#include "render/picture_cache.h"
#include "render/text_object.h"
#include "session/canvas_model.h"
#include "uikit/about_box.h"
#include "uikit/dialog_prompter.h"
#include "uikit/dialog_units.h"
#include "uikit/kit_icons.h"
#include "uikit/report_list.h"
#include "uikit/round_dialog.h"
#include "uikit/skin_button.h"
#include "uikit/wait_cursor.h"
#include "uikit/window_buttons.h"
#include "uikit/window_keys.h"
#include "uikit/work_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <filesystem>

namespace pagemoor::editor {
namespace {

// The window's controls are sized in the dialog units of its 8-point layout font at 96 dots per
// inch, so that they keep their proportions whatever font the desktop uses.
const DialogUnits kUnits(6, 13);

QSize UnitSize(int width, int height) {
    return {kUnits.X(width), kUnits.Y(height)};
}

// How close to an edge a press resizes the window instead of moving it.
constexpr int kResizeMargin = 6;

// Opening and saving under a new name share this question, so both offer the same filter and
// default extension. An album that has no file yet passes an empty path.
FileQuestion AlbumFileQuestion(const std::string& current) {
    FileQuestion question;
    question.filter = FileFilter::Parse(QString::fromUtf8(kAlbumFileFilter));
    question.defaultExtension = QStringLiteral("abm");
    question.initialPath = QString::fromStdString(current);
    return question;
}

// An empty optional tells the layout that a control does not exist, which is different from a
// control of size zero.
std::optional<QSize> SizeOf(const QWidget* widget) {
    if (widget == nullptr) {
        return std::nullopt;
    }
    return widget->size();
}

// Leaves a control where it is when the layout gave it no rectangle, and passes over one that was
// not created.
void Place(QWidget* widget, const std::optional<QRect>& rect) {
    if (widget != nullptr && rect) {
        widget->setGeometry(*rect);
    }
}

// A button that draws only its picture, over the window's black.
CSkinButton* BandButton(QWidget* parent, int bitmap, QSize size) {
    auto* button = new CSkinButton(parent);
    button->UseGreyDisabledBitmap(false);
    button->SetBitmapPair(LoadEditorBitmap(bitmap), BandTransparent());
    button->ShowFlatBorder(false);
    button->UseParentBackground();
    // A QDialog may press an auto-default button on Enter, and a button that takes the focus on a
    // click would draw the keyboard away from the page list or the canvas. These two settings
    // prevent both.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->resize(size);
    return button;
}

}  // namespace

CAlbumEditorDlg::CAlbumEditorDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    , openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , pageSetup_(AskPageSetup) {
    setObjectName(QStringLiteral("AlbumEditor"));
    setWindowTitle(QStringLiteral("Pagemoor"));
    // The tool buttons light up under the mouse while the window is inactive, and their tips
    // come with them.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QIcon icon(LoadKitIcon(kProgramIcon));
    setWindowIcon(icon);
    // Mouse moves must arrive with no button held as well, or the resize cursors at the edges
    // would show only during a press.
    setMouseTracking(true);
    setAutoFillBackground(true);

    CreateBand();
    CreateMenuButtons();
    CreateToolButtons();
    CreateWorkArea();

    // The controls must exist before this point: the resize event lays them out, and the page
    // list, the scroll bars and the canvas are used there without a null check.
    resize(kStartSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Only the corner of the start frame is used; the size stays kStartSize.
        move(StartFrame(kStartSize, screen->availableGeometry()).topLeft());
    }
    // Key presses for the window or any of its controls pass through the window first.
    qApp->installEventFilter(this);
}

CAlbumEditorDlg::~CAlbumEditorDlg() {
    // Taken off before the members are destroyed, so that no application event reaches the filter
    // of a window that is half gone.
    qApp->removeEventFilter(this);
}

// The prompter set here answers this window's own questions through Ask, and is also handed on to
// the property dialogs, the image editor and the exports as asker_.Installed().
void CAlbumEditorDlg::SetPrompter(Prompter* prompter) {
    asker_.Set(prompter);
}

// Replaces the call to the desktop for the web site command and for the exports alike, as both use
// openUrl_.
void CAlbumEditorDlg::SetUrlOpener(std::function<bool(const QUrl&)> open) {
    openUrl_ = std::move(open);
}

Prompter& CAlbumEditorDlg::Ask() {
    return asker_.Get();
}

void CAlbumEditorDlg::CreateBand() {
    about_ = BandButton(this, kAboutBitmap, UnitSize(23, 18));
    about_->SetTipText(QStringLiteral("About"), true);
    connect(about_, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdAbout); });

    logo_ = new QLabel(this);
    const QImage logo = LoadEditorBitmap(kLogoBitmap);
    logo_->setPixmap(QPixmap::fromImage(logo));
    // The size is counted in logical pixels, so a logo with a higher pixel ratio does not take
    // more room. If the picture could not be loaded, the label still gets a size for the layout to
    // work with.
    logo_->resize(logo.isNull() ? UnitSize(205, 20) : logo.deviceIndependentSize().toSize());
    // The logo is part of the band: a press on it moves the window like the band around it.
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);

    minimize_ = BandButton(this, kMinimizeBitmap, UnitSize(16, 11));
    connect(minimize_, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdMinimize); });
    maximize_ = BandButton(this, kMaximizeBitmap, UnitSize(16, 11));
    maximizeBitmap_ = kMaximizeBitmap;
    connect(maximize_, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdMaximize); });
    exit_ = BandButton(this, kExitBitmap, UnitSize(16, 11));
    connect(exit_, &QAbstractButton::clicked, this, [this] { RunCommand(kCmdExit); });
}

// Fills menuButtons_ in the order of MenuBar(), which Button() counts along to find a button by
// its id. The items carry their command numbers, so a menu choice reaches RunCommand directly.
void CAlbumEditorDlg::CreateMenuButtons() {
    const MenuPictures pictures = MenuPictureStrip(LoadEditorBitmap(kMenuPictureStrip),
                                                   MenuPictureTransparent(), MenuPictureCommands());
    std::size_t k = 0;
    for (const MenuButtonEntry& menuButton : MenuBar()) {
        std::vector<MenuItem> items;
        for (const MenuEntry& entry : menuButton.items) {
            items.push_back({entry.command, QString::fromUtf8(entry.text)});
        }
        CSkinButton* button = MakeMenuButton(
            this, menuButton.id, QString::fromUtf8(menuButton.caption), items, &pictures);
        connect(button, &CSkinButton::MenuCommand, this, &CAlbumEditorDlg::RunCommand);
        // Undo and Redo are greyed while there is nothing to take back or to apply again.
        QMenu* menu = button->PopupMenu();
        // The session is asked each time the menu opens, so nothing has to update the two actions
        // whenever the album changes.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == kCmdUndo) {
                    action->setEnabled(session_.CanUndo());
                } else if (action->data().toInt() == kCmdRedo) {
                    action->setEnabled(session_.CanRedo());
                }
            }
        });
        menuButtons_[k++] = button;
    }
}

// Fills toolButtons_ in the order of ToolBar(); as with the menus, Button() depends on the two
// staying in step.
void CAlbumEditorDlg::CreateToolButtons() {
    std::size_t k = 0;
    for (const ToolButtonEntry& toolButton : ToolBar()) {
        CSkinButton* button = MakeToolButton(
            this, toolButton.command, LoadEditorIcon(toolButton.hoverIcon),
            LoadEditorIcon(toolButton.normalIcon), QString::fromUtf8(toolButton.tip));
        // The lambda keeps its own copy of the number, so it does not depend on the table entry
        // once the loop has moved on.
        const int command = toolButton.command;
        connect(button, &QAbstractButton::clicked, this, [this, command] { RunCommand(command); });
        toolButtons_[k++] = button;
    }
}

// The page list and the canvas are given the same session_, so both work on one album and one
// selection. The scroll bars are made first because the canvas takes them.
void CAlbumEditorDlg::CreateWorkArea() {
    pageList_ = new editor::PageList(session_, this);
    horizontalScroll_ = new QScrollBar(Qt::Horizontal, this);
    verticalScroll_ = new QScrollBar(Qt::Vertical, this);
    canvas_ = new PageCanvas(session_, horizontalScroll_, verticalScroll_, this);
    connect(canvas_, &PageCanvas::DoubleClicked, this, &CAlbumEditorDlg::OpenProperties);
    // Pictures already listed as missing when the album was opened are left out here by path, so
    // going from page to page does not name them again.
    canvas_->SetUndrawnReporter([this](const std::vector<UndrawnPictures::Entry>& entries) {
        // A message box now would come up in the middle of session_.Open, under the wait cursor.
        // The entries are kept until OpenAlbumFile has named the missing files.
        if (opening_) {
            heldUndrawn_.insert(heldUndrawn_.end(), entries.begin(), entries.end());
            return;
        }
        QStringList lines;
        for (const UndrawnPictures::Entry& entry : entries) {
            if (namedMissing_.count(entry.path) == 0) {
                lines << QString::fromStdString(entry.reason);
            }
        }
        if (lines.isEmpty()) {
            return;
        }
        Ask().Message(lines.join('\n'), MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    });
}

QListWidget* CAlbumEditorDlg::PageList() const {
    return pageList_;
}

// Searches the band buttons, then the menu buttons, then the tool buttons, and gives null for an
// id that none of them has. Menu buttons are found by their own id, the others by the command they
// run.
CSkinButton* CAlbumEditorDlg::Button(int id) const {
    for (CSkinButton* button : {about_, minimize_, maximize_, exit_}) {
        if (button != nullptr) {
            // No table describes the band buttons, so the command is worked out from which member
            // the pointer equals. A new band button needs an entry both in the loop's list and in
            // this chain.
            const int own = button == about_      ? kCmdAbout
                            : button == minimize_ ? kCmdMinimize
                            : button == maximize_ ? kCmdMaximize
                                                  : kCmdExit;
            if (own == id) {
                return button;
            }
        }
    }
    std::size_t k = 0;
    for (const MenuButtonEntry& menuButton : MenuBar()) {
        if (menuButton.id == id) {
            return menuButtons_[k];
        }
        ++k;
    }
    k = 0;
    for (const ToolButtonEntry& toolButton : ToolBar()) {
        if (toolButton.command == id) {
            return toolButtons_[k];
        }
        ++k;
    }
    return nullptr;
}

// Hands the window's size and the present size of each button and the logo to LayOut, then applies
// the rectangles it returns. Those controls therefore need their size before the first layout,
// while the page list, scroll bars and canvas get theirs from the layout alone.
void CAlbumEditorDlg::LayOutControls() {
    LayoutControls controls;
    controls.about = SizeOf(about_);
    controls.logo = SizeOf(logo_);
    controls.minimize = SizeOf(minimize_);
    controls.maximize = SizeOf(maximize_);
    controls.exit = SizeOf(exit_);
    for (std::size_t k = 0; k < menuButtons_.size(); ++k) {
        controls.menuButtons[k] = SizeOf(menuButtons_[k]);
    }
    for (std::size_t k = 0; k < toolButtons_.size(); ++k) {
        controls.toolButtons[k] = SizeOf(toolButtons_[k]);
    }
    const MainLayout layout = LayOut(size(), controls);
    Place(about_, layout.about);
    Place(logo_, layout.logo);
    Place(minimize_, layout.minimize);
    Place(maximize_, layout.maximize);
    Place(exit_, layout.exit);
    for (std::size_t k = 0; k < menuButtons_.size(); ++k) {
        Place(menuButtons_[k], layout.menuButtons[k]);
    }
    for (std::size_t k = 0; k < toolButtons_.size(); ++k) {
        Place(toolButtons_[k], layout.toolButtons[k]);
    }
    pageList_->setGeometry(layout.pageList);
    verticalScroll_->setGeometry(layout.verticalScroll);
    horizontalScroll_->setGeometry(layout.horizontalScroll);
    canvas_->setGeometry(layout.canvas);
    canvasRect_ = layout.canvas;
    update();
}

void CAlbumEditorDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A mask is a fixed region that does not grow with the window. It is rebuilt for each new
    // size, or an enlarged window would stay cut to its old outline.
    setMask(CRoundDialog::RoundedRegion(size(), 80));
    LayOutControls();
}

// Unlike OpenAlbum, this asks no save question, so it is meant for a session that holds nothing
// worth keeping.
bool CAlbumEditorDlg::OpenAtStart(const QString& path) {
    return OpenAlbumFile(path);
}

// Opens in three steps: the session reads the file while picture reports are held back, the
// missing files are named in one list, and whatever else was held follows in one message. False
// means that the file itself could not be opened; an album with missing pictures still counts as
// opened.
bool CAlbumEditorDlg::OpenAlbumFile(const QString& path) {
    Status opened;
    {
        // The inner block ends the wait cursor before any message below waits for the user.
        const WaitCursor wait;
        opening_ = true;
        opened = session_.Open(std::filesystem::path(path.toStdString()));
        opening_ = false;
    }
    // Emptied before the result is looked at, so that reports held during a failed open do not
    // turn up after the next one.
    std::vector<UndrawnPictures::Entry> undrawn = std::move(heldUndrawn_);
    heldUndrawn_.clear();
    if (!opened.ok()) {
        Ask().Message(QString::fromStdString(opened.message()), MessageCaption(),
                      MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    const std::vector<std::string> missing = MissingPictureFiles(session_.Album());
    // Kept after this call for the canvas's reporter. It is replaced only when an open succeeds; a
    // failed one has returned above and leaves the earlier set.
    namedMissing_ = {missing.begin(), missing.end()};
    QStringList missingLines;
    for (const std::string& file : missing) {
        missingLines << QString::fromStdString(file);
    }
    ReportList(Ask(),
               QStringLiteral("These pictures of the album cannot be found; the pages show "
                              "nothing in their places until they are back:"),
               missingLines);
    // What else the first page could not draw (a damaged photo, say), named once as always.
    QStringList lines;
    for (const UndrawnPictures::Entry& entry : undrawn) {
        // If a.jpg is missing and b.jpg is damaged and both were held, the list above names a.jpg
        // and only the reason for b.jpg is added here.
        if (std::find(missing.begin(), missing.end(), entry.path) == missing.end()) {
            lines << QString::fromStdString(entry.reason);
        }
    }
    if (!lines.isEmpty()) {
        Ask().Message(lines.join('\n'), MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    }
    return true;
}

void CAlbumEditorDlg::OpenAlbum() {
    // The save question comes before the file question, and a cancel at either one ends the
    // command without opening anything.
    if (!QuerySave()) {
        return;
    }
    const std::optional<QString> path = Ask().OpenFile(AlbumFileQuestion(session_.AlbumPath()));
    if (!path) {
        return;
    }
    OpenAlbumFile(*path);
}

// Starts a new album after the save question. Without the wizard it is a blank one at once; with
// it, the dialog decides between a blank album on the chosen paper and one built from a folder.
void CAlbumEditorDlg::NewAlbum(bool wizard) {
    if (!QuerySave()) {
        return;
    }
    if (!wizard) {
        // The set belongs to the album being replaced. A path left in it would silence the canvas
        // when the new album uses the same picture and cannot draw it.
        namedMissing_.clear();
        session_.NewBlankAlbum();
        return;
    }
    CNewAlbumDlg dialog(Ask(), this, pageSetup_);
    // Cancelling the wizard keeps the present album, so its set of named paths is cleared only
    // after this check.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    namedMissing_.clear();
    if (dialog.Blank()) {
        const WaitCursor wait;
        session_.NewBlankAlbum(dialog.Choices().paper);
        return;
    }
    NewAlbumFromFolder(dialog.Choices());
}

void CAlbumEditorDlg::PageSetup() {
    // The chooser is a stored function, AskPageSetup unless replaced, and the new album dialog is
    // given the same one. No answer leaves the paper alone and makes no change in the session.
    if (const std::optional<CPaperInfo> paper = pageSetup_(this, session_.Album().paper)) {
        session_.SetPaper(*paper);
    }
}

void CAlbumEditorDlg::NewAlbumFromFolder(const NewAlbumChoices& choices) {
    // Declared outside the block so that the result outlives the progress window and the wait
    // cursor, which both have to be gone before the messages below.
    FolderBuild build;
    {
        WorkProgress progress(this, QStringLiteral("New album"), progressDelay_);
        const WaitCursor wait;
        build = session_.NewAlbumFromFolder(
            choices,
            [&progress](int done, int total) {
                // The answer of Update travels back to the session's build, so the progress window
                // has a say in whether the reading goes on.
                return progress.Update(
                    done, total,
                    QStringLiteral("Read %1 of the folder's %2 pictures.").arg(done).arg(total));
            },
            &PictureCache::Shared());
    }
    // The user stopped the build, so there is nothing to explain.
    if (build.cancelled) {
        return;
    }
    // A folder that could not be read does not end the command: the new album is in place with its
    // empty page, and the files left out are still listed below.
    if (!build.read.ok()) {
        Ask().Message(QString::fromStdString(build.read.message()) +
                          QStringLiteral("\nThe new album has one empty page."),
                      MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    }
    QStringList skipped;
    for (const SkippedPhoto& photo : build.skipped) {
        skipped << QString::fromStdString(photo.reason);
    }
    ReportList(Ask(), QStringLiteral("These files of the folder were left out of the album:"),
               skipped);
}

void CAlbumEditorDlg::Print() {
    if (session_.Album().PageCount() == 0) {
        return;
    }
    const AlbumPrintOutcome outcome = PrintAlbumWithDialog(this, session_.Album(), printDialog_);
    // An outcome for which PrintOutcomeMessage has no text passes silently.
    if (const std::optional<QString> message = PrintOutcomeMessage(outcome)) {
        Ask().Message(*message, MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
    }
}

void CAlbumEditorDlg::AddThumbnail() {
    if (session_.CurrentPageObject() == nullptr) {
        return;
    }
    // The place is where the view was when the command began.
    CThumbObject thumbnail;
    thumbnail.Origin = session::NewObjectOrigin(canvas_->Mapping());
    // No existing thumbnail is given to the dialog, so its values are read back after it is
    // accepted. ObjectProperties instead passes an object for the dialog to edit.
    CThumbPropDlg dialog(nullptr, session_.Album().PageCount(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    thumbnail.ID = dialog.PageId();
    thumbnail.Ratio = dialog.Ratio();
    thumbnail.Rotate = dialog.Rotate();
    if (const Status added = session_.AddThumbnail(thumbnail); !added) {
        Ask().Message(QString::fromStdString(added.message()), MessageCaption(), MessageButtons::Ok,
                      MessageIcon::Warning);
    }
}

void CAlbumEditorDlg::AlbumProperties() {
    CAlbumPropDlg dialog(session_.Album().bgimg, this);
    dialog.SetPrompter(asker_.Installed());
    if (dialog.exec() == QDialog::Accepted) {
        // The album's background is set only through the session and only after the dialog was
        // accepted, so a cancel changes nothing.
        session_.SetAlbumBackground(dialog.Background());
    }
}

void CAlbumEditorDlg::PageProperties() {
    const CAlbumPage* page = session_.CurrentPageObject();
    if (page == nullptr) {
        return;
    }
    CPagePropDlg dialog(page->BgImg, this);
    dialog.SetPrompter(asker_.Installed());
    if (dialog.exec() == QDialog::Accepted) {
        // The page pointer only supplies the dialog's starting value. The change itself goes to
        // the session by page number, never straight into the page.
        session_.SetPageBackground(session_.CurrentPage(), dialog.Background());
    }
}

void CAlbumEditorDlg::ObjectProperties() {
    const CPageObject* selected = session_.Selection();
    if (selected == nullptr) {
        return;
    }
    // The dialogs edit a copy, which the session takes as one change when the dialog confirms.
    CPageObject values = *selected;
    const CPaperInfo& paper = session_.Album().paper;
    int result = QDialog::Rejected;
    // Only the accessor of the copy's own kind gives a pointer. With picture and text ruled out,
    // the last branch can use thumbnail() without a check.
    if (CImageObject* picture = values.picture()) {
        CImagePropDlg dialog(picture, paper, this);
        // A picture's path may be relative to the folder of the album file, so the dialog is told
        // which folder that is.
        dialog.SetAlbumFolder(session_.Album().folder);
        dialog.SetPrompter(asker_.Installed());
        dialog.SetImageCommandRunner(imageCommands_);
        result = dialog.exec();
    } else if (CTextObject* text = values.text()) {
        CTextPropDlg dialog(text, paper, this);
        dialog.SetPrompter(asker_.Installed());
        dialog.SetImageCommandRunner(imageCommands_);
        result = dialog.exec();
    } else {
        CThumbPropDlg dialog(values.thumbnail(), session_.Album().PageCount(), this);
        result = dialog.exec();
    }
    // The copy replaces the selected object by its index. After a cancel the copy is simply
    // dropped, whatever the dialog had written into it.
    if (result == QDialog::Accepted) {
        session_.SetObjectValues(session_.SelectionIndex(), values);
    }
}

// Gives the three exports the window's own prompter, address opener, progress delay and picture
// cache. A command that is neither the photo nor the web export is taken as the album export, so a
// fourth kind would need its own branch.
void CAlbumEditorDlg::Export(int command) {
    ExportEnvironment environment;
    environment.prompter = asker_.Installed();
    environment.openUrl = openUrl_;
    environment.progressDelay = progressDelay_;
    environment.cache = &PictureCache::Shared();
    if (command == kCmdExportPhotos) {
        ExportPhotosCommand(session_.Album(), this, environment);
    } else if (command == kCmdExportWeb) {
        ExportWebCommand(session_.Album(), this, environment);
    } else {
        ExportAlbumCommand(session_.Album(), this, environment);
    }
}

// Adds a picture only after two checks: the extension of its name must give a known format, and
// the probe must find its size. A failure at either shows a message and leaves the page as it was.
void CAlbumEditorDlg::AddImage() {
    if (session_.CurrentPageObject() == nullptr) {
        return;
    }
    FileQuestion question;
    question.filter = FileFilter::Parse(QString::fromLatin1(kPictureOpenFilter));
    const std::optional<QString> chosen = Ask().OpenFile(question);
    if (!chosen) {
        return;
    }
    const std::string path = chosen->toStdString();
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(path, format)) {
        Ask().Message(QStringLiteral("%1 is not a picture: its name does not end in the "
                                     "extension of a picture type Pagemoor reads.")
                          .arg(*chosen),
                      MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    const Result<PictureCache::Size> size = PictureCache::Shared().Probe(path, format);
    if (!size) {
        Ask().Message(QString::fromStdString(size.message()), MessageCaption(), MessageButtons::Ok,
                      MessageIcon::Warning);
        return;
    }
    CImageObject picture;
    picture.Path = path;
    picture.Origin = session::NewObjectOrigin(canvas_->Mapping());
    // The size in pixels is taken over as page units, and the scale factors keep their default of
    // 100 percent: an 800 by 600 photo starts as 800 by 600 units.
    picture.Size = {size->width, size->height};
    session_.AddPicture(std::move(picture));
}

void CAlbumEditorDlg::AddText() {
    if (session_.CurrentPageObject() == nullptr) {
        return;
    }
    CTextObject text;
    text.Origin = session::NewObjectOrigin(canvas_->Mapping());
    // The box just holds the text on one line.
    text.Size = MeasureText(ScreenContext(), text.Font, text.Text);
    session_.AddText(std::move(text));
}

// The common path for buttons, menus, shortcut keys, double-clicks and close requests. A new
// command needs a case here; a number without one does nothing beyond the signal.
void CAlbumEditorDlg::RunCommand(int command) {
    // Sent before the work starts, so a listener hears of a command even if the user then cancels
    // it or no case handles it.
    emit CommandRun(command);
    switch (command) {
    case kCmdAbout:
        About();
        break;
    case kCmdMinimize:
        showMinimized();
        break;
    case kCmdMaximize:
        ToggleMaximize();
        break;
    case kCmdExit:
        Exit();
        break;
    case kCmdNew:
        NewAlbum(true);
        break;
    case kCmdOpen:
        OpenAlbum();
        break;
    case kCmdSave:
        SaveAlbum();
        break;
    case kCmdPageSetup:
        PageSetup();
        break;
    case kCmdPrint:
        Print();
        break;
    case kCmdAddThumbnail:
        AddThumbnail();
        break;
    case kCmdAlbumProperties:
        AlbumProperties();
        break;
    case kCmdPageProperties:
        PageProperties();
        break;
    case kCmdObjectProperties:
        ObjectProperties();
        break;
    case kCmdExportPhotos:
    case kCmdExportWeb:
    case kCmdExportAlbum:
        Export(command);
        break;
    case kCmdSaveAs:
        SaveAlbumAs();
        break;
    case kCmdWebSite:
        OpenWebSite();
        break;
    case kCmdImageEditor:
        ImageEditor();
        break;
    case kCmdOriginalSize:
        canvas_->OriginalSize();
        break;
    case kCmdZoomIn:
        canvas_->ZoomIn();
        break;
    case kCmdZoomOut:
        canvas_->ZoomOut();
        break;
    case kCmdFitWidth:
        canvas_->FitTo(Fit::Width);
        break;
    case kCmdFitHeight:
        canvas_->FitTo(Fit::Height);
        break;
    case kCmdFitWindow:
        canvas_->FitTo(Fit::Window);
        break;
    case kCmdNewPage:
        session_.NewPage();
        break;
    case kCmdInsertPage:
        session_.InsertPage();
        break;
    // The braces give the wait cursor a scope of its own; C++ does not allow the later cases to
    // jump past its initialisation.
    case kCmdInsertCatalog: {
        const WaitCursor wait;
        session_.InsertCatalog();
        break;
    }
    case kCmdDeletePage:
        session_.DeletePage();
        break;
    case kCmdMovePageUp:
        session_.MovePageUp();
        break;
    case kCmdMovePageDown:
        session_.MovePageDown();
        break;
    // This one may remove a whole page when no object is selected, whereas kCmdDelete asks the
    // session for the object alone.
    case kCmdToolDelete:
        DeleteFromToolBar();
        break;
    case kCmdAddImage:
        AddImage();
        break;
    case kCmdAddText:
        AddText();
        break;
    case kCmdCut:
        session_.Cut();
        break;
    case kCmdCopy:
        session_.Copy();
        break;
    case kCmdPaste:
        session_.Paste();
        break;
    case kCmdDelete:
        session_.DeleteObject();
        break;
    case kCmdUndo:
        session_.Undo();
        break;
    case kCmdRedo:
        session_.Redo();
        break;
    default:
        // Commands whose work arrives with the canvas, the page list, the file commands, the
        // dialogs and the exports.
        break;
    }
}

// True means that the album may be dropped: it was unchanged, it was saved, or the user said No.
// Callers must stop on false.
bool CAlbumEditorDlg::QuerySave() {
    while (session_.Modified()) {
        switch (Ask().Message(QStringLiteral("Do you want to save file?"), MessageCaption(),
                              MessageButtons::YesNoCancel, MessageIcon::Question)) {
        case Answer::Yes:
            // A save that did not happen (cancelled, or the file could not be written) asks
            // again, so the album is never dropped unsaved without the user saying No.
            if (SaveAlbum()) {
                return true;
            }
            // This leaves only the switch; the loop then tests the session again.
            break;
        case Answer::No:
            return true;
        // Cancel, or any answer other than Yes and No, keeps the album and stops the command that
        // asked.
        default:
            return false;
        }
    }
    return true;
}

// Tells whether the album was written, which QuerySave relies on. An album without a file goes to
// SaveAlbumAs, so a cancelled file question gives false here too.
bool CAlbumEditorDlg::SaveAlbum() {
    if (session_.AlbumPath().empty()) {
        return SaveAlbumAs();
    }
    const Status saved = session_.Save();
    if (!saved.ok()) {
        Ask().Message(QString::fromStdString(saved.message()), MessageCaption(), MessageButtons::Ok,
                      MessageIcon::Error);
    }
    return saved.ok();
}

bool CAlbumEditorDlg::SaveAlbumAs() {
    const std::optional<QString> path = Ask().SaveFile(AlbumFileQuestion(session_.AlbumPath()));
    // A cancel and a failed write both return false, but only the failure shows a message.
    if (!path) {
        return false;
    }
    const Status saved = session_.SaveAs(std::filesystem::path(path->toStdString()));
    if (!saved.ok()) {
        Ask().Message(QString::fromStdString(saved.message()), MessageCaption(), MessageButtons::Ok,
                      MessageIcon::Error);
    }
    return saved.ok();
}

void CAlbumEditorDlg::Exit() {
    if (!QuerySave()) {
        return;
    }
    // Set before accept(), because closing the dialog can deliver a close event, which closeEvent
    // would otherwise refuse and turn into another exit command.
    exiting_ = true;
    accept();
}

void CAlbumEditorDlg::reject() {
    // Escape must not close the editor: the window closes only through Exit.
}

// Closes the window only after Exit has agreed. Any other request is refused first and then run as
// the exit command, so answering Cancel to the save question leaves the window open.
void CAlbumEditorDlg::closeEvent(QCloseEvent* event) {
    if (exiting_) {
        QDialog::closeEvent(event);
        return;
    }
    // The desktop asked the window to close (the task bar, a key of the window manager, the end
    // of the session): that is Exit, with its question about a changed album.
    event->ignore();
    RunCommand(kCmdExit);
}

// The window state, the button's picture and restored_ have to change together. ResizeEdges and
// mousePressEvent read the flag, so a maximized window can be neither resized at its edges nor
// dragged by its band.
void CAlbumEditorDlg::ToggleMaximize() {
    if (restored_) {
        showMaximized();
        SetMaximizeBitmap(kRestoreBitmap);
        restored_ = false;
    } else {
        showNormal();
        SetMaximizeBitmap(kMaximizeBitmap);
        restored_ = true;
    }
}

// Keeps the number in maximizeBitmap_ in step with the picture on the button.
void CAlbumEditorDlg::SetMaximizeBitmap(int bitmap) {
    maximizeBitmap_ = bitmap;
    maximize_->SetBitmapPair(LoadEditorBitmap(bitmap), BandTransparent());
}

void CAlbumEditorDlg::ImageEditor() {
    CImageEditorDlg editor(nullptr, nullptr, this);
    editor.SetPrompter(asker_.Installed());
    editor.SetCommandRunner(imageCommands_);
    editor.exec();
}

void CAlbumEditorDlg::About() {
    CAboutDlg about(this);
    about.SetHideCancel(true);
    about.exec();
}

void CAlbumEditorDlg::OpenWebSite() {
    // Strict parsing below does not put up with stray spaces, so those around the address are
    // removed first. A language without this text makes the command do nothing.
    const QString address = LoadLangString(308).trimmed();
    if (address.isEmpty()) {
        return;
    }
    // The address comes from a language file: only a web address is handed to the desktop,
    // never a local file or a program.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address written without a scheme has an empty one and is dropped here as well.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return;
    }
    openUrl_(url);
}

// The filter sits on the application and so sees events meant for other objects too. Only a key
// press that FirstDeliveryKeyPress hands back is looked up as a command.
bool CAlbumEditorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (const QKeyEvent* key = FirstDeliveryKeyPress(*this, watched, event)) {
        // A result of 0 means that the key has no command, so 0 cannot serve as the number of one.
        if (const int command = CommandForKey(key->key(), key->modifiers())) {
            RunCommand(command);
        }
    }
    // The key still goes on to the control with the focus.
    return QDialog::eventFilter(watched, event);
}

// QDialog by itself turns Escape into reject() and Enter into a click on the default button. Both
// keys are accepted here, so neither the base class nor a parent widget acts on them.
void CAlbumEditorDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Neither closes the window.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The far limits are exclusive: y runs from 0 to kBandHeight - 1 and x from 0 to width() - 1.
bool CAlbumEditorDlg::InBand(const QPoint& at) const {
    return at.y() >= 0 && at.y() < kBandHeight && at.x() >= 0 && at.x() < width();
}

// Names the edges within kResizeMargin of the point, two of them at a corner. In a window 800
// wide, x from 0 to 5 is the left edge and 794 to 799 the right, so the point (3, 2) gives left
// and top together. A maximized window has none.
Qt::Edges CAlbumEditorDlg::ResizeEdges(const QPoint& at) const {
    Qt::Edges edges;
    if (!restored_) {
        return edges;
    }
    if (at.x() < kResizeMargin) {
        edges |= Qt::LeftEdge;
    } else if (at.x() >= width() - kResizeMargin) {
        edges |= Qt::RightEdge;
    }
    if (at.y() < kResizeMargin) {
        edges |= Qt::TopEdge;
    } else if (at.y() >= height() - kResizeMargin) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void CAlbumEditorDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The edges are tried before the band because the top margin lies inside the band. If the
    // window system does not take over the resize, the press goes on and may still start a move.
    if (const Qt::Edges edges = ResizeEdges(at); edges != Qt::Edges()) {
        if (windowHandle() != nullptr && windowHandle()->startSystemResize(edges)) {
            return;
        }
    }
    if (InBand(at) && restored_) {
        // The drag begins once the cursor has moved a little with the button held, so that a
        // click or a double-click on the band is not taken for a move.
        pressedInBand_ = true;
        // The cursor and the window's corner are both kept in screen coordinates, since positions
        // inside the window would shift as the window moves.
        dragStart_ = event->globalPosition().toPoint();
        windowStart_ = pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

// Goes through up to three stages: a press in the band waits until the cursor has gone far enough,
// a drag then moves the window, and with no drag under way the cursor's shape follows the nearest
// edge.
void CAlbumEditorDlg::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: with a start distance of 10, 6 pixels across and 4
    // down are enough.
    if (pressedInBand_ && (event->buttons() & Qt::LeftButton) &&
        (event->globalPosition().toPoint() - dragStart_).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared at once, so the system is asked for a move only once per press.
        pressedInBand_ = false;
        // The window system moves the window itself where it can (Wayland allows no other way);
        // elsewhere the window follows the cursor until the button is released.
        if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
            dragging_ = true;
        }
    }
    if (dragging_) {
        // With the window at (100, 50) and the press at (300, 60), a cursor at (320, 75) puts the
        // window at (120, 65). Working from the start each time keeps errors from adding up.
        move(windowStart_ + event->globalPosition().toPoint() - dragStart_);
        return;
    }
    const Qt::Edges edges = ResizeEdges(event->position().toPoint());
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // The top left and bottom right corners share the diagonal that falls to the right; the
        // other two corners take the rising one.
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        // Takes back an edge cursor once the mouse has moved inward, and also in a maximized
        // window, where ResizeEdges names no edge.
        unsetCursor();
    }
    QDialog::mouseMoveEvent(event);
}

// Releasing any button ends the wait for a drag, so a click on the band that never went far enough
// leaves the window in place.
void CAlbumEditorDlg::mouseReleaseEvent(QMouseEvent* event) {
    pressedInBand_ = false;
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        // Moves once more to where the button was let go, which may differ from the last move
        // event.
        move(windowStart_ + event->globalPosition().toPoint() - dragStart_);
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// In the band this switches between maximized and restored. It does not test restored_, unlike the
// drag, so a double-click also brings a maximized window back. Elsewhere on the window it opens
// the properties.
void CAlbumEditorDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InBand(event->position().toPoint())) {
        RunCommand(kCmdMaximize);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        OpenProperties();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

// Serves double-clicks on the canvas and on the window itself. With no object selected the page's
// properties open instead.
void CAlbumEditorDlg::OpenProperties() {
    RunCommand(session_.Selection() != nullptr ? kCmdObjectProperties : kCmdPageProperties);
}

// The selected object goes first; only with nothing selected does the button delete the current
// page.
void CAlbumEditorDlg::DeleteFromToolBar() {
    if (session_.Selection() != nullptr) {
        session_.DeleteObject();
    } else {
        session_.DeletePage();
    }
}

}  // namespace pagemoor::editor
