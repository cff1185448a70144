#include "export/export_viewer.h"

#include "base/safe_file.h"
#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "lang/lang.h"
#include "render/page_renderer.h"
#include "viewer/viewer_model.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

// The browser viewer's page and button pictures are built into the library, so an export never
// depends on files beside the program for them.
static void InitBrowserViewerResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(webviewer);
        return true;
    }();
    (void)registered;
}

namespace pagemoor {

namespace {

// Where the album's data goes in the browser viewer's page.
constexpr std::string_view kAlbumMarker = "@ALBUM@";

// The text ids of the button tips, in the order of the buttons from left to right.
constexpr std::array<std::uint16_t, 12> kButtonTipIds{103, 105, 106, 107, 108, 109,
                                                      110, 111, 112, 113, 114, 115};

std::string ResourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The tips in the language of a language file, each the English text where the file has no
// translation for it; English alone for an empty file name.
QJsonArray ButtonTips(const QString& languageFile) {
    QJsonArray tips;
    for (const std::uint16_t id : kButtonTipIds) {
        const QString english = EnglishText(LangProgram::Viewer, id);
        tips.append(languageFile.isEmpty() ? english : TranslateText(english, languageFile));
    }
    return tips;
}

// Writes the button pictures into icons/; a failure is reported and the export goes on, since
// the buttons work without their pictures.
void WriteBrowserViewerIcons(const std::string& folder, std::vector<ExportFailure>& failures) {
    const std::string icons = folder + "/" + kBrowserViewerIcons;
    if (const Status created = CreateSubfolder(icons); !created) {
        failures.push_back({icons, created.message()});
        return;
    }
    QDirIterator it(QStringLiteral(":/webviewer/icons"), QDir::Files);
    while (it.hasNext()) {
        const QString resource = it.next();
        const std::string path = icons + "/" + QFileInfo(resource).fileName().toStdString();
        if (const Status written = ReplaceFileContents(path, ResourceBytes(resource)); !written) {
            failures.push_back({path, written.message()});
        }
    }
}

// The page index of a file the export names itself: eight digits and ".jpg", exactly as
// ViewerPageName writes them; nothing for every other name.
std::optional<int> ViewerPageIndex(std::string_view name) {
    constexpr std::size_t kDigits = 8;
    if (name.size() != kDigits + 4 || name.substr(kDigits) != ".jpg") {
        return std::nullopt;
    }
    int index = 0;
    for (const char c : name.substr(0, kDigits)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        index = index * 10 + (c - '0');
    }
    if (ViewerPageName(index) != name) {
        return std::nullopt;
    }
    return index;
}

// Removes from the image folder the page pictures of an earlier, longer export: the regular
// files named as this export names its pages whose index is the page count or more. The viewer
// lists every picture of the folder, so they would show as pages after this album's last.
// Other names, folders and links are not the export's own and stay.
void RemoveLaterPages(const std::string& images, int pageCount,
                      std::vector<ExportFailure>& failures) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> stale;
    for (fs::directory_iterator it(images, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> index = ViewerPageIndex(name);
        std::error_code statusError;
        if (index && *index >= pageCount &&
            it->symlink_status(statusError).type() == fs::file_type::regular) {
            stale.push_back(images + "/" + name);
        }
    }
    if (error) {
        failures.push_back({images, "cannot list folder " + images + ": " + error.message()});
        return;
    }
    for (const std::string& path : stale) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            failures.push_back({path, "cannot remove " + path + ": " + std::strerror(errno)});
        }
    }
}

// Where CopyToFolder puts a file. Only the copied name is put in lower case: the folder the
// user chose is taken as written, because on a file system that tells case apart another
// spelling is another folder.
std::string CopyDestination(const std::string& targetFolder, std::string_view relativeName) {
    std::string lowered(relativeName);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return targetFolder + "/" + lowered;
}

}  // namespace

