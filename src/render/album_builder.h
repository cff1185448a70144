#pragma once

// Building an album from a folder of photos: what New does once the wizard has answered.

#include "base/geometry.h"
#include "base/status.h"
#include "document/album.h"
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

// A file of a photo folder that does not become a photo of the album, and why.
struct SkippedPhoto {
    std::string path;
    std::string reason;  // a sentence for the user that names the file
};

// What a folder of photos holds.
struct PhotoFolder {
    // The paths (the folder, "/", the file name) of the regular files whose extension names a
    // picture type, sorted by file name in natural order. Whether they load is not checked here.
    std::vector<std::string> pictures;
    // Entries named like pictures that are neither such files nor folders: pipes, devices and
    // sockets, which could block a reader forever, and links that lead nowhere.
    std::vector<SkippedPhoto> skipped;
    // Whether the folder could be read; a failure says why (it is missing, not a folder, not
    // readable), and `pictures` then holds what was found before the failure.
    Status read;
};

// Reads the folder's entries. Folders and files whose extension names no picture type are no
// photos, and neither are hidden files (names starting with "."): they are left out silently.
PhotoFolder ScanPhotoFolder(const std::string& folder);

// Places a w x h photo at position `position` of a page with the layout: centred in its cell
// above the strip kept for its caption, shrunk to fit when larger than the cell, enlarged to fit
// only with `stretch`, keeping its proportions either way. Sets Origin, Size and the two
// factors; a scaled photo is centred at the size its whole-percent factors draw it. With `caption`,
// `captionBox` receives the caption's rectangle for `captionText`, measured in the default text
// font on the screen. False, changing nothing, when the position is not on the page or the photo
// has no pixels. A layout other than 1 to 3 is one photo a page.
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
// look at; true goes on, false stops the building (the user cancelled).
using BuildProgress = std::function<bool(int done, int total)>;

// What building an album from a folder came to.
struct FolderBuild {
    int photos = 0;  // the photos placed
    // The picture files left out, each with its reason: those that do not load, and the entries
    // ScanPhotoFolder skips.
    std::vector<SkippedPhoto> skipped;
    // Whether the folder could be read; a failure says why.
    Status read;
    // The progress call asked to stop: the album holds the photo pages placed so far, without
    // title or catalog, and is meant to be dropped.
    bool cancelled = false;
};

// Builds the album from the folder into `album`, which has no pages yet and takes the chosen
// paper: photo pages, then the title page before them and catalog pages of the photo pages after
// it. Each photo is one picture object (and, with captions, a text box of its file name under
// it); pictures that do not load are skipped and named in the result. Without a single photo (an
// empty, missing or unreadable folder) the album is one empty page. An album with photos is a
// change to keep; one without is as good as a blank album.
// With a cache, the photos are probed through it, so drawing the new pages finds them decoded.
FolderBuild BuildAlbumFromFolder(CAlbum& album, const NewAlbumChoices& choices,
                                 const BuildProgress& progress = {}, PictureCache* cache = nullptr);

// Inserts a new first page with the album title "My Photo Album" in bold embossed 28-point Times
// New Roman, centred across, its top a third of the free height down. An album without pages gets
// it as its only page. Returns the index of the page added: 0.
int AddTitlePage(CAlbum& album);

}  // namespace pagemoor
