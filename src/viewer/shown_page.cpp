#include "viewer/shown_page.h"

#include "imaging/ximage.h"
#include "kit_qt/kit_qimage.h"

namespace pagemoor::viewer {

namespace {

// The imaging kit's smooth resampling reduces by averaging the area each target pixel covers,
// weighting the pixels cut by its edges by the part covered; on a 24-megapixel page it takes
// each row once and splits the rows between the cores.
QImage ReduceByArea(const QImage& page, QSize size) {
    const CxImage picture = FromQImage(page);
    CxImage reduced;
    if (!picture.IsValid() || !picture.ResampleTo(size.width(), size.height(), 0, reduced)) {
        return {};
    }
    return ToQImage(reduced);
}

}  // namespace

ShownPage::ShownPage(QImage page)
    : page_(std::move(page)) {}

const QImage& ShownPage::ReducedFor(int zoom, QSize zoomedSize) const {
    static const QImage kNone;
    // Below 100 % the zoomed size is smaller than the page on both axes (zoom x length / 100,
    // truncated, is below the length), so the copy only ever reduces.
    if (zoom >= 100 || page_.isNull() || zoomedSize.isEmpty() ||
        zoomedSize.width() >= page_.width() || zoomedSize.height() >= page_.height()) {
        return kNone;
    }
    if (zoomedSize != reducedSize_) {
        reduced_ = ReduceByArea(page_, zoomedSize);
        reducedSize_ = zoomedSize;
        ++reductions_;
    }
    return reduced_;
}

}  // namespace pagemoor::viewer
