#pragma once

// Building an album from a folder of photos: what New does once the wizard has answered.

#include "document/album_session.h"
#include "document/geometry.h"
#include "document/page_objects.h"

#include <functional>
#include <string>
#include <vector>

namespace pagemoor {

// Photos per page and their cells: 0 one photo, 1 two side by side, 2 two one above the other,
// 3 two by two.
int PhotosPerPage(int layout);

// The files of the folder whose extension names a picture type, sorted by file name in natural
// order (IMG_2 before IMG_10); folders are skipped. Empty for a missing folder.
std::vector<std::string> FolderPictures(const std::string& folder);

// Places a w x h photo at position `position` of a page with the layout: centred in its cell
// above the strip kept for its caption, shrunk to fit when larger than the cell, enlarged to fit
// only with `stretch`. With `caption`, `captionBox` receives the caption's rectangle for
// `captionText`. False, changing nothing, when the position is not on the page.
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

// Called after each photo with the number of files looked at so far and the number to look at.
using BuildProgress = std::function<void(int done, int total)>;

// Builds the album from the folder into the session, whose album has no pages yet and takes the
// chosen paper: photo pages, then the title page before them and catalog pages of the photo pages
// after it, the album modified. Without a single photo the album is one empty page and not
// modified. Returns the number of photos placed.
int BuildAlbumFromFolder(AlbumSession& session, const NewAlbumChoices& choices,
                         const BuildProgress& progress = {});

// Inserts a new first page with the album title "My Photo Album" centred across, a third of the
// way down; marks the album modified.
void AddTitlePage(AlbumSession& session);

}  // namespace pagemoor
