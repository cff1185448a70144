// WebP through libwebp: still pictures with VP8 or VP8L data, the first frame of animated ones
// (through the animation decoder, which composes it on the canvas), and the EXIF and ICCP chunks
// of the extended format through the demuxer. A WebP photo is turned upright by its EXIF
// orientation, as a JPEG one is.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/exif_orientation.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

namespace pagemoor::codecs {

namespace {

// The largest side libwebp encodes.
constexpr int kMaxWebpSide = WEBP_MAX_DIMENSION;

// The texts finish the sentence that StartWebp and ReadStill begin with "the WebP file is damaged:
// ". A code without a case of its own falls through the switch to "unknown error".
const char* StatusText(VP8StatusCode code) {
    switch (code) {
    case VP8_STATUS_OK:
        return "no error";
    case VP8_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
        return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
        return "the data is broken";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "a feature is not supported";
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_USER_ABORT:
        return "decoding stopped";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "the file ends too early";
    }
    return "unknown error";
}

// A RIFF file starts with "RIFF", four bytes of length and then the form type, so "WEBP" stands at
// offset 8. The size is tested first, so neither comparison reads past a file shorter than 12
// bytes. The length field itself is not looked at here.
bool HasWebpSignature(Bytes bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

// What StartWebp learns about a file, for the readers that run after it. data and demux borrow the
// caller's bytes, which must outlive the job. The job owns the demuxer and deletes it on every way
// out, and a copy would delete it twice, so copying is off. A job that failed before the demuxer
// was made holds null, which WebPDemuxDelete accepts.
struct WebpJob {
    WebPData data{};
    WebPDemuxer* demux = nullptr;
    WebPBitstreamFeatures features{};
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool animated = false;
    // 0 stands for no orientation found; declaredOrientation turns it into 1, the EXIF value for
    // an upright picture.
    int orientation = 0;

    WebpJob() = default;
    WebpJob(const WebpJob&) = delete;
    WebpJob& operator=(const WebpJob&) = delete;
    ~WebpJob() { WebPDemuxDelete(demux); }
    int declaredOrientation() const { return orientation == 0 ? 1 : orientation; }
};

// The chunk's payload, or empty without one.
Bytes Chunk(WebPDemuxer* demux, const char fourcc[4]) {
    WebPChunkIterator chunk;
    // Chunks are counted from 1, so this takes the first one of that name.
    if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk) == 0) {
        return {};
    }
    // The payload is a view into the file's bytes, not a copy, so it stays usable after the
    // iterator is released, for as long as the caller keeps the file.
    const Bytes payload(chunk.chunk.bytes, chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return payload;
}

// The header, the chunks and every check before anything is decoded.
Status StartWebp(WebpJob& job, Bytes bytes, const DecodeOptions& options) {
    if (!HasWebpSignature(bytes)) {
        return Status::Failure("the file is not a WebP picture");
    }
    // This reads only the headers; damage further into the picture data shows up later, when the
    // pixels are decoded.
    const VP8StatusCode features = WebPGetFeatures(bytes.data(), bytes.size(), &job.features);
    if (features != VP8_STATUS_OK) {
        return Status::Failure(std::string("the WebP file is damaged: ") + StatusText(features));
    }
    job.data = WebPData{bytes.data(), bytes.size()};
    // The demuxer takes only a whole file: a cut one is refused here.
    job.demux = WebPDemux(&job.data);
    if (job.demux == nullptr) {
        return Status::Failure("the WebP file is damaged or cut short");
    }
    job.width = static_cast<int>(WebPDemuxGetI(job.demux, WEBP_FF_CANVAS_WIDTH));
    job.height = static_cast<int>(WebPDemuxGetI(job.demux, WEBP_FF_CANVAS_HEIGHT));
    job.animated = job.features.has_animation != 0;
    job.alpha = job.features.has_alpha != 0;
    if (job.animated && WebPDemuxGetI(job.demux, WEBP_FF_FRAME_COUNT) == 0) {
        return Status::Failure("the WebP file's animation has no frame");
    }
    // A still picture is decoded straight into a picture of the canvas's size.
    if (!job.animated && (job.features.width != job.width || job.features.height != job.height)) {
        return Status::Failure("the WebP file's picture does not match its canvas");
    }
    if (const Bytes exif = Chunk(job.demux, "EXIF"); !exif.empty()) {
        job.orientation = ExifBlockOrientation(exif);
    }
    if (Status status = CheckImageSize(job.width, job.height, 24, job.alpha, options.limits);
        !status) {
        return status;
    }
    // Blue, green, red and alpha for the picture with an alpha plane; an animation's decoder
    // keeps its canvas and the previous one.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(job.width) * static_cast<std::uint64_t>(job.height);
    // An animation counts 8 bytes a pixel, for two canvases of 4; a still picture with alpha
    // counts 4, for the scratch buffer in ReadStill; an opaque one counts 0, as it needs no buffer
    // beside the picture. An animation of 1000 by 500 thus asks for 4,000,000 bytes. The product
    // is taken in 64 bits so that it cannot overflow an int.
    return CheckBufferSize(pixels, job.animated ? 8 : job.alpha ? 4 : 0, options.limits);
}

// Blue-green-red-alpha rows from the top into the picture and its alpha plane.
void SpreadBgra(const std::uint8_t* in, std::size_t stride, CxImage& image) {
    // The input must hold as many rows as the picture, and the picture must already have its alpha
    // plane, which ReadWebpPixels creates before either reader runs.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = in + static_cast<std::size_t>(row) * stride;
        // The picture keeps its bottom row first: with a height of 3, input row 0 goes to y 2 and
        // input row 2 to y 0.
        const int y = height - 1 - row;
        std::uint8_t* out = image.GetBits(y);
        std::uint8_t* alpha = image.AlphaGetPointer(0, y);
        for (int x = 0; x < width; ++x, line += 4, out += 3) {
            out[0] = line[0];
            out[1] = line[1];
            out[2] = line[2];
            alpha[x] = line[3];
        }
    }
}

Status ReadAnimationFrame(WebpJob& job, CxImage& image) {
    WebPAnimDecoderOptions animOptions;
    if (WebPAnimDecoderOptionsInit(&animOptions) == 0) {
        return Status::Failure("the WebP decoder cannot start");
    }
    // The animation decoder offers only four-channel output, so even an opaque animation arrives
    // with an alpha byte. In this mode the colours are not premultiplied.
    animOptions.color_mode = MODE_BGRA;
    animOptions.use_threads = 1;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&job.data, &animOptions);
    if (decoder == nullptr) {
        return Status::Failure("the WebP file's animation is damaged");
    }
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    Status status;
    // The first call gives the first frame already composed on the full canvas. That canvas
    // belongs to the decoder, so it has to be copied into the picture before the decoder is
    // deleted below.
    if (WebPAnimDecoderGetNext(decoder, &canvas, &timestamp) == 0 || canvas == nullptr) {
        status = Status::Failure("the WebP file's first frame is damaged");
    } else {
        SpreadBgra(canvas, static_cast<std::size_t>(job.width) * 4, image);
    }
    WebPAnimDecoderDelete(decoder);
    return status;
}

