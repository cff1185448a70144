#include "viewer/page_source.h"

#include "base/regular_file.h"
#include "imaging/decode_limits.h"
#include "imaging/file_types.h"
#include "imaging/plane_memory.h"
#include "imaging/ximage.h"
#include "kit_qt/kit_qimage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace pagemoor::viewer {

namespace {

// The extensions whose files the imaging kit decodes when Qt cannot.
bool KitConverts(const QString& path) {
    const QString extension = QString::fromStdString(GetExtension(path.toStdString())).toLower();
    return extension == QLatin1String("pcx") || extension == QLatin1String("png") ||
           extension == QLatin1String("tga") || extension == QLatin1String("tif") ||
           extension == QLatin1String("tiff") || extension == QLatin1String("heic") ||
           extension == QLatin1String("heif") || extension == QLatin1String("avif") ||
           extension == QLatin1String("webp") || extension == QLatin1String("jxl");
}

// Whether a width x height page in `format` passes the kit's size check, which bounds every
// picture the programs hold, whatever decodes it. Qt holds every page at 32 bits a pixel at
// least.
bool WithinLimits(QSize size, QImage::Format format) {
    const int depth = std::max(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return CheckImageSize(size.width(), size.height(), depth, false, DecodeLimits::Default()).ok();
}

void ReleasePlane(void* memory) {
    auto* header = static_cast<std::size_t*>(memory);
    plane_memory::Release(header, *header);
}

// An image of the size and format in the kit's plane memory. A 24-megapixel page is 96 MB, and
// first touching that many 4 KB pages of ordinary heap costs several times the JPEG decoding;
// plane memory comes in huge pages where the system has them. The allocation's size sits in
// front of the pixels, one cache line before them, so that the image can free it.
QImage PageImage(QSize size, QImage::Format format) {
    constexpr std::size_t kHeader = 64;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const auto bytesPerLine = (std::size_t(size.width()) * std::size_t(depth) + 31) / 32 * 4;
    const std::size_t bytes = kHeader + bytesPerLine * std::size_t(size.height());
    void* memory = plane_memory::Allocate(bytes);
    if (memory == nullptr) {
        return {};
    }
    *static_cast<std::size_t*>(memory) = bytes;
    QImage image(static_cast<uchar*>(memory) + kHeader, size.width(), size.height(),
                 static_cast<qsizetype>(bytesPerLine), format, ReleasePlane, memory);
    if (image.isNull()) {
        plane_memory::Release(memory, bytes);
    }
    return image;
}

// The stored picture turned upright as the file's orientation says: mirrored and flipped
// first, then turned a quarter clockwise, as Qt applies it. Any picture of 32 bits per pixel,
// into plane memory, a tile at a time so that a quarter turn reads whole cache lines.
QImage Upright(const QImage& stored, QImageIOHandler::Transformations transformation) {
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    const bool turn = transformation.testFlag(QImageIOHandler::TransformationRotate90);
    const int width = stored.width();
    const int height = stored.height();
    QImage upright = PageImage(turn ? QSize(height, width) : stored.size(), stored.format());
    if (upright.isNull()) {
        return {};
    }
    const uchar* bits = stored.constBits();
    const qsizetype bytesPerLine = stored.bytesPerLine();
    constexpr int kTile = 64;
    for (int top = 0; top < upright.height(); top += kTile) {
        const int bottom = std::min(top + kTile, upright.height());
        for (int left = 0; left < upright.width(); left += kTile) {
            const int right = std::min(left + kTile, upright.width());
            for (int v = top; v < bottom; ++v) {
                auto* out = reinterpret_cast<QRgb*>(upright.scanLine(v));
                for (int u = left; u < right; ++u) {
                    int x = turn ? v : u;
                    int y = turn ? height - 1 - u : v;
                    x = mirror ? width - 1 - x : x;
                    y = flip ? height - 1 - y : y;
                    out[u] = reinterpret_cast<const QRgb*>(bits + y * bytesPerLine)[x];
                }
            }
        }
    }
    return upright;
}

// Qt's own decoding. The declared size is checked against the limits before anything is
// allocated, and the page is then decoded into an image of that size made here, which Qt fills
// in place. Qt's global allocation cap (128 MB) does not apply to it, and would otherwise refuse
// ordinary camera photos of more than 32 megapixels that the limits allow. The EXIF orientation
// is applied here rather than by Qt, whose turned copy would land on the ordinary heap.
QImage ReadWithQt(const QByteArray& bytes, bool& refused) {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && !WithinLimits(size, format)) {
        refused = true;
        return {};
    }
    const QImageIOHandler::Transformations transformation = reader.transformation();
    QImage image;
    if (size.isValid() && format != QImage::Format_Invalid) {
        image = PageImage(size, format);
        if (image.isNull()) {
            refused = true;
            return {};
        }
    }
    if (!reader.read(&image)) {
        return {};
    }
    if (transformation == QImageIOHandler::TransformationNone) {
        return image;
    }
    if (image.depth() != 32) {
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    }
    return Upright(image, transformation);
}

// The kit's decoding, upright by the EXIF orientation, within the kit's limits.
QImage ReadWithKit(const QString& path, const QByteArray& bytes) {
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(path.toStdString(), format)) {
        return {};
    }
    CxImage image;
    if (!image.Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size())),
                      format)) {
        return {};
    }
    return ToQImage(image);
}

