#pragma once

// CxImage: the kit's picture. A device-independent bitmap of 1, 4 or 8 bits per pixel with a
// palette, or of 24 bits per pixel in blue-green-red order, stored as the platform stores DIBs:
// rows from the bottom row up, each padded to a multiple of four bytes. Beside the pixels it may
// hold an alpha plane (one byte per pixel, 255 opaque), a selection plane, a transparent palette
// index or colour, and an overall opacity that scales the alpha when the picture is drawn.
//
// Coordinates (x, y) count columns from the left and rows from the bottom row (y = 0). A picture
// that failed to load or was never created is invalid: every operation on it does nothing and
// fails. An operation that can fail returns a Status whose message says why; the kit never
// prints or shows anything.

#include "base/geometry.h"
#include "base/status.h"
#include "imaging/decode_limits.h"
#include "imaging/image_format.h"
#include "imaging/plane_memory.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pagemoor {

class NoiseSource;

// How a picture is decoded.
struct DecodeOptions {
    DecodeLimits limits;
    // Turns photos upright by their EXIF orientation (JPEG, TIFF and WebP). HEIF, AVIF and
    // JPEG XL pictures carry their orientation in the format itself and always come out
    // upright.
    bool applyOrientation = true;
    // JPEG only: decode at 1/2, 1/4 or 1/8 of the size with the codec's own scaling, for pictures
    // that are drawn that much smaller. Other formats ignore it.
    int scaleDenominator = 1;
    // JPEG only, when no reduction is asked for above: the size the picture will be drawn at.
    // The codec then decodes at the largest of 1/2, 1/4 and 1/8 that still gives at least that
    // many pixels on both sides, so no more pixels are decoded than are drawn.
    int minWidth = 0;
    int minHeight = 0;
};

// How a picture is encoded; formats without these choices ignore them.
struct EncodeOptions {
    // WebP's lossy quality, 0..100: the quality every JPEG is written at.
    int quality = 75;
    // WebP: keeps every pixel as it is instead.
    bool lossless = false;
};

// The largest of 1, 2, 4 and 8 by which a width x height picture can be reduced (each side
// rounded up, as the JPEG codec does) and still be at least drawWidth x drawHeight; 1 when a
// draw size is 0 or less.
int LargestReduction(int width, int height, int drawWidth, int drawHeight);

// What a picture file's header tells of the picture Load would make of it.
struct PictureInfo {
    // The picture's size in pixels as it is shown: the sides of a photo in a quarter-turned EXIF
    // orientation (5..8) are exchanged when the options turn photos upright.
    int width = 0;
    int height = 0;
    // Bits per pixel of the decoded picture (GetBpp after Load): 1, 4, 8 or 24.
    int bpp = 0;
    // The format the file is read as (GetType after Load).
    ImageFormat format = ImageFormat::Unknown;
    // The EXIF orientation (1..8) the file declares; 1 without one.
    int exifOrientation = 1;
    // The colour profile (ICC bytes) the file embeds; empty without one.
    std::vector<std::uint8_t> iccProfile;
};

// Tells what Load(path, format, options) would report of a picture - size, depth and format,
// trying the given format first and then the one the content shows - from the file's header
// alone: no pixel is decoded and no picture memory allocated. A header that is damaged or a
// picture beyond the limits is refused with the reason Load gives; damage past the header (a
// file cut short in its pixel data) goes unseen, so a picture answered here may still fail to
// load. The sizes are the picture's own even when the options ask a JPEG file to be decoded
// reduced; the limits then apply to the reduced picture, as they do in Load.
Result<PictureInfo> ReadPictureInfo(const std::string& path, ImageFormat format,
                                    const DecodeOptions& options = {});
// The same for a whole file held in memory, as Decode takes it.
Result<PictureInfo> ReadPictureInfo(std::span<const std::uint8_t> bytes, ImageFormat format,
                                    const DecodeOptions& options = {});

