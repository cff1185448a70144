#pragma once

// Where the viewer's pages come from: the picture files in image/ beside the program, each
// decoded into a page at its natural size over white, and a helper that decodes the next page,
// and reduces it to the size it will be shown at, in the background while the current one is
// shown.

#include "viewer/shown_page.h"
#include "viewer/viewer_model.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace pagemoor::viewer {

// The picture files in the folder (by extension, as the editor's picture file types; case does
// not matter), as full paths sorted by file name so the exported pages come in album order.
// Folders, even ones named like pictures, pipes, sockets and devices, and every other file are
// left out. A missing folder gives no pages.
QStringList BuildPageSet(const QString& imageFolder);

// The page as the viewer shows it: the picture at its natural size, upright by its EXIF
// orientation, composed over white, in QImage::Format_RGB32. Qt reads it; a "pcx", "png", "tga",
// "tif" or "tiff" file that Qt cannot read is decoded by our imaging kit in memory. A null image
// when it cannot be decoded or is larger than the imaging kit's decode limits allow. Safe to call
// on any thread.
QImage LoadPage(const QString& path);

// Decodes pages ahead on a thread of its own, one at a time, with LoadPage, so that the page is
// the same as a direct LoadPage, and makes there the reduced copy that the page will be painted
// from at the zoom it is going to be shown at.
class PagePreparer {
public:
    PagePreparer();
    ~PagePreparer();
    PagePreparer(const PagePreparer&) = delete;
    PagePreparer& operator=(const PagePreparer&) = delete;

    // Starts decoding the file, for the zoom that `rule` gives it, unless it is prepared or
    // being prepared already for that rule; the page prepared before is dropped, so at most one
    // waits. A page decoded already and asked for under another rule is only reduced again.
    void Prepare(const QString& path, const ZoomRule& rule = {});
    // The page of the file: the prepared one (waiting for it when its decoding is under way),
    // or a direct LoadPage when it was not asked for, whose reduced copy is made when it is
    // first painted.
    ShownPage Take(const QString& path);
    // Whether the file's page is decoded, reduced as asked and waiting.
    bool IsReady(const QString& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pagemoor::viewer
