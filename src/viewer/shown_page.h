#pragma once

// A page as the viewer holds it: the decoded page at its natural size and, while it is shown
// smaller than that, a copy reduced to the shown size by area averaging. Each pixel of the copy
// is the average of the page area it covers, so a one-pixel line stays visible as a grey line
// where dropping rows and columns would lose it. At 100 % and above the page is painted from
// itself, pixels repeated and never blended, so that enlarged pixels can be looked at.

#include <QImage>
#include <QSize>

namespace pagemoor::viewer {

class ShownPage {
public:
    ShownPage() = default;
    explicit ShownPage(QImage page);

    bool IsNull() const { return page_.isNull(); }
    const QImage& Page() const { return page_; }

    // The copy to paint from at `zoom` percent, with `zoomedSize` the page's size at that zoom:
    // below 100 %, the page reduced by area averaging to that size; the copy made for a size is
    // kept, so repaints and drags at one zoom reuse it. Null at 100 % and above, where the page
    // itself is painted, and when no copy can be made (no page, an empty size, no memory), in
    // which case the page is painted by the nearest pixel as at any other zoom.
    //
    // Not for two threads at once: the page is prepared on one thread and then handed on.
    const QImage& ReducedFor(int zoom, QSize zoomedSize) const;

    // How many reduced copies this page has made: a repaint at an unchanged zoom makes none.
    int Reductions() const { return reductions_; }

private:
    QImage page_;
    // The kept copy and the size it was asked for (kept on failure too, so that a copy that
    // cannot be made is not tried again at every paint).
    mutable QImage reduced_;
    mutable QSize reducedSize_;
    mutable int reductions_ = 0;
};

}  // namespace pagemoor::viewer
