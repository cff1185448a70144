/*
 * Shows one picture in a fixed-size window and lets the user open, edit, crop and save it. Menu
 * choices, tool buttons and keys all end in RunCommand, which calls a file step, a step of the
 * view or, through runner_, a picture operation. The view holds the picture and its undo steps,
 * while the dialog keeps the path and modified_. That flag is set by operations and finished crops
 * and cleared by a successful load or write; while it is set, Open and Exit ask first through
 * QuerySave.
 */
#include "imageeditor/image_editor_dlg.h"

#include "document/page_objects.h"
#include "imageeditor/image_commands.h"
#include "imageeditor/image_editor_art.h"
#include "imageeditor/image_editor_menus.h"
#include "imageeditor/img_scroll_view.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "platform/prompter.h"
#include "uikit/dialog_prompter.h"
#include "uikit/dialog_units.h"
#include "uikit/skin_button.h"
#include "uikit/window_buttons.h"
#include "uikit/window_keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <utility>

namespace pagemoor {
namespace {

const QString kModifiedQuestion =
    QStringLiteral("The image has been modified. Do you want to save changes?");

// The window is laid out in the units of its 10-point font.
const DialogUnits kWindowUnits(8, 16);
// The button rows start here, in pixels.
constexpr int kButtonsLeft = 15;
constexpr int kButtonsTop = 40;

FileQuestion PictureQuestion(const char* filter, const QString& defaultExtension) {
    FileQuestion question;
    question.filter = FileFilter::Parse(QString::fromLatin1(filter));
    question.defaultExtension = defaultExtension;
    question.confirmOverwrite = true;
    return question;
}

MenuPictures MenuStrip(int strip, std::span<const int> commands) {
    return MenuPictureStrip(LoadImageEditorBitmap(strip), QColor(255, 0, 255), commands);
}

}  // namespace

// A given image wins over the object's file. currentPath_ then stays empty, so the first Save goes
// to SaveAs, which still updates the object's Path. When the object's file cannot be read, the
// reason waits in unread_ until InitDialog, as there is no window yet to show it over.
CImageEditorDlg::CImageEditorDlg(CImageObject* object, const CxImage* image, QWidget* parent)
    : CRoundDialog(parent)
    , object_(object)
    , runner_(RunImageCommand) {
    setObjectName(QStringLiteral("ImageEditor"));
    setWindowTitle(tr("Image Editor"));
    setFixedSize(kSize);
    // The window's OK and Cancel exist but are never shown: it closes only through Exit.
    OkButton()->hide();
    CancelButton()->hide();
    OkButton()->setDefault(false);
    OkButton()->setAutoDefault(false);

    view_ = new CImgScrollView(this);
    // Under the tool buttons, 301 units wide, down to the rounded edge.
    const int viewTop = kButtonsTop + MenuButtonSize().height() + 1 + ToolButtonSize().height() + 8;
    // The height is what remains below viewTop less 24 pixels: in a window 500 high with viewTop
    // at 100, the view would be 376 high.
    view_->setGeometry(kWindowUnits.X(9), viewTop, kWindowUnits.X(301),
                       kSize.height() - viewTop - 24);
    // A crop is finished later, inside the view, so it is this signal and not Crop() that marks
    // the picture as modified.
    connect(view_, &CImgScrollView::Cropped, this, [this] { modified_ = true; });

    if (image != nullptr) {
        view_->SetImage(*image);
    } else if (object_ != nullptr) {
        currentPath_ = QString::fromStdString(object_->Path);
        std::string why;
        view_->SetObject(object_, &why);
        unread_ = QString::fromStdString(why);
    }

    CreateMenuButtons();
    CreateToolButtons();
    LayOutButtons();
    // Keys for the window or any of its controls pass through the window first.
    qApp->installEventFilter(this);
}

CImageEditorDlg::~CImageEditorDlg() {
    // The filter sits on the application, which sees the events of every window. It is taken off
    // before the members and base classes are destroyed, so no event reaches a half-destroyed
    // dialog.
    qApp->removeEventFilter(this);
}

void CImageEditorDlg::InitDialog() {
    CRoundDialog::InitDialog();
    OkButton()->hide();
    CancelButton()->hide();
    // The timer fires once control is back in the event loop. With this as its context it is
    // dropped if the dialog is destroyed first.
    if (!unread_.isEmpty()) {
        // Said over the window, once it stands.
        QTimer::singleShot(0, this, [this] { Say(std::exchange(unread_, QString())); });
    }
}

// Buttons are stored in the order of ImageEditorMenus(), and Button() finds them again by counting
// through the same list, so both must keep that order. The tool buttons follow the same rule with
// ImageEditorTools().
void CImageEditorDlg::CreateMenuButtons() {
    std::size_t k = 0;
    for (const ImageMenuButton& menuButton : ImageEditorMenus()) {
        std::vector<MenuItem> items;
        for (const ImageMenuEntry& entry : menuButton.items) {
            items.push_back({entry.command, QString::fromUtf8(entry.text)});
        }
        // The File and Edit menus show pictures beside their items; the Filter menu has none.
        std::optional<MenuPictures> pictures;
        if (menuButton.id == kImgFileButton) {
            pictures = MenuStrip(kImgFileMenuStrip, ImageFileMenuPictures());
        } else if (menuButton.id == kImgEditButton) {
            pictures = MenuStrip(kImgEditMenuStrip, ImageEditMenuPictures());
        }
        CSkinButton* button =
            MakeMenuButton(this, menuButton.id, QString::fromUtf8(menuButton.caption), items,
                           pictures ? &*pictures : nullptr);
        connect(button, &CSkinButton::MenuCommand, this, &CImageEditorDlg::RunCommand);
        menuButtons_[k++] = button;
    }
}

void CImageEditorDlg::CreateToolButtons() {
    std::size_t k = 0;
    for (const ImageToolButton& tool : ImageEditorTools()) {
        CSkinButton* button =
            MakeToolButton(this, tool.command, LoadImageEditorIcon(tool.hoverIcon),
                           LoadImageEditorIcon(tool.normalIcon), QString::fromUtf8(tool.tip));
        // Copied so that the click handler holds its own value rather than a reference to the
        // loop's entry.
        const int command = tool.command;
        connect(button, &QAbstractButton::clicked, this, [this, command] { RunCommand(command); });
        toolButtons_[k++] = button;
    }
}

void CImageEditorDlg::LayOutButtons() {
    // A resize can arrive before the buttons are made. The first button of each row stands for the
    // whole row, and its size is used for all of them.
    if (menuButtons_[0] == nullptr || toolButtons_[0] == nullptr) {
        return;
    }
    const QSize menuSize = menuButtons_[0]->size();
    int x = kButtonsLeft;
    for (CSkinButton* button : menuButtons_) {
        button->setGeometry(QRect(QPoint(x, kButtonsTop), menuSize));
        x += menuSize.width();
    }
    const QSize toolSize = toolButtons_[0]->size();
    x = kButtonsLeft;
    // One pixel below the menu row: with menu buttons 20 high, 40 + 1 + 20 puts the tools at 61.
    // The constructor works out viewTop from the same sum, so change both together.
    const int y = kButtonsTop + 1 + menuSize.height();
    for (CSkinButton* button : toolButtons_) {
        button->setGeometry(QRect(QPoint(x, y), toolSize));
        x += toolSize.width();
    }
}

void CImageEditorDlg::resizeEvent(QResizeEvent* event) {
    CRoundDialog::resizeEvent(event);
    LayOutButtons();
}

CSkinButton* CImageEditorDlg::Button(int id) const {
    std::size_t k = 0;
    for (const ImageMenuButton& menuButton : ImageEditorMenus()) {
        if (menuButton.id == id) {
            return menuButtons_[k];
        }
        ++k;
    }
    k = 0;
    for (const ImageToolButton& tool : ImageEditorTools()) {
        if (tool.command == id) {
            return toolButtons_[k];
        }
        ++k;
    }
    return nullptr;
}

Prompter& CImageEditorDlg::Ask() {
    return asker_.Get();
}

void CImageEditorDlg::Say(const QString& text) {
    Ask().Message(text, MessageCaption(), MessageButtons::Ok, MessageIcon::Warning);
}

void CImageEditorDlg::RunCommand(int command) {
    // Sent before the command runs, and also for an id that the switch then ignores.
    emit CommandRun(command);
    switch (command) {
    case kImgCmdOpen:
        Open();
        break;
    case kImgCmdSave:
        Save();
        break;
    case kImgCmdSaveAs:
        SaveAs();
        break;
    case kImgCmdExit:
        Exit();
        break;
    case kImgCmdUndo:
        view_->Undo();
        break;
    case kImgCmdRedo:
        view_->Redo();
        break;
    case kImgCmdCrop:
        Crop();
        break;
    default:
        if (IsImageOperation(command)) {
            RunOperation(command);
        }
        break;
    }
}

void CImageEditorDlg::RunOperation(int command) {
    if (!view_->HasImage() || !runner_) {
        return;
    }
    // Keeps one command to one undo step even if the runner calls back more than once. A command
    // cancelled before the callback leaves no step.
    bool recorded = false;
    const bool changed = runner_(command, *view_->Image(), this, Ask(), [this, &recorded] {
        if (!recorded) {
            recorded = true;
            view_->PushUndo();
        }
    });
    if (changed) {
        view_->Refresh();
        modified_ = true;
    }
}

void CImageEditorDlg::Crop() {
    if (!view_->HasImage()) {
        return;
    }
    // The state before the crop is kept now: a click without a drag leaves it as a step that
    // changes nothing.
    view_->PushUndo();
    view_->BeginCrop();
}

// Tells the caller whether it may drop the current picture. A cancelled or failed save counts as
// no, so Open and Exit then stop and the changes stay in the window.
bool CImageEditorDlg::QuerySave() {
    if (!modified_) {
        return true;
    }
    switch (Ask().Message(kModifiedQuestion, MessageCaption(), MessageButtons::YesNoCancel,
                          MessageIcon::Question)) {
    case Answer::Yes:
        // The changes are dropped only once they are in a file.
        return Save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void CImageEditorDlg::Open() {
    if (!QuerySave()) {
        return;
    }
    const std::optional<QString> chosen =
        Ask().OpenFile(PictureQuestion(kPictureOpenFilter, QString()));
    // modified_ is still set here even after the user answered No to saving, so the next Open or
    // Exit asks again.
    if (!chosen) {
        return;
    }
    std::string why;
    if (!view_->LoadFile(chosen->toStdString(), &why)) {
        Say(QString::fromStdString(why));
        return;
    }
    currentPath_ = *chosen;
    modified_ = false;
}

// Loads without asking about unsaved changes, so it is meant for a window that has none yet.
bool CImageEditorDlg::OpenAtStart(const QString& path) {
    std::string why;
    if (!view_->LoadFile(path.toStdString(), &why)) {
        Say(QString::fromStdString(why));
        return false;
    }
    currentPath_ = path;
    modified_ = false;
    return true;
}

// The extension alone decides the format, and an unknown one is refused before anything is
// written. Callers must have checked HasImage(), and currentPath_ is left for them to update.
bool CImageEditorDlg::WritePicture(const QString& path) {
    const std::string file = path.toStdString();
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(file, format)) {
        Say(QStringLiteral("%1 was not written: its name does not end in the extension of a "
                           "picture type.")
                .arg(path));
        return false;
    }
    if (const Status saved = view_->Image()->Save(file, format); !saved) {
        // Both texts go into one arg() call, so a path that contains "%2" is not mistaken for the
        // place of the reason.
        Say(QStringLiteral("%1 was not written: %2")
                .arg(path, QString::fromStdString(saved.message())));
        return false;
    }
    pictureSaved_ = true;
    modified_ = false;
    return true;
}

bool CImageEditorDlg::Save() {
    if (!view_->HasImage()) {
        return false;
    }
    if (currentPath_.isEmpty()) {
        return SaveAs();
    }
    // Yes writes over the file, No leads to SaveAs, and Cancel returns false, which also calls off
    // an Exit or Open that came here through QuerySave.
    switch (
        Ask().Message(QStringLiteral("File \"%1\" already exist. Do you want it to be overwrite?")
                          .arg(currentPath_),
                      MessageCaption(), MessageButtons::YesNoCancel, MessageIcon::Question)) {
    case Answer::Yes:
        return WritePicture(currentPath_);
    case Answer::No:
        return SaveAs();
    default:
        return false;
    }
}

bool CImageEditorDlg::SaveAs() {
    if (!view_->HasImage()) {
        return false;
    }
    const std::optional<QString> chosen = Ask().SaveFile(
        PictureQuestion(kPictureSaveFilter, QString::fromLatin1(kPictureSaveExtension)));
    if (!chosen || !WritePicture(*chosen)) {
        return false;
    }
    // Only after the write succeeded, so the object never points to a file that this save failed
    // to make.
    if (object_ != nullptr) {
        object_->Path = chosen->toStdString();
    }
    currentPath_ = *chosen;
    return true;
}

void CImageEditorDlg::Exit() {
    if (!QuerySave()) {
        return;
    }
    // Set before done(), so that a close event that follows is let through instead of starting
    // Exit again. QDialog::done is called directly because accept() and reject() do nothing here.
    closing_ = true;
    QDialog::done(QDialog::Accepted);
}

void CImageEditorDlg::reject() {
    // Escape must not close the editor: it closes only through Exit.
}

void CImageEditorDlg::accept() {
    // Nor must Enter.
}

void CImageEditorDlg::closeEvent(QCloseEvent* event) {
    if (closing_) {
        CRoundDialog::closeEvent(event);
        return;
    }
    // The desktop asked the window to close: that is Exit, with its question.
    event->ignore();
    // Goes through RunCommand so that CommandRun is sent as for the menu item. The event was
    // ignored first because the user may still cancel.
    RunCommand(kImgCmdExit);
}

bool CImageEditorDlg::eventFilter(QObject* watched, QEvent* event) {
    if (const QKeyEvent* key = FirstDeliveryKeyPress(*this, watched, event)) {
        // 0 means that the key has no command, so no command reached by key can have the id 0.
        if (const int command = ImageEditorCommandForKey(key->key(), key->modifiers())) {
            RunCommand(command);
        }
    }
    // The key still goes on to the control with the focus.
    return CRoundDialog::eventFilter(watched, event);
}

}  // namespace pagemoor
