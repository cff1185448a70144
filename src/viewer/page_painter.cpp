#include "viewer/page_painter.h"

#include <QRegion>

namespace pagemoor::viewer {

void PaintPageView(QPainter& painter, const ShownPage& page, const ViewerModel& model) {
    const QRect view(QPoint(0, 0), model.ViewSize());
    const PaintPlan plan = model.Plan();
    painter.save();
    if (!page.IsNull() && !plan.destination.isEmpty() && !plan.source.isEmpty()) {
        const QImage& reduced = page.ReducedFor(model.Zoom(), model.ZoomedSize());
        if (!reduced.isNull()) {
            painter.drawImage(plan.destination.topLeft(), reduced, plan.zoomedSource);
        } else {
            // Without smooth transformation Qt's raster engine stretches by the nearest pixel,
            // so rows and columns are repeated, never blended.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(plan.destination, page.Page(), plan.source);
        }
        // The black goes only around the page, which is therefore painted once per paint.
        painter.setClipRegion(QRegion(view).subtracted(QRegion(plan.destination)),
                              Qt::IntersectClip);
    }
    painter.fillRect(view, Qt::black);
    painter.restore();
}

}  // namespace pagemoor::viewer
