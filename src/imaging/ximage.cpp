/*
 * Stores a picture as packed rows of 1, 4, 8 or 24 bits per pixel, with a palette for the first
 * three, and gives checked access to its pixels. Create sets the size, the row length and the
 * buffer that the other methods rely on; an empty bits_ stands for no picture. Alpha and selection
 * are optional planes of one byte per pixel, and an empty vector means the plane is absent. Moving
 * and destroying both go through Swap, so a picture's state changes hands as a whole.
 */
#include "imaging/ximage.h"

#include "imaging/packed_pixels.h"

#include <algorithm>
#include <utility>

namespace pagemoor {

namespace {

// Planes have no padding between rows, unlike bits_, which steps by rowBytes_. At width 10, (3, 2)
// is byte 23. Callers check IsInside first.
std::size_t PlaneIndex(int width, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

}  // namespace

CxImage::CxImage(const std::string& path, ImageFormat format) {
    // The picture stays invalid when the file does not load; the caller checks IsValid().
    static_cast<void>(Load(path, format));
}

// Copies everything, then drops what was not wanted. Without the pixels, the size and palette stay
// and each pixel becomes 0; without alpha or selection, that plane is absent.
CxImage::CxImage(const CxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
    : CxImage(source) {
    if (!copyPixels) {
        std::fill(bits_.begin(), bits_.end(), std::uint8_t{0});
    }
    if (!copySelection) {
        selection_.clear();
    }
    if (!copyAlpha) {
        alpha_.clear();
    }
}

CxImage::CxImage(CxImage&& source) noexcept {
    Swap(source);
}

// old takes the previous contents and frees them on leaving the block, so source ends up empty and
// does not hold them. Without the self test, moving a picture onto itself would empty it.
CxImage& CxImage::operator=(CxImage&& source) noexcept {
    if (this != &source) {
        CxImage old;
        Swap(old);
        Swap(source);
    }
    return *this;
}

// Both move operations rely on this list, so a new field has to be added here or it stays behind
// when a picture moves.
void CxImage::Swap(CxImage& other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(bpp_, other.bpp_);
    std::swap(rowBytes_, other.rowBytes_);
    bits_.swap(other.bits_);
    palette_.swap(other.palette_);
    alpha_.swap(other.alpha_);
    selection_.swap(other.selection_);
    std::swap(transIndex_, other.transIndex_);
    std::swap(transColor_, other.transColor_);
    std::swap(alphaMax_, other.alphaMax_);
    std::swap(type_, other.type_);
    std::swap(exifOrientation_, other.exifOrientation_);
    std::swap(iccProfile_, other.iccProfile_);
}

Status CxImage::Create(int width, int height, int bitsPerPixel, const DecodeLimits& limits) {
    // Clearing first means that a refused depth or size leaves an empty picture and not the old
    // one.
    Destroy();
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
        return Fail("a picture cannot have " + std::to_string(bitsPerPixel) + " bits per pixel");
    }
    if (Status size = CheckImageSize(width, height, bitsPerPixel, false, limits); !size) {
        return size;
    }
    width_ = width;
    height_ = height;
    bpp_ = bitsPerPixel;
    rowBytes_ = static_cast<std::uint32_t>(DibRowBytes(static_cast<std::uint64_t>(width), bpp_));
    // A new buffer arrives zeroed (see PlaneAllocator), so nothing is written twice.
    bits_ = PlaneBytes(static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(height));
    if (bpp_ <= 8) {
        const int colors = 1 << bpp_;
        palette_.resize(static_cast<std::size_t>(colors));
        for (int i = 0; i < colors; ++i) {
            // Spreads the entries evenly from black to white: 0 and 255 for 1 bit, steps of 17 for
            // 4 bits, and the index itself for 8 bits, which IsGrayScale accepts.
            const auto level = static_cast<std::uint8_t>(i * 255 / (colors - 1));
            palette_[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
        }
    }
    return Status();
}

void CxImage::Destroy() {
    *this = CxImage();
}

void CxImage::CopyInfo(const CxImage& from) {
    // Indexes keep their meaning only with a matching palette, so one of another depth or size is
    // not taken over.
    if (from.bpp_ == bpp_ && from.palette_.size() == palette_.size()) {
        palette_ = from.palette_;
    }
    transIndex_ = from.transIndex_;
    transColor_ = from.transColor_;
    alphaMax_ = from.alphaMax_;
    type_ = from.type_;
    exifOrientation_ = from.exifOrientation_;
}

// The planes are copied as they are, so both pictures must have the same width and height.
void CxImage::CarryPlanesAndInfo(const CxImage& from) {
    alpha_ = from.alpha_;
    selection_ = from.selection_;
    CarryInfo(from);
}

void CxImage::CarryInfo(const CxImage& from) {
    CopyInfo(from);
    // This must follow CopyInfo, which has just copied the source's transColor_. transIndex_ stays
    // at 0 or above and marks the true-colour picture as having a transparent colour.
    if (bpp_ == 24 && from.bpp_ <= 8 && from.transIndex_ >= 0) {
        // A true-colour picture is transparent where it has the transparent colour.
        RgbQuad color = from.GetPaletteColor(static_cast<int>(from.transIndex_));
        color.reserved = 0;
        transColor_ = color;
    }
}

// Entry i must be gray level i, so a pixel's index is also its level. Gray palettes in another
// order or with fewer entries do not count.
bool CxImage::IsGrayScale() const {
    if (palette_.size() != 256) {
        return false;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        if (palette_[i].red != level || palette_[i].green != level || palette_[i].blue != level) {
            return false;
        }
    }
    return true;
}

std::uint8_t* CxImage::GetBits(int row) {
    return const_cast<std::uint8_t*>(std::as_const(*this).GetBits(row));
}

// Rows count in storage order, and a row outside the picture gives null.
const std::uint8_t* CxImage::GetBits(int row) const {
    if (bits_.empty() || row < 0 || row >= height_) {
        return nullptr;
    }
    return bits_.data() + static_cast<std::size_t>(row) * rowBytes_;
}

RgbQuad CxImage::GetPaletteColor(int index) const {
    if (palette_.empty()) {
        return {};
    }
    // Indexes read from a file may exceed the palette; they take its last entry.
    index = std::clamp(index, 0, static_cast<int>(palette_.size()) - 1);
    return palette_[static_cast<std::size_t>(index)];
}

void CxImage::SetPaletteColor(int index, RgbQuad color) {
    if (index >= 0 && index < static_cast<int>(palette_.size())) {
        color.reserved = 0;
        palette_[static_cast<std::size_t>(index)] = color;
    }
}

// The palette keeps its size: surplus colours are ignored and missing ones become default entries.
// Ten colours for a 16-entry palette reset entries 10 to 15.
void CxImage::SetPalette(std::span<const RgbQuad> colors) {
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        palette_[i] = i < colors.size() ? colors[i] : RgbQuad{};
        palette_[i].reserved = 0;
    }
}

// Smallest squared distance over the three channels; -1 means nothing has been compared yet. Equal
// distances keep the lower index, and an empty palette gives 0.
int CxImage::GetNearestIndex(RgbQuad color) const {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const long db = long{palette_[i].blue} - color.blue;
        const long dg = long{palette_[i].green} - color.green;
        const long dr = long{palette_[i].red} - color.red;
        const long distance = db * db + dg * dg + dr * dr;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0) {
                break;
            }
        }
    }
    return best;
}

