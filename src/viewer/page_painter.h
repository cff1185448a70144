#pragma once

// Painting the page view: the page stretched from its natural size to the zoom, pixels repeated
// or dropped (never blended), and black around it. The page is drawn once and the black only
// outside it, so nothing flickers while the page is dragged.

#include "viewer/viewer_model.h"

#include <QImage>
#include <QPainter>

namespace pagemoor::viewer {

// Paints the whole view, (0, 0) to the model's view size, as the model's plan says; a null page
// paints the view black.
void PaintPageView(QPainter& painter, const QImage& page, const ViewerModel& model);

}  // namespace pagemoor::viewer
