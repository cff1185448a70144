#pragma once

// The image editor: a round dialog in which the user opens a picture file, changes it with the
// operations of the Edit and Filter menus, takes changes back and forth through eight undo
// steps, and saves it. It closes only through Exit, which asks about unsaved changes; Enter and
// Escape leave it open.
//
// The picture operations themselves (everything in the Edit and Filter menus but Undo, Redo and
// Crop) are carried out by the command runner the owner installs; without one they do nothing.

#include "uikit/dialog_prompter.h"
#include "uikit/round_dialog.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pagemoor {

class CImgScrollView;
class CSkinButton;
class CxImage;
class Prompter;
struct CImageObject;

// Runs a picture operation on the image: asks for its values (through its dialog, owned by
// `parent`, with questions going to `prompter`), calls `beforeChange` exactly once just before
// it changes the image, and returns true; returns false when it did nothing (its dialog was
// cancelled).
using ImageCommandRunner =
    std::function<bool(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                       const std::function<void()>& beforeChange)>;

class CImageEditorDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The window's size, and where the picture view stands in it.
    static constexpr QSize kSize{640, 480};

    // Edits a copy of `image` when one is given, else the file of `object` when one is given
    // (Save writes it back and Save As points the object at the new file), else nothing until
    // the user opens a file. Neither is owned; both must outlive the window.
    CImageEditorDlg(CImageObject* object, const CxImage* image, QWidget* parent = nullptr);
    ~CImageEditorDlg() override;

    // Questions go to `prompter` instead of Qt dialogs (tests); the window does not own it.
    void SetPrompter(Prompter* prompter) { asker_.Set(prompter); }
    // An empty runner keeps the one the window has, so owners can hand on what they were given.
    void SetCommandRunner(ImageCommandRunner runner) {
        if (runner) {
            runner_ = std::move(runner);
        }
    }

    // Opens the picture named on the command line; says why when it cannot. True when opened.
    bool OpenAtStart(const QString& path);

    // Runs a command, as a menu item, a tool button or a key does.
    void RunCommand(int command);

    // Open: asks about unsaved changes, then for a picture file, and shows it.
    void Open();
    // Save: over the current file after asking, or as Save As when there is none. True when
    // the file was written.
    bool Save();
    // Save As: asks for a file name and writes the picture in the type of its extension.
    bool SaveAs();
    // Exit: asks about unsaved changes and closes unless the user cancels or the save fails.
    void Exit();

    bool Modified() const { return modified_; }
    // True once a Save or Save As succeeded in this run.
    bool PictureSaved() const { return pictureSaved_; }
    // The file Save writes; empty when there is none.
    const QString& CurrentPath() const { return currentPath_; }

    CImgScrollView* View() const { return view_; }
    // The menu buttons (413, 414, 348) and tool buttons (by their commands), or null.
    CSkinButton* Button(int id) const;

signals:
    // Every command the window runs, from whichever source.
    void CommandRun(int command);

public slots:
    // Escape asks for this; the window stays open.
    void reject() override;
    // Enter asks for this; the window stays open.
    void accept() override;

protected:
    void InitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateMenuButtons();
    void CreateToolButtons();
    void LayOutButtons();
    Prompter& Ask();
    void Say(const QString& text);
    // Asks whether to save a changed picture: true when the picture may be dropped.
    bool QuerySave();
    // Writes the picture to the path in the type of its extension; says why when it cannot.
    bool WritePicture(const QString& path);
    void RunOperation(int command);
    void Crop();

    CImageObject* object_;
    QString currentPath_;
    // Why the object's picture could not be read, said once the window shows.
    QString unread_;
    bool modified_ = false;
    bool pictureSaved_ = false;
    bool closing_ = false;
    CImgScrollView* view_ = nullptr;
    std::array<CSkinButton*, 3> menuButtons_{};
    std::array<CSkinButton*, 5> toolButtons_{};
    DialogAsker asker_{this};
    ImageCommandRunner runner_;
};

}  // namespace pagemoor
