#pragma once

// The background picture of the whole album and of one page: an edit for the picture's path and
// a "..." button that picks a picture file into it. The path is kept as typed, without a check
// that the file exists (a page simply shows no background for a path that is no picture).
// Nothing is changed here: after OK the caller reads Background() and stores it, for the album
// into every page.

#include "dialogs/browse_field.h"
#include "platform/prompter.h"
#include "uikit/round_dialog.h"
#include "uikit/small_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace pagemoor {

// What both dialogs share: the path edit with its label and browse button, OK and Cancel.
class CBackgroundPropDlg : public CRoundDialog {
    Q_OBJECT

public:
    // Questions (the file dialog) go to `prompter` (not owned) instead of Qt's dialogs.
    void SetPrompter(Prompter* prompter) { asker_.Set(prompter); }

    // The path after OK, as typed; before it, the one the dialog opened with.
    std::string Background() const { return background_; }

    QLineEdit* PathEdit() const { return pathEdit_; }
    CBrowseButton* BrowseButton() const { return browse_; }
    QGroupBox* Group() const { return group_; }

    void accept() override;

protected:
    // `top` is where the group with the label, the edit and the button starts, in dialog units.
    CBackgroundPropDlg(const std::string& background, int width, int height, int top,
                       QWidget* parent);

private:
    std::string background_;
    // The text the edit opened with, so that an unchanged path keeps its bytes even where they
    // are not valid UTF-8.
    QString shown_;
    DialogAsker asker_{this};
    QGroupBox* group_;
    QLineEdit* pathEdit_;
    CBrowseButton* browse_;
};

// The album's background, meant for all pages: after OK the caller sets it on every page.
class CAlbumPropDlg : public CBackgroundPropDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 72;

    // `background` is the album's current one.
    explicit CAlbumPropDlg(const std::string& background, QWidget* parent = nullptr);

    QLabel* Warning() const { return warning_; }

private:
    QLabel* warning_;
};

// One page's background.
class CPagePropDlg : public CBackgroundPropDlg {
    Q_OBJECT

public:
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 56;

    // `background` is the page's current one.
    explicit CPagePropDlg(const std::string& background, QWidget* parent = nullptr);
};

}  // namespace pagemoor