int CxImage::GetPixelIndex(int x, int y) const {
    if (bits_.empty() || bpp_ > 8) {
        return 0;
    }
    if (!IsInside(x, y)) {
        // Outside the picture the transparent index is given, or failing that the pixel at (0, 0).
        // GetPixelColor follows the same rule.
        if (transIndex_ >= 0) {
            return static_cast<int>(transIndex_);
        }
        x = 0;
        y = 0;
    }
    return packed::ReadIndex(GetBits(y), x, bpp_);
}

void CxImage::SetPixelIndex(int x, int y, int index) {
    if (bits_.empty() || bpp_ > 8 || !IsInside(x, y)) {
        return;
    }
    packed::WriteIndex(GetBits(y), x, bpp_, index);
}

RgbQuad CxImage::GetPixelColor(int x, int y, bool withAlpha) const {
    if (bits_.empty()) {
        return {};
    }
    if (!IsInside(x, y)) {
        if (transIndex_ < 0) {
            x = 0;
            y = 0;
        } else if (bpp_ <= 8) {
            return GetPaletteColor(static_cast<int>(transIndex_));
        } else {
            RgbQuad color = transColor_;
            color.reserved = 0;
            return color;
        }
    }
    RgbQuad color;
    if (bpp_ <= 8) {
        color = GetPaletteColor(GetPixelIndex(x, y));
    } else {
        const std::uint8_t* pixel = GetBits(y) + 3 * static_cast<std::size_t>(x);
        color = RgbQuad{pixel[0], pixel[1], pixel[2], 0};
    }
    // reserved carries the alpha level. It is 0 when alpha was not asked for or there is no plane,
    // whereas AlphaGet answers 255 without one.
    color.reserved = withAlpha && !alpha_.empty() ? alpha_[PlaneIndex(width_, x, y)] : 0;
    return color;
}

