#pragma once

// Page thumbnails and catalog pages.

#include "document/album_session.h"
#include "document/page_objects.h"

namespace pagemoor {

// The thumbnail's size in page units: Ratio percent of the paper on both axes; with `rotated`,
// the bounding box of the thumbnail turned by its Rotate.
CSize ThumbObjectSize(const CThumbObject& thumbnail, const CPaperInfo& paper, bool rotated);

// The grid of a catalog page, in page units, for the album's paper on the current screen.
struct CatalogGrid {
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;  // 0 when no cell fits across
    int rows = 0;     // 0 when no cell fits down
    int columnGap = 0;
    int rowGap = 0;
    int left = 0;  // the left and top margins, where the first cell starts
    int top = 0;
    int PerPage() const { return columns * rows; }
};
CatalogGrid CatalogGridFor(const CPaperInfo& paper);

// Catalogues the pages from `first` (0-based) to the last on new catalog pages inserted before
// `first`, twelve thumbnails to an A4 page; marks the album modified. Does nothing when there is
// no page from `first` on or when no cell fits.
void InsertCatalogPages(AlbumSession& session, int first);

}  // namespace pagemoor
