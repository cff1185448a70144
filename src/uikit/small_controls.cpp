/*
 * Small dialog controls that paint their own colours or hold a value the user picks: a coloured
 * label, a colour swatch, a browse button, and helpers for choosing a folder and editing a font.
 * Each question to the user goes through the Prompter handed in by the caller. A cancelled
 * question leaves the earlier colour, path or font as it was.
 */
#include "uikit/small_controls.h"

#include "base/geometry.h"
#include "imaging/file_types.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QUrl>

namespace pagemoor {

CColorLabel::CColorLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , textColour_(QApplication::palette().color(QPalette::WindowText))
    , backColour_(QApplication::palette().color(QPalette::Button)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

void CColorLabel::SetTextColour(const QColor& colour) {
    textColour_ = colour;
    repaint();
}

// Takes effect at the next paint; calling SetTextColour afterwards shows both colours at once.
void CColorLabel::SetBackColour(const QColor& colour) {
    backColour_ = colour;
}

void CColorLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColour_);
    painter.setPen(textColour_);
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap, text());
}

CColorSwatch::CColorSwatch(QWidget* parent)
    : QPushButton(parent) {}

QColor CColorSwatch::PickSwatchColour(Prompter& prompter) {
    if (const auto chosen = prompter.ChooseColour(Qt::black)) {
        colour_ = *chosen;
        update();
    }
    return colour_;
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    // The base class does not paint either, so without a valid colour the button leaves its area
    // untouched.
    if (!colour_.isValid()) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect().adjusted(2, 2, -2, -2), colour_);
}

// No value means the user cancelled; an empty string means a place was chosen that has no path.
// Browse stores the empty string but ignores a cancel.
std::optional<QString> ChooseFolder(Prompter& prompter, const QString& title) {
    const auto chosen = prompter.ChooseFolder(title, QString());
    if (!chosen) {
        return std::nullopt;
    }
    // A place with a scheme of its own (not a drive letter) has no file-system path.
    const QUrl url(*chosen);
    if (url.isLocalFile()) {
        return url.toLocalFile();
    }
    if (url.scheme().size() > 1) {
        return QString();
    }
    return *chosen;
}

CBrowseButton::CBrowseButton(QWidget* parent)
    : CSkinButton(parent) {}

QString CBrowseButton::Browse(Prompter& prompter) {
    if (mode_ == Image) {
        FileQuestion question;
        question.filter = FileFilter::Parse(QString::fromUtf8(kPictureOpenFilter));
        question.defaultExtension.clear();
        question.initialPath.clear();
        question.confirmOverwrite = false;
        if (const auto chosen = prompter.OpenFile(question)) {
            path_ = *chosen;
        }
    } else if (const auto chosen = ChooseFolder(prompter, tr("Please select a folder"))) {
        path_ = *chosen;
    }
    return path_;
}

bool EditFontInfo(Prompter& prompter, CFontInfo& font) {
    FontChoice shown;
    shown.face = QString::fromStdString(font.Name);
    // Integer division drops the tenths: 125 is shown as 120.
    shown.size = font.Size / 10 * 10;  // the dialog opens at whole points
    shown.weight = font.Bold ? 700 : 400;
    shown.italic = font.Italic;
    shown.underline = font.Underline;
    shown.strikeout = font.StrikeThru;
    shown.colour = QColor(RedOf(font.FrColor), GreenOf(font.FrColor), BlueOf(font.FrColor));
    const auto chosen = prompter.ChooseFont(shown);
    // All writes to `font` come after this test, so a cancel or an empty face name changes
    // nothing.
    if (!chosen || chosen->face.isEmpty()) {
        return false;
    }
    font.Name = chosen->face.toStdString();
    font.Size = chosen->size;
    font.Bold = chosen->weight == 700;
    font.Italic = chosen->italic;
    font.Underline = chosen->underline;
    font.StrikeThru = chosen->strikeout;
    font.FrColor = Rgb(chosen->colour.red(), chosen->colour.green(), chosen->colour.blue());
    return true;
}

}  // namespace pagemoor