void CxImage::SetPixelColor(int x, int y, RgbQuad color, bool setAlpha) {
    if (bits_.empty() || !IsInside(x, y)) {
        return;
    }
    if (bpp_ <= 8) {
        // A palette picture takes the closest existing colour, so reading the pixel back may give
        // a different one.
        SetPixelIndex(x, y, GetNearestIndex(color));
    } else {
        std::uint8_t* pixel = GetBits(y) + 3 * static_cast<std::size_t>(x);
        pixel[0] = color.blue;
        pixel[1] = color.green;
        pixel[2] = color.red;
    }
    if (setAlpha && !alpha_.empty()) {
        alpha_[PlaneIndex(width_, x, y)] = color.reserved;
    }
}

bool CxImage::IsTransparentPixel(int x, int y) const {
    // A negative transIndex_ turns transparency off for 24-bit pictures too, whatever transColor_
    // holds.
    if (transIndex_ < 0 || !IsInside(x, y)) {
        return false;
    }
    if (bpp_ <= 8) {
        return GetPixelIndex(x, y) == transIndex_;
    }
    const RgbQuad color = GetPixelColor(x, y, false);
    return color.blue == transColor_.blue && color.green == transColor_.green &&
           color.red == transColor_.red;
}

// An existing plane is kept untouched. A new one starts at 255, the level AlphaGet reports without
// a plane, so creating it does not change those readings.
Status CxImage::AlphaCreate() {
    if (bits_.empty()) {
        return Fail("cannot make an alpha plane for an empty picture");
    }
    if (alpha_.empty()) {
        alpha_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 255);
    }
    return Status();
}

void CxImage::AlphaSet(std::uint8_t level) {
    std::fill(alpha_.begin(), alpha_.end(), level);
}

void CxImage::AlphaSet(int x, int y, std::uint8_t level) {
    if (!alpha_.empty() && IsInside(x, y)) {
        alpha_[PlaneIndex(width_, x, y)] = level;
    }
}

std::uint8_t CxImage::AlphaGet(int x, int y) const {
    if (alpha_.empty() || !IsInside(x, y)) {
        return 255;
    }
    return alpha_[PlaneIndex(width_, x, y)];
}

std::uint8_t* CxImage::AlphaGetPointer(int x, int y) {
    return const_cast<std::uint8_t*>(std::as_const(*this).AlphaGetPointer(x, y));
}

// Within the plane, the next row starts width_ bytes further on.
const std::uint8_t* CxImage::AlphaGetPointer(int x, int y) const {
    if (alpha_.empty() || !IsInside(x, y)) {
        return nullptr;
    }
    return alpha_.data() + PlaneIndex(width_, x, y);
}

// Unlike alpha, a missing selection reads as 0 while a new one is filled with 255, so creating it
// changes what SelectionGet returns for each pixel.
Status CxImage::SelectionCreate() {
    if (bits_.empty()) {
        return Fail("cannot make a selection for an empty picture");
    }
    if (selection_.empty()) {
        selection_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                          255);
    }
    return Status();
}

std::uint8_t CxImage::SelectionGet(int x, int y) const {
    if (selection_.empty() || !IsInside(x, y)) {
        return 0;
    }
    return selection_[PlaneIndex(width_, x, y)];
}

void CxImage::SelectionSet(int x, int y, std::uint8_t level) {
    if (!selection_.empty() && IsInside(x, y)) {
        selection_[PlaneIndex(width_, x, y)] = level;
    }
}

}  // namespace pagemoor
