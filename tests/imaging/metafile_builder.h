#pragma once

// Builds Windows and enhanced metafiles in memory from libUEMF's own record builders, so the
// tests draw with records made the way other programs make them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <uemf.h>
#include <uwmf.h>
#include <vector>

namespace pagemoor::test {

inline U_COLORREF Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return colorref3_set(r, g, b);
}

class WmfBuilder {
public:
    // A placeable metafile with a bounding box of width x height logical units at unitsPerInch,
    // or (unitsPerInch 0) a plain one.
    WmfBuilder(int width, int height, int unitsPerInch) {
        if (unitsPerInch > 0) {
            U_PAIRF size{static_cast<float>(width) / unitsPerInch,
                         static_cast<float>(height) / unitsPerInch};
            Take(U_WMRHEADER_set(&size, static_cast<unsigned>(unitsPerInch)), 40);
            headerOffset_ = 22;
        } else {
            Take(U_WMRHEADER_set(nullptr, 0), 18);
        }
    }

    WmfBuilder& Add(char* record) {
        Take(record, U_wmr_size(reinterpret_cast<const U_METARECORD*>(record)));
        return *this;
    }

    // The file with its end record, object count and size filled in.
    std::vector<std::uint8_t> Finish(std::uint16_t objects = 8) {
        Add(U_WMREOF_set());
        std::vector<std::uint8_t> out = bytes_;
        const auto words = static_cast<std::uint32_t>((out.size() - headerOffset_) / 2);
        std::memcpy(out.data() + headerOffset_ + 6, &words, 4);
        std::memcpy(out.data() + headerOffset_ + 10, &objects, 2);
        return out;
    }

private:
    void Take(char* record, std::size_t size) {
        bytes_.insert(bytes_.end(), record, record + size);
        std::free(record);
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t headerOffset_ = 0;
};

class EmfBuilder {
public:
    // bounds in reference-device pixels, frame in hundredths of a millimetre, the reference
    // device's size in pixels and in millimetres.
    EmfBuilder(U_RECTL bounds, U_RECTL frame, U_SIZEL devicePixels, U_SIZEL deviceMm) {
        Add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, devicePixels, deviceMm, 0));
    }
    // A picture of width x height pixels on a 96 dpi reference device.
    EmfBuilder(int width, int height)
        : EmfBuilder(rectl_set(pointl_set(0, 0), pointl_set(width - 1, height - 1)),
                     rectl_set(pointl_set(0, 0), pointl_set(width * 2540 / 96, height * 2540 / 96)),
                     sizel_set(960, 960), sizel_set(254, 254)) {}

    EmfBuilder& Add(char* record) {
        U_EMR emr;
        std::memcpy(&emr, record, sizeof emr);
        bytes_.insert(bytes_.end(), record, record + emr.nSize);
        std::free(record);
        ++records_;
        return *this;
    }

    std::vector<std::uint8_t> Finish(std::uint16_t handles = 8) {
        const std::uint32_t eof[5] = {U_EMR_EOF, 20, 0, 16, 20};
        std::vector<std::uint8_t> out = bytes_;
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(eof),
                   reinterpret_cast<const std::uint8_t*>(eof) + sizeof eof);
        const auto size = static_cast<std::uint32_t>(out.size());
        const std::uint32_t records = records_ + 1;
        std::memcpy(out.data() + offsetof(U_EMRHEADER, nBytes), &size, 4);
        std::memcpy(out.data() + offsetof(U_EMRHEADER, nRecords), &records, 4);
        std::memcpy(out.data() + offsetof(U_EMRHEADER, nHandles), &handles, 2);
        return out;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t records_ = 0;
};

inline U_RECT16 Rect16(int left, int top, int right, int bottom) {
    U_RECT16 r;
    r.left = static_cast<int16_t>(left);
    r.top = static_cast<int16_t>(top);
    r.right = static_cast<int16_t>(right);
    r.bottom = static_cast<int16_t>(bottom);
    return r;
}

inline U_RECTL RectL(int left, int top, int right, int bottom) {
    return rectl_set(pointl_set(left, top), pointl_set(right, bottom));
}

}  // namespace pagemoor::test