class CxImage {
public:
    // An invalid, empty picture.
    CxImage() = default;
    // Loads a file as Load() does; check IsValid().
    CxImage(const std::string& path, ImageFormat format);
    // A deep copy; without copyPixels the copy has the same size, depth, palette and
    // transparency but zero pixels; the selection and the alpha plane are copied when asked.
    CxImage(const CxImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
    CxImage(const CxImage& source) = default;
    CxImage(CxImage&& source) noexcept;
    CxImage& operator=(const CxImage& source) = default;
    CxImage& operator=(CxImage&& source) noexcept;
    ~CxImage() = default;

    // Makes a new picture of width x height at 1, 4, 8 or 24 bits per pixel, all pixels zero,
    // without alpha or transparency. Palette pictures get a grey ramp (black and white for 1
    // bit). Fails, leaving the picture invalid, for another depth or a size beyond the limits.
    Status Create(int width, int height, int bitsPerPixel,
                  const DecodeLimits& limits = DecodeLimits::Default());
    // Frees everything; the picture becomes invalid.
    void Destroy();
    void Swap(CxImage& other) noexcept;

    // Files. Load tries the given format first and then the format the content shows; the
    // result is upright (EXIF orientation) unless the options say otherwise. Save writes the
    // format asked for (JPEG at quality 75) through a temporary file renamed over the target, so
    // a failed save leaves an existing file as it was.
    Status Load(const std::string& path, ImageFormat format, const DecodeOptions& options = {});
    Status Decode(std::span<const std::uint8_t> bytes, ImageFormat format,
                  const DecodeOptions& options = {});
    Status Save(const std::string& path, ImageFormat format, const EncodeOptions& options = {});
    Status Encode(ImageFormat format, std::vector<std::uint8_t>& out,
                  const EncodeOptions& options = {});
    // The format the picture was decoded from; Unknown for a created picture.
    ImageFormat GetType() const { return type_; }
    // The EXIF orientation (1..8) the file declared, before it was applied; 1 without one.
    int GetExifOrientation() const { return exifOrientation_; }
    // The colour profile (ICC bytes) the file embedded, as its decoder found it; empty when the
    // file declared none. Load and Decode convert the colours to sRGB through it and then drop
    // it, so a loaded picture holds none and nothing saves a profile its pixels no longer have.
    const std::vector<std::uint8_t>& GetIccProfile() const { return iccProfile_; }

    // Queries.
    bool IsValid() const { return !bits_.empty(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBpp() const { return bpp_; }
    // Bytes per stored row, padding included.
    std::uint32_t GetEffWidth() const { return rowBytes_; }
    // Palette entries: 2, 16 or 256 for palette pictures, 0 for true colour.
    int GetNumColors() const { return static_cast<int>(palette_.size()); }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // True when the palette has 256 entries and entry i is (i, i, i) for every i.
    bool IsGrayScale() const;

    // The stored rows; row 0 is the bottom row. Null for an invalid picture or a row outside.
    std::uint8_t* GetBits(int row = 0);
    const std::uint8_t* GetBits(int row = 0) const;
    std::span<RgbQuad> GetPalette() { return palette_; }
    std::span<const RgbQuad> GetPalette() const { return palette_; }
    RgbQuad GetPaletteColor(int index) const;
    void SetPaletteColor(int index, RgbQuad color);
    // Replaces the palette of a palette picture; extra entries are ignored, missing ones black.
    void SetPalette(std::span<const RgbQuad> colors);
    // The palette entry nearest to a colour by the sum of squared differences of blue, green
    // and red; of equal distances the lowest index. 0 for true-colour pictures.
    int GetNearestIndex(RgbQuad color) const;

    // The palette index at (x, y); 0 for true-colour pictures. Outside the picture: the
    // transparent index when there is one, else the index of pixel (0, 0).
    int GetPixelIndex(int x, int y) const;
    // Writes an index (palette pictures only); outside the picture it does nothing.
    void SetPixelIndex(int x, int y, int index);
    // The colour at (x, y), with the alpha value in `reserved` when there is an alpha plane and
    // withAlpha is set (0 otherwise). Outside the picture: the colour of pixel (0, 0) when there
    // is no transparent index; the palette colour of the transparent index when there is one and
    // the picture has a palette; the transparent colour otherwise.
    RgbQuad GetPixelColor(int x, int y, bool withAlpha = true) const;
    // Writes a colour; a palette picture stores the nearest palette index. With setAlpha and an
    // alpha plane, `reserved` becomes the pixel's alpha. Outside the picture it does nothing.
    void SetPixelColor(int x, int y, RgbQuad color, bool setAlpha = false);

    // Transparency. Pixels count as transparent only while the transparent index is 0 or more:
    // in a palette picture those with that index, in a true-colour picture those of the
    // transparent colour.
    long GetTransIndex() const { return transIndex_; }
    void SetTransIndex(long index) { transIndex_ = index; }
    RgbQuad GetTransColor() const { return transColor_; }
    void SetTransColor(RgbQuad color) { transColor_ = color; }
    bool IsTransparent() const { return transIndex_ >= 0; }
    // Whether pixel (x, y) is skipped when the picture is drawn.
    bool IsTransparentPixel(int x, int y) const;

    // The alpha plane: one byte per pixel, row 0 the bottom row.
    Status AlphaCreate();  // a new plane is opaque (255); an existing one is kept
    void AlphaDelete() { alpha_.clear(); }
    bool AlphaIsValid() const { return !alpha_.empty(); }
    void AlphaSet(std::uint8_t level);  // the whole plane
    void AlphaSet(int x, int y, std::uint8_t level);
    std::uint8_t AlphaGet(int x, int y) const;  // 255 without a plane or outside
    std::uint8_t* AlphaGetPointer(int x = 0, int y = 0);
    const std::uint8_t* AlphaGetPointer(int x = 0, int y = 0) const;
    // The overall opacity, 0..255, that multiplies the alpha when the picture is drawn.
    void AlphaSetMax(std::uint8_t level) { alphaMax_ = level; }
    std::uint8_t AlphaGetMax() const { return alphaMax_; }

    // The selection plane: one byte per pixel, 255 selected. Kept so that copies can carry it.
    Status SelectionCreate();
    void SelectionDelete() { selection_.clear(); }
    bool SelectionIsValid() const { return !selection_.empty(); }
    std::uint8_t SelectionGet(int x, int y) const;
    void SelectionSet(int x, int y, std::uint8_t level);

    // Geometry, in place; each fails (changing nothing) on an invalid picture or bad
    // arguments.
    // Mode 0 smooth (bilinear when enlarging, averaging the covered area when shrinking; a
    // palette picture becomes true colour), mode 1 nearest pixel (depth and palette kept).
    Status Resample(int newWidth, int newHeight, int mode = 0);
    // The same into another picture, leaving this one as it is.
    Status ResampleTo(int newWidth, int newHeight, int mode, CxImage& out) const;
    // Turns counter-clockwise by the angle in degrees as the picture is seen; the picture grows
    // to the rotated bounding box and the new area is black (transparent in the alpha plane).
    Status Rotate(float degrees);
    Status RotateLeft();   // a quarter turn counter-clockwise
    Status RotateRight();  // a quarter turn clockwise
    Status Mirror();       // left and right swapped
    Status Flip();         // top and bottom swapped
    // Keeps columns left..right-1 and the rows top..bottom-1 counted from the top row; the
    // rectangle is first cut to the picture, and an empty result fails.
    Status Crop(int left, int top, int right, int bottom);
    // Raises the depth to 4, 8 or 24 bits keeping every pixel's colour; a lower or equal depth
    // changes nothing and succeeds.
    Status IncreaseBpp(int bitsPerPixel);

    // Colours and filters, in place. Operations on colours (Negative, Light, Gamma, ShiftRGB,
    // Colorize) change the palette of a palette picture and leave its indexes alone, and change
    // every pixel of a true-colour picture. Each fails, changing nothing, on an invalid
    // picture or bad arguments.
    Status Negative();
    // Makes the picture 8 bits with the grey palette; each pixel becomes the luminance of its
    // colour, (red * 306 + green * 601 + blue * 117) >> 10.
    Status GrayScale();
    // A 1-bit black-and-white picture, white where the grey value is above the level; a 1-bit
    // picture stays as it is.
    Status Threshold(std::uint8_t level);
    // The average grey value over all pixels; 0 for an invalid picture.
    float Mean() const;
    // Brightness added and contrast in percent above 100: 0, 0 changes nothing.
    Status Light(int brightness, int contrast);
    // 255 * (v / 255)^(1 / gamma) per channel; gamma must be above 0.
    Status Gamma(float gamma);
    // Adds to each channel of each pixel a random amount of up to level / 2 either way, drawn
    // from `source`, which goes on where this call stops. A palette picture first becomes true
    // colour, so that every pixel gets its own noise.
    Status Noise(int level, NoiseSource& source);
    // Adds signed amounts to red, green and blue, each result kept within 0..255.
    Status ShiftRGB(int red, int green, int blue);
    // Replaces the hue and saturation of every colour, keeping its lightness.
    Status Colorize(std::uint8_t hue, std::uint8_t saturation);
    // Turns the palette into a run of hues (saturation 240, lightness 120); entry i gets the hue
    // trunc(255 / (n - 1) * i * correction). Nothing happens without a palette.
    Status HuePalette(float correction = 1.0f);

    // Window filters over size x size neighbourhoods; pixels outside the picture read as
    // GetPixelColor says. Each output pixel comes from the unchanged input and the result is
    // true colour. The kernel holds size * size weights, its first row weighing the row below.
    Status Filter(std::span<const int> kernel, int size, int divisor, int offset);
    Status Erode(int size = 2);
    Status Dilate(int size = 2);
    // The whole colour of middle luminance in each window.
    Status Median(int size = 3);

    // Depth reduction to 1, 4 or 8 bits, each pixel taking the nearest palette colour: the
    // given palette (16 or 256 entries, missing ones black) or, when it is empty, the standard
    // one of that depth; with error diffusion the remainders spread to the pixels still to come.
    Status DecreaseBpp(int bitsPerPixel, bool errorDiffusion,
                       std::span<const RgbQuad> palette = {});
    // A black-and-white 1-bit picture from the grey values: method 0 error diffusion
    // (Floyd-Steinberg), method 1 ordered dither with a 4 x 4 matrix.
    Status Dither(int method = 0);

    // Channel pictures in a colour space (0 RGB, 1 HSL, 2 YUV, 3 YIQ, 4 XYZ): Split writes the
    // first, second and third component of every pixel into 8-bit grey pictures (any of them may
    // be null); Combine builds a 24-bit picture of the first channel's size from them, the
    // others resampled to that size by nearest pixel, with an alpha plane from the optional
    // alpha picture.
    Status Split(int colorSpace, CxImage* first, CxImage* second, CxImage* third) const;
    Status SplitRGB(CxImage* red, CxImage* green, CxImage* blue) const;
    Status Combine(const CxImage* first, const CxImage* second, const CxImage* third,
                   const CxImage* alpha, int colorSpace);
    // Smooths the channels of the colour space `iterations` times, by `radius` each time.
    Status Repair(float radius = 0.25f, int iterations = 1, int colorSpace = 0);

    // For operations that build a new picture and swap it in: takes over the other picture's
    // transparency, opacity, type and declared orientation, and its palette when both have the
    // same depth.
    void CopyInfo(const CxImage& from);
    // For operations that build a picture of the same size at another depth: takes over the
    // other picture's alpha and selection planes and its information as CopyInfo does; a
    // transparent index of a palette picture becomes the transparent colour of a true-colour
    // one.
    void CarryPlanesAndInfo(const CxImage& from);
    // The same without the planes, for operations that change the size too.
    void CarryInfo(const CxImage& from);
    // For decoders and operations: sets the stored type and the declared orientation.
    void SetType(ImageFormat format) { type_ = format; }
    void SetExifOrientation(int orientation) { exifOrientation_ = orientation; }
    void SetIccProfile(std::vector<std::uint8_t> profile) { iccProfile_ = std::move(profile); }
    // The failed Status with that message, so failures read `return Fail("...")`. A failed
    // operation leaves the picture as it was (Create, Load and Decode leave it invalid).
    static Status Fail(std::string message) { return Status::Failure(std::move(message)); }

private:
    Status QuarterTurn(bool left);

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    std::uint32_t rowBytes_ = 0;
    PlaneBytes bits_;
    std::vector<RgbQuad> palette_;
    PlaneBytes alpha_;
    PlaneBytes selection_;
    long transIndex_ = -1;
    RgbQuad transColor_;
    std::uint8_t alphaMax_ = 255;
    ImageFormat type_ = ImageFormat::Unknown;
    int exifOrientation_ = 1;
    std::vector<std::uint8_t> iccProfile_;
};

}  // namespace pagemoor
