// Channel pictures: a picture split into three 8-bit grey pictures holding the components of a
// colour space, and a true-colour picture combined back from three such pictures and an
// optional alpha picture. A channel picture's values are its pixel indexes, whatever its
// palette says.

#include "imaging/color_models.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace pagemoor {

namespace {

std::string UnknownSpace(int space) {
    return "unknown colour space " + std::to_string(space);
}

// A channel picture at the size of the result: the picture itself when it already has that
// size, otherwise a copy resampled by nearest pixel (only the pixels are copied).
class SizedChannel {
public:
    Status Prepare(const CxImage& channel, int width, int height) {
        if (channel.GetWidth() == width && channel.GetHeight() == height) {
            picture_ = &channel;
            return Status();
        }
        resized_.emplace(channel, true, false, false);
        if (Status resampled = resized_->Resample(width, height, 1); !resampled) {
            return resampled;
        }
        picture_ = &*resized_;
        return Status();
    }
    const CxImage& Get() const { return *picture_; }

private:
    const CxImage* picture_ = nullptr;
    std::optional<CxImage> resized_;
};

// Why a picture cannot serve as a channel; empty when it can.
std::string ChannelProblem(const CxImage* channel, const char* which) {
    if (channel == nullptr || !channel->IsValid()) {
        return std::string("the ") + which + " channel picture is missing or empty";
    }
    if (channel->GetBpp() > 8) {
        // A true-colour picture has no pixel indexes to take the values from.
        return std::string("the ") + which + " channel picture must have a palette";
    }
    return {};
}

}  // namespace

// On failure the output pictures stay as they were.
Status CxImage::Split(int colorSpace, CxImage* first, CxImage* second, CxImage* third) const {
    const std::array<CxImage*, 3> outputs = {first, second, third};
    if (!IsValid()) {
        return Fail("cannot split an empty picture");
    }
    if (!IsColorSpace(colorSpace)) {
        return Fail(UnknownSpace(colorSpace));
    }
    // Built aside and handed over at the end, so that a failure changes no output and an
    // output that is this picture itself is not written while it is read.
    std::array<CxImage, 3> channels;
    for (std::size_t c = 0; c < 3; ++c) {
        if (outputs[c] != nullptr) {
            if (Status created = channels[c].Create(width_, height_, 8); !created) {
                return created;
            }
        }
    }
    // A palette picture has at most 256 colours: each is converted once.
    std::array<RgbQuad, 256> paletteComponents{};
    if (bpp_ <= 8) {
        for (int i = 0; i < (1 << bpp_); ++i) {
            paletteComponents[static_cast<std::size_t>(i)] =
                ToColorSpace(colorSpace, GetPaletteColor(i));
        }
    }
    const auto splitRows = [&](int begin, int end) {
        std::array<std::uint8_t*, 3> out{};
        for (int y = begin; y < end; ++y) {
            for (std::size_t c = 0; c < 3; ++c) {
                out[c] = outputs[c] != nullptr ? channels[c].GetBits(y) : nullptr;
            }
            const std::uint8_t* source = GetBits(y);
            for (int x = 0; x < width_; ++x) {
                const RgbQuad components =
                    bpp_ <= 8 ? paletteComponents[static_cast<std::size_t>(
                                    packed::ReadIndex(source, x, bpp_))]
                              : ToColorSpace(colorSpace, RgbQuad{source[3 * x], source[3 * x + 1],
                                                                 source[3 * x + 2], 0});
                const std::array<std::uint8_t, 3> values = {components.red, components.green,
                                                            components.blue};
                for (std::size_t c = 0; c < 3; ++c) {
                    if (out[c] != nullptr) {
                        out[c][x] = values[c];
                    }
                }
            }
        }
    };
    geometry::ForRowRanges(height_, static_cast<std::uint64_t>(width_), splitRows);
    for (std::size_t c = 0; c < 3; ++c) {
        if (outputs[c] != nullptr) {
            *outputs[c] = std::move(channels[c]);
        }
    }
    return Status();
}

Status CxImage::SplitRGB(CxImage* red, CxImage* green, CxImage* blue) const {
    return Split(kColorSpaceRgb, red, green, blue);
}

// The result is a new picture: nothing of what this picture held before is kept, so it has no
// transparency, selection or palette, and an alpha plane only from the alpha picture. An alpha
// picture that is null or empty means no alpha plane.
Status CxImage::Combine(const CxImage* first, const CxImage* second, const CxImage* third,
                        const CxImage* alpha, int colorSpace) {
    if (!IsColorSpace(colorSpace)) {
        return Fail(UnknownSpace(colorSpace));
    }
    for (const auto& [channel, which] :
         {std::pair{first, "first"}, std::pair{second, "second"}, std::pair{third, "third"}}) {
        if (std::string problem = ChannelProblem(channel, which); !problem.empty()) {
            return Fail(problem);
        }
    }
    const bool withAlpha = alpha != nullptr && alpha->IsValid();
    if (withAlpha && alpha->GetBpp() > 8) {
        return Fail(ChannelProblem(alpha, "alpha"));
    }
    const int width = first->GetWidth();
    const int height = first->GetHeight();
    CxImage combined;
    if (Status status = combined.Create(width, height, 24); !status) {
        return status;
    }
    if (withAlpha && !combined.AlphaCreate().ok()) {
        return Fail("cannot make the alpha plane of the combined picture");
    }
    std::array<SizedChannel, 4> sized;
    const std::array<const CxImage*, 4> sources = {first, second, third,
                                                   withAlpha ? alpha : nullptr};
    for (std::size_t c = 0; c < sized.size(); ++c) {
        if (sources[c] == nullptr) {
            continue;
        }
        if (Status prepared = sized[c].Prepare(*sources[c], width, height); !prepared) {
            return Fail("cannot bring a channel picture to the size of the first: " +
                        prepared.message());
        }
    }
    const auto combineRows = [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::array<const std::uint8_t*, 3> in{};
            std::array<int, 3> bpp{};
            for (std::size_t c = 0; c < 3; ++c) {
                in[c] = sized[c].Get().GetBits(y);
                bpp[c] = sized[c].Get().GetBpp();
            }
            std::uint8_t* out = combined.GetBits(y);
            for (int x = 0; x < width; ++x, out += 3) {
                const RgbQuad color = FromColorSpace(
                    colorSpace,
                    Components(static_cast<std::uint8_t>(packed::ReadIndex(in[0], x, bpp[0])),
                               static_cast<std::uint8_t>(packed::ReadIndex(in[1], x, bpp[1])),
                               static_cast<std::uint8_t>(packed::ReadIndex(in[2], x, bpp[2]))));
                out[0] = color.blue;
                out[1] = color.green;
                out[2] = color.red;
            }
            if (withAlpha) {
                const CxImage& plane = sized[3].Get();
                const std::uint8_t* source = plane.GetBits(y);
                std::uint8_t* target = combined.AlphaGetPointer(0, y);
                for (int x = 0; x < width; ++x) {
                    target[x] =
                        static_cast<std::uint8_t>(packed::ReadIndex(source, x, plane.GetBpp()));
                }
            }
        }
    };
    geometry::ForRowRanges(height, static_cast<std::uint64_t>(width), combineRows);
    Swap(combined);
    return Status();
}

}  // namespace pagemoor