// The picture over white in RGB32. Premultiplied colours over white are the colour plus the
// white that shows through, 255 - alpha, in each channel; the sum never exceeds 255.
QImage OverWhite(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    if (!picture.hasAlphaChannel()) {
        return picture.convertToFormat(QImage::Format_RGB32);
    }
    QImage page = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (page.isNull()) {
        return {};
    }
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            const int clear = 255 - qAlpha(p);
            line[x] = qRgb(qRed(p) + clear, qGreen(p) + clear, qBlue(p) + clear);
        }
    }
    page.reinterpretAsFormat(QImage::Format_RGB32);
    return page;
}

}  // namespace

QStringList BuildPageSet(const QString& imageFolder) {
    // Regular files only (hidden ones too): FIFOs, sockets and devices are left out, since
    // opening one to read could block the viewer for good.
    QFileInfoList entries =
        QDir(imageFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    // By name regardless of case, as the exported page numbers count up; names that differ
    // only in case keep one fixed order.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    QStringList pages;
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        ImageFormat format = ImageFormat::Unknown;
        if (FormatFromExtension(path.toStdString(), format)) {
            pages.append(path);
        }
    }
    return pages;
}

namespace {

// The page file's bytes, read once for both decoders; empty when the file cannot be read, is
// no regular file (a pipe would block the viewer for good) or is beyond the kit's limit.
QByteArray ReadPageFile(const QString& path) {
    Result<RegularFile> file = RegularFile::Open(
        QFile::encodeName(path).toStdString(), {DecodeLimits::Default().maxFileBytes, "a picture"});
    if (!file) {
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(file->Size()), Qt::Uninitialized);
    if (!file->ReadAll(bytes.data())) {
        return {};
    }
    return bytes;
}

}  // namespace

QImage LoadPage(const QString& path) {
    const QByteArray bytes = ReadPageFile(path);
    if (bytes.isEmpty()) {
        return {};
    }
    bool refused = false;
    QImage picture = ReadWithQt(bytes, refused);
    if (picture.isNull() && !refused && KitConverts(path)) {
        picture = ReadWithKit(path, bytes);
    }
    return OverWhite(picture);
}

// The worker takes the `pending` job and prepares it as `working`. The result goes to a Take
// waiting for that file (`taking`), or else to the one waiting page while the file is still the
// one `wanted`; an older request is dropped when a newer one comes.
struct PagePreparer::State {
    struct Job {
        QString path;
        ZoomRule rule;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<QString> wanted;
    std::optional<Job> pending;
    std::optional<Job> working;
    std::optional<QString> readyPath;
    ZoomRule readyRule;
    ShownPage ready;
    std::optional<QString> taking;
    bool handed = false;
    ShownPage handedPage;
    bool stopping = false;
    std::thread worker;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || pending.has_value(); });
            if (stopping) {
                return;
            }
            working = std::move(pending);
            pending.reset();
            const Job job = *working;
            // A page decoded already and now wanted at another zoom is only reduced again.
            std::optional<ShownPage> decoded;
            if (readyPath == job.path) {
                decoded = std::move(ready);
                ready = ShownPage();
                readyPath.reset();
            }
            lock.unlock();
            ShownPage page = decoded ? std::move(*decoded) : ShownPage(LoadPage(job.path));
            const QSize size = page.Page().size();
            page.ReducedFor(job.rule.ZoomFor(size), job.rule.ZoomedSize(size));
            lock.lock();
            if (taking == job.path) {
                handedPage = std::move(page);
                handed = true;
            } else if (wanted == job.path) {
                readyPath = job.path;
                readyRule = job.rule;
                ready = std::move(page);
            }
            working.reset();
            changed.notify_all();
        }
    }
};

PagePreparer::PagePreparer()
    : state_(std::make_unique<State>()) {
    state_->worker = std::thread([state = state_.get()] { state->Run(); });
}

PagePreparer::~PagePreparer() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

void PagePreparer::Prepare(const QString& path, const ZoomRule& rule) {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    s.wanted = path;
    if (s.readyPath != path) {
        s.readyPath.reset();
        s.ready = ShownPage();
    }
    if ((s.readyPath == path && s.readyRule == rule) ||
        (s.working && s.working->path == path && s.working->rule == rule)) {
        s.pending.reset();
        return;
    }
    s.pending = State::Job{path, rule};
    s.changed.notify_all();
}

ShownPage PagePreparer::Take(const QString& path) {
    {
        std::unique_lock lock(state_->mutex);
        State& s = *state_;
        if (s.wanted == path) {
            s.wanted.reset();
        }
        // A job for the file not started yet, a first decoding or a new reduction of the page
        // waiting, is dropped: the page is taken as it is, or decoded here, which is as quick as
        // waiting for the worker; painting reduces it for the zoom it is shown at.
        if (s.pending && s.pending->path == path) {
            s.pending.reset();
        }
        if (s.readyPath == path) {
            ShownPage page = std::move(s.ready);
            s.ready = ShownPage();
            s.readyPath.reset();
            return page;
        }
        if (s.working && s.working->path == path) {
            s.taking = path;
            s.changed.wait(lock, [&s] { return s.handed; });
            ShownPage page = std::move(s.handedPage);
            s.handedPage = ShownPage();
            s.handed = false;
            s.taking.reset();
            return page;
        }
    }
    return ShownPage(LoadPage(path));
}

bool PagePreparer::IsReady(const QString& path) const {
    std::lock_guard lock(state_->mutex);
    // A page waiting to be reduced again for a newer zoom is not ready as asked.
    return state_->readyPath == path && !(state_->pending && state_->pending->path == path);
}

}  // namespace pagemoor::viewer
