#pragma once

// The editor's three export commands: each asks for its choices in its dialog, exports with a
// progress dialog that the user can cancel between two pages, names in one message everything
// that could not be written or drawn, and offers to open what it wrote.

#include "document/album.h"
#include "platform/prompter.h"

#include <QUrl>

#include <functional>
#include <string>

class QWidget;

namespace pagemoor {

class PictureCache;

struct ExportEnvironment {
    // Questions and messages; null: Qt's dialogs over the parent window.
    Prompter* prompter = nullptr;
    // Opens the folder or web site written, when the user asks to; empty: the desktop's handler.
    // False when it could not be opened.
    std::function<bool(const QUrl&)> openUrl;
    // Milliseconds an export runs before its progress dialog shows.
    int progressDelay = 400;
    // Decoded pictures are shared through this cache; null: each export decodes its own.
    PictureCache* cache = nullptr;
    // Where the web export's buttons and the viewer and its language files are copied from, and
    // whose Export folder an empty folder text means; empty: the folder of the running program.
    std::string programFolder;
};

// Export photos: the dialog, then every page as a picture file of the chosen type.
void ExportPhotosCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env = {});
// Export web pages: the dialog, then the web site; the offer opens its index.htm.
void ExportWebCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env = {});
// Export the album for the viewer: the dialog, then the pages, the viewer and its language files.
void ExportAlbumCommand(const CAlbum& album, QWidget* parent, const ExportEnvironment& env = {});

}  // namespace pagemoor
