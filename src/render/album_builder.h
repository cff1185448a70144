#pragma once

// Building an album from a folder of photos: what New does once the wizard has answered.

#include "document/album_session.h"
#include "document/geometry.h"
#include "document/page_objects.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pagemoor {

class PictureCache;

// Photos per page and their cells: 0 one photo, 1 two side by side, 2 two one above the other,
// 3 two by two; any other layout one photo, as 0.
int PhotosPerPage(int layout);

// Natural order of file names: runs of digits compare by their value (IMG_2 before IMG_10),
// other characters one by one without regard to ASCII case; names equal that way (IMG_02 and
// IMG_2, a.jpg and A.jpg) fall back to plain byte order, so the order is total.
bool NaturalFileNameLess(std::string_view a, std::string_view b);

// The paths (the folder, "/", the file name) of the regular files of the folder whose extension
// names a picture type, sorted by file name in natural order. Folders are skipped, and so are
// devices, pipes and sockets, which could block a reader forever. Empty for a missing or
// unreadable folder. Whether the pictures load is not checked here.
std::vector<std::string> FolderPictures(const std::string& folder);

// Places a w x h photo at position `position` of a page with the layout: centred in its cell
// above the strip kept for its caption, shrunk to fit when larger than the cell, enlarged to fit
// only with `stretch`, keeping its proportions either way. Sets Origin, Size and the two
// factors. With `caption`, `captionBox` receives the caption's rectangle for `captionText`,
// measured in the default text font on the screen. False, changing nothing, when the position is
// not on the page or the photo has no pixels. A layout other than 1 to 3 is one photo a page.
bool PlacePhoto(CImageObject& picture, int w, int h, bool stretch, bool caption,
                const std::string& captionText, int layout, int position, const CPaperInfo& paper,
                CRect& captionBox);

// The new-album wizard's answers.
struct NewAlbumChoices {
    std::string folder;
    int layout = 0;
    bool caption = true;
    bool stretch = true;
    CPaperInfo paper;
};

// Called after each picture file with the number of files looked at so far and the number to
// look at.
using BuildProgress = std::function<void(int done, int total)>;

// Builds the album from the folder into the session, whose album has no pages yet and takes the
// chosen paper: photo pages, then the title page before them and catalog pages of the photo pages
// after it, the album modified. Each photo is one picture object (and, with captions, a text box
// of its file name under it); pictures that do not load are skipped. Without a single photo (an
// empty, missing or unreadable folder) the album is one empty page, selected, and not modified.
// Returns the number of photos placed.
// With a cache, the photos are probed through it, so drawing the new pages finds them decoded.
int BuildAlbumFromFolder(AlbumSession& session, const NewAlbumChoices& choices,
                         const BuildProgress& progress = {}, PictureCache* cache = nullptr);

// Inserts a new first page with the album title "My Photo Album" in bold embossed 28-point Times
// New Roman, centred across, its top a third of the free height down; marks the album modified.
// An album without pages gets it as its only page.
void AddTitlePage(AlbumSession& session);

}  // namespace pagemoor
