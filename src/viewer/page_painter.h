#pragma once

// Painting the page view: the page at the zoom and black around it. Below 100 % the page is
// painted from its copy reduced by area averaging, kept while the zoom stays; at 100 % and above
// it is stretched by repeating pixels, never blending them. The page is drawn once and the black
// only outside it, so nothing flickers while the page is dragged.

#include "viewer/shown_page.h"
#include "viewer/viewer_model.h"

#include <QPainter>

namespace pagemoor::viewer {

// Paints the whole view, (0, 0) to the model's view size, as the model's plan says; a null page
// paints the view black. The model's image size is the page's.
void PaintPageView(QPainter& painter, const ShownPage& page, const ViewerModel& model);

}  // namespace pagemoor::viewer
