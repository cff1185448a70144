#include "editor/new_album_dlg.h"

#include "editor/editor_art.h"
#include "uikit/dialog_units.h"
#include "uikit/field_ground.h"
#include "uikit/tick_box.h"

#include <QImage>

#include <initializer_list>
#include <optional>
#include <utility>

namespace pagemoor::editor {
namespace {

// The rectangle grown about its centre to at least the size, so that a picture is never cut
// under a small font.
QRect AtLeast(QRect rect, const QSize& size) {
    const QPoint centre = rect.center();
    rect.setSize(rect.size().expandedTo(size));
    rect.moveCenter(centre);
    return rect;
}

}  // namespace

CNewAlbumDlg::CNewAlbumDlg(Prompter& prompter, QWidget* parent, PageSetupAsker askPageSetup)
    : CRoundDialog(parent)
    , prompter_(prompter)
    , askPageSetup_(std::move(askPageSetup))
    , group_(new QGroupBox(tr("Create a new album"), this))
    , fromFolder_(MakeTickBox(tr("From a folder"), this))
    , blankBox_(MakeTickBox(tr("Blank album"), this))
    , folderEdit_(new QLineEdit(this))
    , browse_(new CBrowseButton(this))
    , captionBox_(MakeTickBox(tr("Add caption(default: file name)"), this))
    , stretchBox_(MakeTickBox(tr("Stretch small photo"), this))
    , paper_(new CSkinButton(this)) {
    setWindowTitle(tr("Create a new album"));
    browse_->setText(QStringLiteral("..."));
    browse_->SetMode(CBrowseButton::Folder);
    paper_->setText(tr("Paper"));
    // The two push buttons stand out from the tick boxes by their raised edge.
    for (CSkinButton* button : {static_cast<CSkinButton*>(browse_), paper_}) {
        button->UseFlatStyle(false);
        button->setAutoDefault(false);
    }
    // On the black dialog the field shows by a ground of its own.
    UseFieldGround(folderEdit_);
    for (int layout = 0; layout < 4; ++layout) {
        auto* button = new CSkinButton(this);
        button->setAutoDefault(false);
        layouts_[static_cast<std::size_t>(layout)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, layout] { ChooseLayout(layout); });
    }

    const DialogUnits units(font());
    resize(units.X(kWidth), units.Y(kHeight));
    group_->setGeometry(units.Rect(12, 4, 195, 106));
    group_->lower();
    fromFolder_->setGeometry(units.Rect(20, 15, 80, 10));
    blankBox_->setGeometry(units.Rect(108, 15, 80, 10));
    folderEdit_->setGeometry(units.Rect(20, 28, 158, 12));
    browse_->setGeometry(units.Rect(182, 28, 16, 12));
    captionBox_->setGeometry(units.Rect(20, 43, 178, 10));
    stretchBox_->setGeometry(units.Rect(20, 55, 178, 10));
    for (int layout = 0; layout < 4; ++layout) {
        const QRect rect = units.Rect(24 + layout * 44, 68, 38, 38);
        CSkinButton* button = layouts_[static_cast<std::size_t>(layout)];
        const QImage picture = LoadEditorBitmap(kLayoutBitmaps[layout].normal);
        // The picture stands centred, inside the one-pixel edge drawn while hovered.
        const QSize picturePixels = (picture.deviceIndependentSize() + QSizeF(2, 2)).toSize();
        button->setGeometry(AtLeast(rect, picturePixels));
    }
    paper_->setGeometry(units.Rect(20, 114, 50, 12));
    OkButton()->setGeometry(units.Rect(96, 114, 50, 12));
    CancelButton()->setGeometry(units.Rect(150, 114, 50, 12));

    connect(fromFolder_, &QAbstractButton::clicked, this, [this] { SetBlank(false); });
    connect(blankBox_, &QAbstractButton::clicked, this, [this] { SetBlank(true); });
    connect(folderEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { choices_.folder = text.toStdString(); });
    connect(browse_, &QAbstractButton::clicked, this, &CNewAlbumDlg::Browse);
    connect(captionBox_, &QAbstractButton::clicked, this,
            [this] { choices_.caption = captionBox_->IsChecked(); });
    connect(stretchBox_, &QAbstractButton::clicked, this,
            [this] { choices_.stretch = stretchBox_->IsChecked(); });
    connect(paper_, &QAbstractButton::clicked, this, &CNewAlbumDlg::SetUpPaper);

    captionBox_->SetChecked(choices_.caption ? 1 : 0);
    stretchBox_->SetChecked(choices_.stretch ? 1 : 0);
    SetBlank(blank_);
    ChooseLayout(choices_.layout);
}

CSkinButton* CNewAlbumDlg::LayoutButton(int layout) const {
    if (layout < 0 || layout >= static_cast<int>(layouts_.size())) {
        return nullptr;
    }
    return layouts_[static_cast<std::size_t>(layout)];
}

void CNewAlbumDlg::accept() {
    if (!blank_ && choices_.folder.empty()) {
        prompter_.Message(tr("Please select a folder."), MessageCaption(), MessageButtons::Ok,
                          MessageIcon::Warning);
        return;
    }
    CRoundDialog::accept();
}

void CNewAlbumDlg::SetBlank(bool blank) {
    blank_ = blank;
    for (QWidget* control :
         std::initializer_list<QWidget*>{folderEdit_, browse_, captionBox_, stretchBox_}) {
        control->setEnabled(!blank);
    }
    for (CSkinButton* button : layouts_) {
        button->setEnabled(!blank);
    }
    // A click toggles the box it hits; the ticks are set again so that exactly one mode is
    // ticked, also after a click on the mode already chosen.
    fromFolder_->SetChecked(blank ? 0 : 1);
    blankBox_->SetChecked(blank ? 1 : 0);
}

void CNewAlbumDlg::ChooseLayout(int layout) {
    choices_.layout = layout;
    for (int i = 0; i < static_cast<int>(layouts_.size()); ++i) {
        const int id = i == layout ? kLayoutBitmaps[i].chosen : kLayoutBitmaps[i].normal;
        layouts_[static_cast<std::size_t>(i)]->SetBitmapPair(LoadEditorBitmap(id),
                                                             LayoutTransparent());
    }
}

void CNewAlbumDlg::Browse() {
    // The button starts from the folder shown, so that a cancelled choice keeps what the user
    // typed rather than the button's earlier choice.
    browse_->SetPath(QString::fromStdString(choices_.folder));
    const QString folder = browse_->Browse(prompter_);
    choices_.folder = folder.toStdString();
    folderEdit_->setText(folder);
}

void CNewAlbumDlg::SetUpPaper() {
    if (const std::optional<CPaperInfo> paper = askPageSetup_(this, choices_.paper)) {
        choices_.paper = *paper;
    }
}

}  // namespace pagemoor::editor