Status ReadStill(WebpJob& job, CxImage& image) {
    WebPDecoderConfig config;
    if (WebPInitDecoderConfig(&config) == 0) {
        return Status::Failure("the WebP decoder cannot start");
    }
    config.options.use_threads = 1;
    std::vector<std::uint8_t> scratch;
    // With alpha, libwebp writes four bytes a pixel while the picture keeps colour and alpha
    // apart, so the rows go through scratch and are split after decoding. Without alpha the
    // layouts match and no second buffer is needed.
    if (job.alpha) {
        scratch.resize(static_cast<std::size_t>(job.width) * 4 *
                       static_cast<std::size_t>(job.height));
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = scratch.data();
        config.output.u.RGBA.stride = job.width * 4;
        config.output.u.RGBA.size = scratch.size();
    } else {
        // Straight into the picture: flipped, the top row lands last, as our rows are stored.
        config.options.flip = 1;
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = image.GetBits(0);
        // The stride is the picture's own row length, which can exceed width times 3 where rows
        // are padded.
        config.output.u.RGBA.stride = static_cast<int>(image.GetEffWidth());
        config.output.u.RGBA.size =
            static_cast<std::size_t>(image.GetEffWidth()) * static_cast<std::size_t>(job.height);
    }
    // Tells libwebp to write into the buffers given above instead of allocating its own, and keeps
    // WebPFreeDecBuffer from freeing memory that belongs to scratch or to the picture.
    config.output.is_external_memory = 1;
    const VP8StatusCode decoded = WebPDecode(job.data.bytes, job.data.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) {
        return Status::Failure(std::string("the WebP file is damaged: ") + StatusText(decoded));
    }
    if (job.alpha) {
        SpreadBgra(scratch.data(), static_cast<std::size_t>(job.width) * 4, image);
    }
    return Status();
}

Status ReadWebpPixels(WebpJob& job, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(job.width, job.height, 24, options.limits); !created) {
        return created;
    }
    // An animation needs the plane even when opaque, because SpreadBgra writes alpha for every
    // pixel.
    if (job.alpha || job.animated) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    if (Status status = job.animated ? ReadAnimationFrame(job, image) : ReadStill(job, image);
        !status) {
        return status;
    }
    // The plane served only as a place for the decoder's fourth channel, so an animation that
    // declares no alpha gives it up again.
    if (job.animated && !job.alpha) {
        image.AlphaDelete();
    }
    image.SetExifOrientation(job.declaredOrientation());
    if (const Bytes icc = Chunk(job.demux, "ICCP"); !icc.empty()) {
        image.SetIccProfile(std::vector<std::uint8_t>(icc.begin(), icc.end()));
    }
    return Status();
}

// Frees what libwebp allocated inside the two structures, not the structures themselves. It must
// be declared after both and only once both are initialised, so that it runs while they still
// exist and never on unset pointers.
struct WriterCleanup {
    WebPPicture* picture;
    WebPMemoryWriter* writer;
    ~WriterCleanup() {
        WebPPictureFree(picture);
        WebPMemoryWriterClear(writer);
    }
};

