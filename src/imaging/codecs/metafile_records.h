#pragma once

// What the two metafile readers share in playing libUEMF's records: the record a handler is
// given and the table that finds the handler of a record type.

#include "imaging/codecs/metafile_player.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <uemf.h>

namespace pagemoor::codecs::metafile {

// One record, copied into aligned memory with zeros after it (RecordCopy), so a handler may read
// a fixed-size structure from a record shorter than it.
struct Record {
    const char* data = nullptr;
    std::size_t size = 0;
    std::uint32_t type = 0;
};

// A record type and the member of a reader that plays it.
template <typename Reader>
struct RecordHandler {
    std::uint32_t type;
    void (Reader::*play)(const Record&);
};

// The tables are sorted by type, so that a record finds its handler by a binary search.
template <typename Reader, std::size_t N>
constexpr bool SortedByType(const std::array<RecordHandler<Reader>, N>& table) {
    for (std::size_t i = 1; i < N; ++i) {
        if (table[i - 1].type >= table[i].type) {
            return false;
        }
    }
    return true;
}

// The handler of `type`, or null when the reader does not play that record.
template <typename Reader, std::size_t N>
const RecordHandler<Reader>* FindHandler(const std::array<RecordHandler<Reader>, N>& table,
                                         std::uint32_t type) {
    const auto it = std::lower_bound(
        table.begin(), table.end(), type,
        [](const RecordHandler<Reader>& entry, std::uint32_t t) { return entry.type < t; });
    return it != table.end() && it->type == type ? &*it : nullptr;
}

inline raster::Color FromColorRef(const U_COLORREF& c) {
    return ColorFromRef(c.Red, c.Green, c.Blue);
}

}  // namespace pagemoor::codecs::metafile