std::string BrowserViewerPage(const std::vector<std::string>& pageNames,
                              const std::string& programFolder) {
    InitBrowserViewerResources();
    QJsonArray pages;
    for (const std::string& name : pageNames) {
        pages.append(QString::fromStdString("image/" + name));
    }
    QJsonArray steps;
    for (const int step : viewer::kZoomSteps) {
        steps.append(step);
    }
    const QString lang = QString::fromStdString(programFolder + "/");
    QJsonObject tips;
    tips.insert(QStringLiteral("en"), ButtonTips(QString()));
    tips.insert(QStringLiteral("sch"), ButtonTips(lang + QString::fromUtf8(kViewerLangSimplified)));
    tips.insert(QStringLiteral("tch"),
                ButtonTips(lang + QString::fromUtf8(kViewerLangTraditional)));
    QJsonObject data;
    data.insert(QStringLiteral("pages"), pages);
    data.insert(QStringLiteral("zoomSteps"), steps);
    data.insert(QStringLiteral("tips"), tips);
    const QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);

    // The data sits in a script element, which a "</script" inside a text would end: a tip
    // comes from a language file anyone can edit. Every "<" is written as its JSON escape,
    // which only strings can hold.
    std::string escaped;
    escaped.reserve(static_cast<std::size_t>(json.size()));
    for (const char c : json) {
        if (c == '<') {
            escaped += "\\u003c";
        } else {
            escaped += c;
        }
    }
    std::string page = ResourceBytes(QStringLiteral(":/webviewer/index.html"));
    const std::size_t at = page.find(kAlbumMarker);
    if (at != std::string::npos) {
        page.replace(at, kAlbumMarker.size(), escaped);
    }
    return page;
}

std::string ViewerPageName(int index) {
    std::string digits = std::to_string(index);
    if (digits.size() < 8) {
        digits.insert(0, 8 - digits.size(), '0');
    }
    return digits + ".jpg";
}

Result<CopyOutcome> CopyToFolder(const std::string& targetFolder, std::string_view relativeName,
                                 const std::string& programFolder) {
    return CopyFileReplacing(programFolder + "/" + std::string(relativeName),
                             CopyDestination(targetFolder, relativeName));
}

ExportReport ExportViewerAlbum(const CAlbum& album, const std::string& folderText,
                               const ExportOptions& options) {
    ExportReport report;
    const auto folder = OpenExportFolder(album, folderText, options, report);
    if (!folder) {
        return report;
    }
    const std::string images = *folder + "/image/";
    for (const char* subfolder : {"image", "lang"}) {
        const std::string path = *folder + "/" + subfolder;
        if (const Status created = CreateSubfolder(path); !created) {
            report.failures.push_back({path, created.message()});
            return report;
        }
    }
    const std::size_t failuresBefore = report.failures.size();
    // The pages written, for the browser viewer's list: a page that could not be written is
    // not listed, so the browser never shows an earlier export's picture in its place.
    std::vector<std::string> written;
    std::size_t failuresSeen = failuresBefore;
    const bool completed = ExportPages(
        album, options, report,
        [&](PageRenderer& renderer, int index) {
            std::vector<EncodedFile> files;
            files.push_back(
                {images + ViewerPageName(index),
                 renderer.EncodePage(renderer.Album().PageAt(index), ImageFormat::Jpg)});
            return files;
        },
        [&](int index) {
            if (report.failures.size() == failuresSeen) {
                written.push_back(ViewerPageName(index));
            }
            failuresSeen = report.failures.size();
        });
    if (!completed) {
        return report;
    }
    // Later pages of an earlier export go only once every page of this one is in place. After a
    // stop or a page that could not be written the folder is a mix of old and new pages anyway,
    // which the report says; removing files then would only lose more when the export was
    // stopped because the folder was the wrong one. The next complete export removes them.
    if (report.failures.size() == failuresBefore) {
        RemoveLaterPages(*folder + "/image", album.PageCount(), report.failures);
    }

    // The browser viewer, once the pages it lists are in place.
    const std::string programFolder = ProgramFolderOf(options);
    WriteBrowserViewerIcons(*folder, report.failures);
    const std::string html = *folder + "/" + kBrowserViewer;
    if (const Status htmlWritten =
            ReplaceFileContents(html, BrowserViewerPage(written, programFolder));
        !htmlWritten) {
        report.failures.push_back({html, htmlWritten.message()});
    }

    // The viewer and its language files. One that is missing beside this program is left out:
    // the pages are still there to be shown with any copy of the viewer.
    for (const char* name : {kViewerProgram, kViewerLangSimplified, kViewerLangTraditional}) {
        if (const Result<CopyOutcome> copied = CopyToFolder(*folder, name, programFolder);
            !copied) {
            report.failures.push_back({CopyDestination(*folder, name), copied.message()});
        }
    }
    return report;
}

}  // namespace pagemoor
