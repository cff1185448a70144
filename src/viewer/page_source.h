#pragma once

// Where the viewer's pages come from: the picture files in image/ beside the program, each
// decoded into a page at its natural size over white, and a helper that decodes the next page
// in the background while the current one is shown.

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

// Decodes pages ahead on a thread of its own, one at a time, with LoadPage, so that the result
// is the same as a direct LoadPage.
class PagePreparer {
public:
    PagePreparer();
    ~PagePreparer();
    PagePreparer(const PagePreparer&) = delete;
    PagePreparer& operator=(const PagePreparer&) = delete;

    // Starts decoding the file unless it is prepared or being prepared already; the page
    // prepared before is dropped, so at most one waits.
    void Prepare(const QString& path);
    // The page of the file: the prepared one (waiting for it when its decoding is under way),
    // or a direct LoadPage when it was not asked for.
    QImage Take(const QString& path);
    // Whether the file's page is decoded and waiting.
    bool IsReady(const QString& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pagemoor::viewer
