#pragma once

// Small building blocks of the editor's dialogs: a text in colours of its own, a colour swatch,
// a button that lets the user pick a picture file or a folder, and the folder and font choosers.
// Every question goes through a Prompter, so that tests answer it.

#include "document/page_objects.h"
#include "platform/prompter.h"
#include "uikit/skin_button.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <optional>

namespace pagemoor {

// A static text in its own font and colours: the platform's default font, the window-text
// colour and a face of the button colour, until changed.
class CColorLabel : public QLabel {
    Q_OBJECT

public:
    explicit CColorLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Changes the text colour and repaints at once.
    void SetTextColour(const QColor& colour);
    // Changes the background; it shows at the next paint.
    void SetBackColour(const QColor& colour);
    QColor TextColour() const { return textColour_; }
    QColor BackColour() const { return backColour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor textColour_;
    QColor backColour_;
};

// A button that shows a colour: its area less 2 pixels on every side filled with it.
class CColorSwatch : public QPushButton {
    Q_OBJECT

public:
    explicit CColorSwatch(QWidget* parent = nullptr);

    // Stores the colour (invalid: none) without repainting; the caller repaints.
    void SetSwatchColour(const QColor& colour) { colour_ = colour; }
    QColor SwatchColour() const { return colour_; }
    // Asks for a colour, starting from black; a confirmed colour is stored and shown. Returns
    // the stored colour, unchanged when the user cancelled.
    QColor PickSwatchColour(Prompter& prompter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// Asks for a folder with the title. Nothing when the user cancelled; an empty path when the
// chosen location has none in the file system.
std::optional<QString> ChooseFolder(Prompter& prompter, const QString& title);

// A skinned button whose owner lets the user pick a picture file or a folder with it.
class CBrowseButton : public CSkinButton {
    Q_OBJECT

public:
    enum Mode { Folder = 0, Image = 1 };

    explicit CBrowseButton(QWidget* parent = nullptr);

    void SetMode(Mode mode) { mode_ = mode; }
    Mode GetMode() const { return mode_; }
    QString Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }

    // Asks for an existing picture file (Image) or a folder (Folder) and returns the path: the
    // one chosen, or the previous one when the user cancelled.
    QString Browse(Prompter& prompter);

private:
    Mode mode_ = Image;
    QString path_;
};

// Lets the user change a text's font in the font dialog. The dialog opens at the whole points
// of the record's size; a confirmed choice with a face name replaces face, size (in tenths),
// bold (only at weight 700 exactly), italic, underline, strikeout and colour. True when the
// record was replaced.
bool EditFontInfo(Prompter& prompter, CFontInfo& font);

}  // namespace pagemoor
