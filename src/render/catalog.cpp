#include "base/units.h"
#include "platform/screen_metrics.h"
#include "render/page_renderer.h"
#include "render/thumbnail.h"

#include <memory>

namespace pagemoor {
namespace {

// Catalog thumbnails show their page at the size of one grid cell, upright.
constexpr int kCatalogRatio = 20;
constexpr double kCellShare = 0.2;

// How many cells of `cell` fit into `usable` with room between them: one fewer when they would
// fill it exactly. No cell, no grid.
long long CellsThatFit(long long usable, long long cell) {
    if (cell <= 0 || usable <= 0) {
        return 0;
    }
    long long count = usable / cell;
    if (count * cell == usable) {
        --count;
    }
    return count;
}

// The space left over shared out between the cells; a single cell has nothing to share.
long long GapBetween(long long usable, long long cell, long long count) {
    return count > 1 ? (usable - count * cell) / (count - 1) : 0;
}

}  // namespace

int PageUnitsOnScreen(int hundredths) {
    return HundredthsMmToPixels(hundredths, DeviceCaps::Screen().Horizontal());
}

CatalogGrid CatalogGridFor(const CPaperInfo& paper) {
    const CSize page = PagePixelSizeOnScreen(paper);
    const long long pw = page.cx;
    const long long ph = page.cy;
    const long long ml = PageUnitsOnScreen(paper.Margin.left);
    const long long mt = PageUnitsOnScreen(paper.Margin.top);
    const long long mr = PageUnitsOnScreen(paper.Margin.right);
    const long long mb = PageUnitsOnScreen(paper.Margin.bottom);

    CatalogGrid grid;
    grid.cellWidth = TruncateToInt(static_cast<double>(pw) * kCellShare);
    grid.cellHeight = TruncateToInt(static_cast<double>(ph) * kCellShare);
    const long long uw = pw - mr - ml;
    const long long uh = ph - mb - mt;
    grid.columns = SaturateToInt(CellsThatFit(uw, grid.cellWidth));
    grid.rows = SaturateToInt(CellsThatFit(uh, grid.cellHeight));
    grid.columnGap = SaturateToInt(GapBetween(uw, grid.cellWidth, grid.columns));
    grid.rowGap = SaturateToInt(GapBetween(uh, grid.cellHeight, grid.rows));
    grid.left = static_cast<int>(ml);
    grid.top = static_cast<int>(mt);
    return grid;
}

int InsertCatalogPages(CAlbum& album, int first) {
    const int count = album.PageCount();
    if (first < 0 || count - first < 1) {
        return 0;
    }
    const CatalogGrid grid = CatalogGridFor(album.paper);
    const long long per = grid.PerPage();
    if (per <= 0) {
        return 0;
    }
    const long long shown = count - first;
    const int catalogPages = static_cast<int>((shown + per - 1) / per);
    for (int k = 0; k < catalogPages; ++k) {
        album.InsertPageBefore(first + k);
    }

    // The catalogued pages now stand after the catalog pages; each thumbnail names its page by
    // the number it has from now on.
    const int last = album.PageCount() - 1;
    for (int i = first + catalogPages; i <= last; ++i) {
        const long long u = i - catalogPages - first;
        const long long position = u % per;
        const long long row = position / grid.columns;
        const long long column = position % grid.columns;
        CThumbObject thumbnail;
        thumbnail.ID = i + 1;
        thumbnail.Ratio = kCatalogRatio;
        thumbnail.Rotate = 0;
        thumbnail.Origin.x = SaturateToInt(
            grid.left + column * (static_cast<long long>(grid.cellWidth) + grid.columnGap));
        thumbnail.Origin.y =
            SaturateToInt(grid.top + row * (static_cast<long long>(grid.cellHeight) + grid.rowGap));
        album.PageAt(first + static_cast<int>(u / per))
            ->Add(std::make_unique<CPageObject>(thumbnail));
    }
    return catalogPages;
}

}  // namespace pagemoor
