#pragma once

// The editor's main window: a black, caption-less, resizable window with rounded corners. Its
// top 40 pixels are the band (About, the logo, minimize, maximize/restore and Exit), which also
// moves the window; below it are the seven menu buttons, the seventeen tool buttons and the work
// area: the page list on the left, the canvas with its two scroll bars on the right.
//
// The window owns the editing session for the whole run. Every button, menu item and shortcut
// sends a command number to RunCommand. The window closes only through Exit, after asking
// whether to save a changed album; Escape and Enter never close it.

#include "editor/album_print.h"
#include "editor/main_layout.h"
#include "editor/page_setup.h"
#include "imageeditor/image_editor_dlg.h"
#include "render/undrawn_pictures.h"
#include "session/editing_session.h"
#include "uikit/dialog_prompter.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class QLabel;
class QListWidget;
class QScrollBar;

namespace pagemoor {
class CSkinButton;
class Prompter;
}  // namespace pagemoor

namespace pagemoor::editor {

class PageCanvas;
class PageList;

class CAlbumEditorDlg : public QDialog {
    Q_OBJECT

public:
    // The window's size when it opens and whenever it is restored from maximized.
    static constexpr QSize kStartSize{640, 480};

    explicit CAlbumEditorDlg(QWidget* parent = nullptr);
    ~CAlbumEditorDlg() override;

    // Questions go to `prompter` instead of Qt dialogs (tests); the window does not own it.
    void SetPrompter(Prompter* prompter);
    // Addresses go to `open` instead of the desktop's browser (tests).
    void SetUrlOpener(std::function<bool(const QUrl&)> open);
    // The page setup question goes to `ask` instead of the page setup dialog (tests).
    void SetPageSetupAsker(PageSetupAsker ask) { pageSetup_ = std::move(ask); }
    // The print dialog is `ask` instead of the system's print dialog (tests).
    void SetPrintDialogRunner(PrintDialogRunner ask) { printDialog_ = std::move(ask); }
    // What carries out the image editor's picture operations instead of its own (tests).
    void SetImageCommandRunner(ImageCommandRunner run) { imageCommands_ = std::move(run); }

    // Opens the album named on the command line. When it cannot be read, says why and keeps the
    // blank album. True when it was opened.
    bool OpenAtStart(const QString& path);

    // How long building an album from a folder or an export runs before its progress dialog
    // shows, in milliseconds (tests show it at once).
    void SetProgressDelay(int milliseconds) { progressDelay_ = milliseconds; }

    // Runs a command, as a button, a menu item or a key does.
    void RunCommand(int command);

    // Asks whether to save a changed album: true when the album may be dropped (it was not
    // changed, it was saved, or the user chose not to save), false when the user cancelled.
    bool QuerySave();
    // Save: to the album's file, or to one the user chooses. True when the file was written.
    bool SaveAlbum();
    bool SaveAlbumAs();
    // New: a blank album, or with the wizard one built from a folder of photos.
    void NewAlbum(bool wizard);
    // Open: asks for an album file and reads it in place of the current album.
    void OpenAlbum();

    session::EditingSession& Session() { return session_; }
    // The button with a control number (About 109, the caption buttons 110 to 112, the menu
    // buttons, the tool buttons by their command), or null.
    CSkinButton* Button(int id) const;
    QLabel* Logo() const { return logo_; }
    QListWidget* PageList() const;
    // The page list with its miniatures, and the canvas.
    editor::PageList* Pages() const { return pageList_; }
    PageCanvas* Canvas() const { return canvas_; }
    QScrollBar* HorizontalScroll() const { return horizontalScroll_; }
    QScrollBar* VerticalScroll() const { return verticalScroll_; }
    // Where the page is shown, in client coordinates.
    QRect CanvasRect() const { return canvasRect_; }
    // True while the window is in its normal, not maximized, state.
    bool IsRestored() const { return restored_; }
    // The bitmap on the maximize/restore button: 107 (maximize) or 113 (restore).
    int MaximizeButtonBitmap() const { return maximizeBitmap_; }

signals:
    // Every command the window runs, from whichever source.
    void CommandRun(int command);

public slots:
    // Escape and the window's close button ask for this; the window stays open (see closeEvent).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateBand();
    void CreateMenuButtons();
    void CreateToolButtons();
    void CreateWorkArea();
    void LayOutControls();
    void ToggleMaximize();
    void SetMaximizeBitmap(int bitmap);
    void About();
    void OpenWebSite();
    void Exit();
    bool InBand(const QPoint& at) const;
    Qt::Edges ResizeEdges(const QPoint& at) const;
    Prompter& Ask();
    // The tool bar's Delete: the selected object, or the current page when none is selected.
    void DeleteFromToolBar();
    // Reads the album file in place of the current album; says why when it cannot, and names the
    // pictures it shows that cannot be found.
    bool OpenAlbumFile(const QString& path);
    // Builds the album from the wizard's folder, with a progress dialog the user can cancel.
    void NewAlbumFromFolder(const NewAlbumChoices& choices);
    // Page Setup: the album's paper and margins.
    void PageSetup();
    // Print: the print dialog, then the album's pages on the printer or into a PDF file.
    void Print();
    void AddImage();
    void AddText();
    // Add Page thumbnail: the thumbnail dialog, then a thumbnail of the chosen page.
    void AddThumbnail();
    // The background picture of every page, and of the current page.
    void AlbumProperties();
    void PageProperties();
    // The dialog of the selected object's kind; its OK is one change, which Undo takes back.
    void ObjectProperties();
    // An export command: its dialog, then the export with its progress.
    void Export(int command);
    // Tools > Image Editor: the image editor with no picture, until it closes.
    void ImageEditor();
    // A double-click on the canvas or the window below the band: the properties of the selected
    // object, or of the page.
    void OpenProperties();

    session::EditingSession session_;
    DialogAsker asker_{this};
    std::function<bool(const QUrl&)> openUrl_;
    PageSetupAsker pageSetup_;
    PrintDialogRunner printDialog_;
    ImageCommandRunner imageCommands_;

    CSkinButton* about_ = nullptr;
    QLabel* logo_ = nullptr;
    CSkinButton* minimize_ = nullptr;
    CSkinButton* maximize_ = nullptr;
    CSkinButton* exit_ = nullptr;
    std::array<CSkinButton*, kMenuButtons> menuButtons_{};
    std::array<CSkinButton*, kToolButtons> toolButtons_{};
    editor::PageList* pageList_ = nullptr;
    PageCanvas* canvas_ = nullptr;
    QScrollBar* horizontalScroll_ = nullptr;
    QScrollBar* verticalScroll_ = nullptr;
    QRect canvasRect_{0, 0, 100, 100};

    int progressDelay_ = 400;
    // While an album is being opened, the pictures the canvas could not draw wait here, so that
    // the pictures missing from the album are named once, in the message about the album.
    bool opening_ = false;
    std::vector<UndrawnPictures::Entry> heldUndrawn_;
    // The pictures named as missing when the album was opened, which the canvas does not name
    // again on every page that shows them.
    std::unordered_set<std::string> namedMissing_;

    bool restored_ = true;
    int maximizeBitmap_ = 0;
    bool exiting_ = false;
    // Moving the window by its band where the window system cannot move it itself.
    bool pressedInBand_ = false;
    bool dragging_ = false;
    QPoint dragStart_;    // the cursor, in screen coordinates
    QPoint windowStart_;  // the window's position when the drag began
};

}  // namespace pagemoor::editor