const char* EncodingError(WebPEncodingError error) {
    switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
        return "out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
        return "the picture's size cannot be written";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
        return "the file would be too large";
    default:
        return "the encoder failed";
    }
}

}  // namespace

// On any failure, even one found in the header, the picture is destroyed, so the caller never gets
// a half-decoded one.
Status DecodeWebp(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    WebpJob job;
    Status status = StartWebp(job, bytes, options);
    if (status) {
        status = ReadWebpPixels(job, options, image);
    }
    if (!status) {
        image.Destroy();
    }
    return status;
}

// Runs the same StartWebp checks as DecodeWebp but decodes no pixels, so damage in the picture
// data goes unnoticed here. The depth is 24 with or without alpha, matching what ReadWebpPixels
// creates.
Result<PictureInfo> ReadWebpInfo(Bytes bytes, const DecodeOptions& options) {
    WebpJob job;
    if (Status started = StartWebp(job, bytes, options); !started) {
        return started;
    }
    PictureInfo info;
    info.width = job.width;
    info.height = job.height;
    info.bpp = 24;
    info.exifOrientation = job.declaredOrientation();
    if (const Bytes icc = Chunk(job.demux, "ICCP"); !icc.empty()) {
        info.iccProfile.assign(icc.begin(), icc.end());
    }
    return info;
}

// The file is appended to out, after whatever it already holds, and only once encoding has
// succeeded; a failure returned from here leaves out as it was.
Status EncodeWebp(const CxImage& image, const EncodeOptions& options,
                  std::vector<std::uint8_t>& out) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to save");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > kMaxWebpSide || height > kMaxWebpSide) {
        return Status::Failure("WebP pictures are at most " + std::to_string(kMaxWebpSide) +
                               " pixels on a side");
    }
    WebPConfig config;
    if (WebPConfigInit(&config) == 0) {
        return Status::Failure("the WebP encoder cannot start");
    }
    // Out-of-range values are pulled in: 150 becomes 100 and -5 becomes 0. For lossless files
    // libwebp reads this number as compression effort, not as fidelity.
    config.quality = static_cast<float>(std::clamp(options.quality, 0, 100));
    config.lossless = options.lossless ? 1 : 0;
    // Lossless pictures keep the colour under clear pixels too, as every other lossless format.
    config.exact = options.lossless ? 1 : 0;
    config.thread_level = 1;
    WebPPicture picture;
    WebPMemoryWriter writer;
    if (WebPPictureInit(&picture) == 0) {
        return Status::Failure("the WebP encoder cannot start");
    }
    WebPMemoryWriterInit(&writer);
    const WriterCleanup cleanup{&picture, &writer};
    // Has to be set before the import, which converts the rows to ARGB or to YUV by this flag.
    // Lossless needs ARGB, since the conversion to YUV already loses colour.
    picture.use_argb = options.lossless ? 1 : 0;
    picture.width = width;
    picture.height = height;
    picture.writer = WebPMemoryWrite;
    // WebPMemoryWrite finds its buffer through this pointer, so the two fields must be set
    // together.
    picture.custom_ptr = &writer;

    // Rows from the top: blue, green, red (and alpha where the picture has any transparency).
    const bool alpha = image.AlphaIsValid() || image.IsTransparent();
    const int channels = alpha ? 4 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        std::uint8_t* line = rows.data() + static_cast<std::size_t>(row) * rowBytes;
        // Opaque 24-bit rows already are blue, green, red and can be copied whole; rowBytes leaves
        // out any padding at their end. Other pictures go pixel by pixel through GetPixelColor.
        if (!alpha && image.GetBpp() == 24) {
            std::memcpy(line, image.GetBits(y), rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x, line += channels) {
            const RgbQuad c = image.GetPixelColor(x, y, true);
            line[0] = c.blue;
            line[1] = c.green;
            line[2] = c.red;
            if (alpha) {
                // A transparent pixel is written as 0 whatever the alpha plane says; otherwise the
                // plane's value counts, and a picture with no plane gets 255.
                line[3] = image.IsTransparentPixel(x, y) ? 0
                          : image.AlphaIsValid()         ? c.reserved
                                                         : 255;
            }
        }
    }
    const int stride = static_cast<int>(rowBytes);
    const int imported = alpha ? WebPPictureImportBGRA(&picture, rows.data(), stride)
                               : WebPPictureImportBGR(&picture, rows.data(), stride);
    if (imported == 0) {
        return Status::Failure("the WebP file could not be written: out of memory");
    }
    if (WebPEncode(&config, &picture) == 0) {
        return Status::Failure(std::string("the WebP file could not be written: ") +
                               EncodingError(picture.error_code));
    }
    // Copied out here because the cleanup frees the writer's memory on return.
    out.insert(out.end(), writer.mem, writer.mem + writer.size);
    return Status();
}

}  // namespace pagemoor::codecs
