#pragma once

// The properties of a page thumbnail: which page it shows, its rotation and its size. Opened on
// a thumbnail, it writes the three values into it on OK; opened without one, it only gathers
// them, and the caller reads them after OK to make the thumbnail. Nothing is written before OK,
// and Cancel writes nothing.

#include "document/page_objects.h"
#include "uikit/clamped_spin_box.h"
#include "uikit/round_dialog.h"

#include <QGroupBox>
#include <QLabel>

namespace pagemoor {

class CThumbPropDlg : public CRoundDialog {
    Q_OBJECT

public:
    // The dialog's size in dialog units.
    static constexpr int kWidth = 174;
    static constexpr int kHeight = 89;

    // The values shown when there is no thumbnail to start from.
    static constexpr int kDefaultPageId = 1;
    static constexpr int kDefaultRotate = 0;
    static constexpr int kDefaultRatio = 20;

    // `thumbnail` (not owned, may be null) is read now and written on OK; `pageCount` is the
    // number of pages of the album, the highest page the thumbnail may show.
    CThumbPropDlg(CThumbObject* thumbnail, int pageCount, QWidget* parent = nullptr);

    // The values after OK; before it, those the dialog opened with.
    int PageId() const { return pageId_; }
    int Rotate() const { return rotate_; }
    int Ratio() const { return ratio_; }

    CClampedSpinBox* PageIdEdit() const { return pageIdEdit_; }
    CClampedSpinBox* RotateEdit() const { return rotateEdit_; }
    CClampedSpinBox* RatioEdit() const { return ratioEdit_; }
    QGroupBox* Group() const { return group_; }

    void accept() override;

private:
    CThumbObject* thumbnail_;
    int pageId_ = kDefaultPageId;
    int rotate_ = kDefaultRotate;
    int ratio_ = kDefaultRatio;
    QGroupBox* group_;
    CClampedSpinBox* pageIdEdit_;
    CClampedSpinBox* rotateEdit_;
    CClampedSpinBox* ratioEdit_;
};

}  // namespace pagemoor
