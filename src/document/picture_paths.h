#pragma once

// Where the picture a path of the album names is on the disk. Albums hold the paths as they were
// written, absolute or relative; a folder of album and photos handed on (to a stick, to another
// user) keeps its photos beside the album but not at their old absolute paths.

#include <string>
#include <vector>

namespace pagemoor {

class CAlbum;

// The file to read for a picture path of an album whose file is in `albumFolder`:
// - a relative path counts from the album's folder (the current folder when it is empty);
// - an absolute path that exists is itself;
// - an absolute path that does not exist is looked for under the album's folder by its last
//   components, the longest tail first (photos/IMG_1.jpg, then IMG_1.jpg), so that an album moved
//   together with its photos finds them; the path itself when none is there.
// An empty path stays empty. Only existence is looked at: whether the file is a picture is for
// the reader to say.
std::string ResolvePicturePath(const std::string& albumFolder, const std::string& path);

// The pictures the album names (its pictures, the pages' backgrounds and the album's) whose file
// is nowhere to be found, as the album names them: each once, in the order of the pages.
std::vector<std::string> MissingPictureFiles(const CAlbum& album);

}  // namespace pagemoor
