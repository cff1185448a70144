#pragma once

// Page thumbnails and catalog pages.

#include "document/album.h"
#include "document/page_objects.h"

namespace pagemoor {

// The thumbnail's size in page units: Ratio percent of the paper on both axes; with `rotated`,
// the bounding box of the thumbnail turned by its Rotate.
CSize ThumbObjectSize(const CThumbObject& thumbnail, const CPaperInfo& paper, bool rotated);

// A paper length in hundredths of a millimetre (a margin, or the distance from one edge to the
// far margin) in page units. The screen's horizontal pixels per millimetre serve for both axes,
// as they do for the page itself (PagePixelSizeOnScreen): a page unit is one square pixel.
int PageUnitsOnScreen(int hundredths);

// The grid of a catalog page, in page units, for the album's paper on the current screen. Cells
// are a fifth of the page each way, the size of a thumbnail at Ratio 20. The outer cells touch
// the margins and the space left over is shared out between the cells; a grid that would fill
// the usable width or height exactly drops a column or row, so the cells never touch each other.
struct CatalogGrid {
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;    // 0 when no cell fits across
    int rows = 0;       // 0 when no cell fits down
    int columnGap = 0;  // 0 with a single column
    int rowGap = 0;     // 0 with a single row
    int left = 0;       // the left and top margins, where the first cell starts
    int top = 0;
    // Wide, since a paper with huge negative margins gives absurd but countable grids.
    long long PerPage() const { return static_cast<long long>(columns) * rows; }
    friend bool operator==(const CatalogGrid&, const CatalogGrid&) = default;
};
CatalogGrid CatalogGridFor(const CPaperInfo& paper);

// Catalogues the pages from `first` (0-based) to the last on new catalog pages inserted before
// `first`, twelve thumbnails to an A4 page, in rows from the top left. Does nothing when there is
// no page from `first` on, when `first` is negative, or when no cell fits. Returns the number n
// of catalog pages inserted: they are the pages `first` to `first` + n - 1.
int InsertCatalogPages(CAlbum& album, int first);

}  // namespace pagemoor
