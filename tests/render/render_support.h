#pragma once

// Helpers of the rendering tests: picture files written in the test, white contexts, and
// albums on the small test screen (1024 x 768 pixels over 320 x 240 mm).

#include "document/album.h"
#include "imaging/ximage.h"
#include "platform/device_context.h"
#include "render/canvas_observer.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace pagemoor::test {

// A4 with the default margins on the test screen: 672 x 950 page units, margins 101 and 81.
inline constexpr int kA4Width = 672;
inline constexpr int kA4Height = 950;
inline constexpr int kMarginX = 101;
inline constexpr int kMarginY = 81;

inline ColorRef ColorOf(RgbQuad c) {
    return pagemoor::Rgb(c.red, c.green, c.blue);
}

inline std::unique_ptr<DeviceContext> FilledContext(int width, int height, ColorRef colour) {
    auto context = std::make_unique<DeviceContext>(width, height);
    context->FillRect({0, 0, width, height}, Brush::Solid(colour));
    return context;
}

// A picture of one colour.
inline CxImage Flat(int width, int height, RgbQuad colour) {
    return MakePicture(width, height, 24, [colour](int, int) { return colour; });
}

// Saves the picture into the folder under `name` (format by extension) and returns the path.
inline std::string SavePicture(CxImage picture, const std::filesystem::path& folder,
                               const std::string& name) {
    const std::filesystem::path path = folder / name;
    ImageFormat format = ImageFormat::Bmp;
    const std::string extension = path.extension().string();
    if (extension == ".png") {
        format = ImageFormat::Png;
    } else if (extension == ".jpg") {
        format = ImageFormat::Jpg;
    }
    EXPECT_OK(picture.Save(path.string(), format));
    return path.string();
}

// An entry holding a picture object showing the file at `origin`, at 100 percent.
inline CImageObject PictureObject(const std::string& path, int width, int height, CPoint origin) {
    CImageObject picture;
    picture.Path = path;
    picture.Size = {width, height};
    picture.Origin = origin;
    return picture;
}

inline CPaperInfo Paper(CSize size, CRect margins) {
    CPaperInfo paper;
    paper.Size = size;
    paper.Margin = margins;
    return paper;
}

// A canvas that counts what the drawing tells it.
class CountingCanvas : public CanvasObserver {
public:
    void UpdateTracker() override { ++trackerUpdates; }
    void RefreshCanvas() override { ++refreshes; }
    int trackerUpdates = 0;
    int refreshes = 0;
};

}  // namespace pagemoor::test
