#pragma once

// Reading a file held in memory without ever running past its end. Every read past the end gives
// zero and marks the reader as exhausted; decoders read a header or a record and then check ok()
// once, instead of checking every byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace pagemoor {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ >= bytes_.size(); }

    // Moves to an absolute offset; an offset past the end fails and leaves the position alone.
    bool Seek(std::uint64_t offset) {
        if (offset > bytes_.size()) {
            ok_ = false;
            return false;
        }
        position_ = static_cast<std::size_t>(offset);
        return true;
    }
    bool Skip(std::uint64_t count) {
        if (count > remaining()) {
            position_ = bytes_.size();
            ok_ = false;
            return false;
        }
        position_ += static_cast<std::size_t>(count);
        return true;
    }

    std::uint8_t U8() {
        if (position_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[position_++];
    }
    std::uint16_t U16LE() {
        const unsigned low = U8();
        return static_cast<std::uint16_t>(low | (U8() << 8));
    }
    std::uint16_t U16BE() {
        const unsigned high = U8();
        return static_cast<std::uint16_t>((high << 8) | U8());
    }
    std::uint32_t U32LE() {
        const std::uint32_t low = U16LE();
        return low | (std::uint32_t{U16LE()} << 16);
    }
    std::uint32_t U32BE() {
        const std::uint32_t high = U16BE();
        return (high << 16) | U16BE();
    }
    std::int16_t I16LE() { return static_cast<std::int16_t>(U16LE()); }
    std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }

    // Copies count bytes into out; on a short read copies what there is, zero-fills the rest and
    // fails.
    bool Read(std::uint8_t* out, std::size_t count) {
        const std::size_t n = std::min(count, remaining());
        if (n > 0) {
            std::memcpy(out, bytes_.data() + position_, n);
        }
        position_ += n;
        if (n < count) {
            std::memset(out + n, 0, count - n);
            ok_ = false;
            return false;
        }
        return true;
    }
    // The next count bytes without copying them; empty (and failed) when fewer remain.
    std::span<const std::uint8_t> Take(std::size_t count) {
        if (count > remaining()) {
            position_ = bytes_.size();
            ok_ = false;
            return {};
        }
        auto piece = bytes_.subspan(position_, count);
        position_ += count;
        return piece;
    }
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(position_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// Appends little- and big-endian values to a growing buffer; encoders build files with it.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out)
        : out_(out) {}

    void U8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void U16LE(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32LE(std::uint32_t v) {
        U16LE(v & 0xFFFF);
        U16LE(v >> 16);
    }
    void Bytes(const std::uint8_t* data, std::size_t count) {
        out_.insert(out_.end(), data, data + count);
    }
    void Zeros(std::size_t count) { out_.insert(out_.end(), count, 0); }
    std::size_t size() const { return out_.size(); }
    // Overwrites a value written earlier, such as a size known only at the end.
    void PatchU32LE(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace pagemoor
