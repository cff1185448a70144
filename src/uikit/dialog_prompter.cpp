/*
 * Asks each question in a blocking Qt dialog and turns the result into the plain types the callers
 * use. For a message, the buttons and icon are mapped to Qt's, and the pressed button is mapped
 * back to an Answer. Opening and saving share Prepare and Run, and differ in their modes, the
 * overwrite prompt and the extension step. The file, folder, colour and font questions give an
 * empty optional when the dialog is not accepted. DialogAsker picks the prompter that a window's
 * questions reach.
 */
#include "uikit/dialog_prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QUrl>

#include <cmath>

namespace pagemoor {
namespace {

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumerators; the box then still has a button to close
    // it.
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

Answer AnswerOf(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    default:
        // A result that is none of the five buttons above counts as a dismissal, whose answer
        // depends on the buttons offered.
        return DismissAnswer(buttons);
    }
}

// A file dialog set up from the question. Qt's own dialog, so that it looks and behaves the
// same everywhere (and can be driven in tests).
void Prepare(QFileDialog& dialog, const FileQuestion& question) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!question.title.isEmpty()) {
        dialog.setWindowTitle(question.title);
    }
    if (!question.filter.isEmpty()) {
        dialog.setNameFilters(question.filter.ToQtFilters());
    }
    dialog.setDefaultSuffix(question.defaultExtension);
    const QFileInfo initial(question.initialPath);
    // A folder opens with no file selected. Another path, even one that does not exist, is split:
    // /a/b.txt opens /a with b.txt as the file name. An empty path leaves the dialog's own
    // starting folder.
    if (!question.initialPath.isEmpty() && initial.isDir()) {
        dialog.setDirectory(initial.absoluteFilePath());
    } else if (!question.initialPath.isEmpty()) {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
}

std::optional<QString> Run(QFileDialog& dialog) {
    // exec() blocks until the dialog closes, so the callers set the accept and file modes first.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

DialogPrompter::DialogPrompter(QWidget* owner)
    : owner_(owner) {}

Answer DialogPrompter::Message(const QString& text, const QString& caption, MessageButtons buttons,
                               MessageIcon icon) {
    // Escape answers what closing the box means: Cancel, else No, else Ok (QMessageBox picks
    // that button by its role).
    QMessageBox box(IconOf(icon), caption, text, ButtonsOf(buttons), owner_);
    return AnswerOf(box.exec(), buttons);
}

std::optional<QString> DialogPrompter::OpenFile(const FileQuestion& question) {
    QFileDialog dialog(owner_);
    Prepare(dialog, question);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::optional<QString> DialogPrompter::SaveFile(const FileQuestion& question) {
    QFileDialog dialog(owner_);
    Prepare(dialog, question);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative one, so the question's flag is inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmOverwrite);
    const auto path = Run(dialog);
    if (!path) {
        return std::nullopt;
    }
    return WithDefaultExtension(*path, question.defaultExtension);
}

std::optional<QString> DialogPrompter::ChooseFolder(const QString& title,
                                                    const QString& initialFolder) {
    QFileDialog dialog(owner_, title, initialFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) {
        return std::nullopt;
    }
    // Read as a URL because the folder need not be local: a local one becomes a plain path,
    // another keeps its URL text.
    const QUrl chosen = dialog.selectedUrls().constFirst();
    return chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
}

std::optional<QColor> DialogPrompter::ChooseColour(const QColor& initial) {
    QColorDialog dialog(initial, owner_);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedColor();
}

std::optional<FontChoice> DialogPrompter::ChooseFont(const FontChoice& initial) {
    QFont font(initial.face);
    // The size is held in tenths of a point: 105 becomes 10.5 here, and 10.5 becomes 105 again on
    // the way out.
    font.setPointSizeF(initial.size / 10.0);
    font.setWeight(static_cast<QFont::Weight>(initial.weight));
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeout);
    QFontDialog dialog(font, owner_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QFont chosen = dialog.selectedFont();
    // Starting from the initial choice carries over whatever is not set from the font below.
    FontChoice result = initial;
    result.face = chosen.family();
    // Rounded, because cutting off a product just under a whole number would lose a tenth of a
    // point.
    result.size = static_cast<int>(std::lround(chosen.pointSizeF() * 10.0));
    result.weight = chosen.weight();
    result.italic = chosen.italic();
    result.underline = chosen.underline();
    result.strikeout = chosen.strikeOut();
    return result;
}

// An installed prompter wins even after own_ exists. Otherwise own_ is made on the first call and
// reused by later ones. Its owner is whatever owner_ holds at that first call, which is null if
// the window is already gone.
Prompter& DialogAsker::Get() {
    if (prompter_ != nullptr) {
        return *prompter_;
    }
    if (!own_) {
        own_ = std::make_unique<DialogPrompter>(owner_);
    }
    return *own_;
}

}  // namespace pagemoor
