// Windows metafiles: 16-bit records parsed with libUEMF and played onto the raster canvas.
// Text records are skipped: the kit has no font engine.

#include "imaging/codecs/metafile_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <uwmf.h>

namespace pagemoor::codecs::metafile {

namespace {

constexpr double kScreenDpi = 96;

PointF Point16(const char* p) {
    U_POINT16 point;
    std::memcpy(&point, p, sizeof point);
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

PointF FromPoint16(const U_POINT16& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

raster::Color FromColorRef(const U_COLORREF& c) {
    return ColorFromRef(c.Red, c.Green, c.Blue);
}

// Walks the records after the header: each is checked by libUEMF against the end of the file
// and handed over as an aligned copy; the walk ends at the end-of-file record or the last byte.
class RecordWalker {
public:
    RecordWalker(Bytes bytes, std::size_t start)
        : bytes_(bytes)
        , offset_(start) {}

    // False at the end; Broken() then tells whether a record that does not fit ended it. A few
    // bytes too short for any record are padding, not a broken record.
    bool Next(const char*& record, std::size_t& size, int& type) {
        if (bytes_.size() - offset_ < 6) {
            return false;
        }
        const char* start = reinterpret_cast<const char*>(bytes_.data()) + offset_;
        const char* limit = reinterpret_cast<const char*>(bytes_.data()) + bytes_.size();
        size = U_WMRRECSAFE_get(start, limit);
        if (size < 6 || size > bytes_.size() - offset_) {
            broken_ = true;
            return false;
        }
        record = copy_.Take(bytes_.data() + offset_, size);
        type = static_cast<std::uint8_t>(record[4]);
        offset_ += size;
        if (type == U_WMR_EOF) {
            endRecord_ = true;
            return false;
        }
        return true;
    }
    bool Broken() const { return broken_; }
    // The walk reached the last byte without meeting the end-of-file record.
    bool RanOut() const { return !endRecord_ && bytes_.size() - offset_ < 6; }

private:
    Bytes bytes_;
    std::size_t offset_;
    RecordCopy copy_;
    bool broken_ = false;
    bool endRecord_ = false;
};

bool IsDrawing(int type) {
    switch (type) {
    case U_WMR_LINETO:
    case U_WMR_ARC:
    case U_WMR_ELLIPSE:
    case U_WMR_PIE:
    case U_WMR_RECTANGLE:
    case U_WMR_ROUNDRECT:
    case U_WMR_PATBLT:
    case U_WMR_POLYGON:
    case U_WMR_POLYLINE:
    case U_WMR_CHORD:
    case U_WMR_POLYPOLYGON:
    case U_WMR_SETDIBTODEV:
    case U_WMR_DIBBITBLT:
    case U_WMR_DIBSTRETCHBLT:
    case U_WMR_STRETCHDIB:
    case U_WMR_TEXTOUT:
    case U_WMR_EXTTEXTOUT:
        return true;
    default:
        return false;
    }
}

// The slots of the file's object table, filled lowest free slot first as the platform does. The
// free slots are kept ordered, so that creating and deleting objects stays cheap however large
// the table a file declares.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t size)
        : slots_(size) {
        for (std::size_t i = 0; i < size; ++i) {
            free_.insert(free_.end(), i);
        }
    }

    // A full table drops the object, as the platform's player does.
    void Add(const GdiObject& object) {
        if (free_.empty()) {
            return;
        }
        slots_[*free_.begin()] = object;
        free_.erase(free_.begin());
    }
    const GdiObject* Get(std::uint16_t index) const {
        return index < slots_.size() ? &slots_[index] : nullptr;
    }
    void Delete(std::uint16_t index) {
        if (index < slots_.size() && slots_[index].kind != GdiObject::Kind::Empty) {
            slots_[index] = {};
            free_.insert(index);
        }
    }

private:
    std::vector<GdiObject> slots_;
    std::set<std::size_t> free_;
};

class WmfReader {
public:
    WmfReader(Player& player, const DecodeOptions& options, std::size_t objects)
        : player_(player)
        , options_(options)
        , objects_(objects) {}

    void Play(const char* record, std::size_t size, int type);

private:
    // The point array of a record, when it fits inside the record.
    bool Points(const char* record, std::size_t size, const char* data, std::size_t count,
                Polygon& out) {
        const auto offset = static_cast<std::size_t>(data - record);
        if (data < record || offset > size || count > (size - offset) / 4 ||
            !player_.TakePoints(count)) {
            return false;
        }
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Point16(data + i * 4);
        }
        return true;
    }
    Bytes DibIn(const char* record, std::size_t size, const char* dib) const {
        if (dib == nullptr || dib < record || dib >= record + size) {
            return {};
        }
        return {reinterpret_cast<const std::uint8_t*>(dib),
                static_cast<std::size_t>(record + size - dib)};
    }

    Player& player_;
    const DecodeOptions& options_;
    ObjectTable objects_;
};

void WmfReader::Play(const char* record, std::size_t size, int type) {
    DcState& dc = player_.Dc();
    U_POINT16 a{}, b{}, c{}, d{};
    U_RECT16 rect{};
    U_COLORREF color{};
    uint16_t mode = 0;
    switch (type) {
    case U_WMR_SETBKCOLOR:
        if (U_WMRSETBKCOLOR_get(record, &color)) {
            dc.background.color = FromColorRef(color);
        }
        break;
    case U_WMR_SETBKMODE:
        if (U_WMRSETBKMODE_get(record, &mode)) {
            dc.background.opaque = mode == 2;
        }
        break;
    case U_WMR_SETMAPMODE:
        if (U_WMRSETMAPMODE_get(record, &mode)) {
            dc.mapMode = mode == kMapIsotropic ? kMapIsotropic : kMapAnisotropic;
        }
        break;
    case U_WMR_SETPOLYFILLMODE:
        if (U_WMRSETPOLYFILLMODE_get(record, &mode)) {
            dc.fillRule = mode == 2 ? raster::FillRule::Winding : raster::FillRule::Alternate;
        }
        break;
    case U_WMR_SETWINDOWORG:
        if (U_WMRSETWINDOWORG_get(record, &a)) {
            dc.windowOrgX = a.x;
            dc.windowOrgY = a.y;
        }
        break;
    case U_WMR_SETWINDOWEXT:
        if (U_WMRSETWINDOWEXT_get(record, &a) && a.x != 0 && a.y != 0) {
            dc.windowExtX = a.x;
            dc.windowExtY = a.y;
        }
        break;
    case U_WMR_SETVIEWPORTORG:
        if (U_WMRSETVIEWPORTORG_get(record, &a)) {
            dc.viewportOrgX = a.x;
            dc.viewportOrgY = a.y;
        }
        break;
    case U_WMR_SETVIEWPORTEXT:
        if (U_WMRSETVIEWPORTEXT_get(record, &a) && a.x != 0 && a.y != 0) {
            dc.viewportExtX = a.x;
            dc.viewportExtY = a.y;
        }
        break;
    case U_WMR_OFFSETWINDOWORG:
        if (U_WMROFFSETWINDOWORG_get(record, &a)) {
            dc.windowOrgX += a.x;
            dc.windowOrgY += a.y;
        }
        break;
    case U_WMR_OFFSETVIEWPORTORG:
        if (U_WMROFFSETVIEWPORTORG_get(record, &a)) {
            dc.viewportOrgX += a.x;
            dc.viewportOrgY += a.y;
        }
        break;
    case U_WMR_SCALEWINDOWEXT:
        // Numerators and denominators: new extent = old * num / denom.
        if (U_WMRSCALEWINDOWEXT_get(record, &a, &b) && a.x != 0 && a.y != 0 && b.x != 0 &&
            b.y != 0) {
            dc.windowExtX = dc.windowExtX * b.x / a.x;
            dc.windowExtY = dc.windowExtY * b.y / a.y;
        }
        break;
    case U_WMR_SCALEVIEWPORTEXT:
        if (U_WMRSCALEVIEWPORTEXT_get(record, &a, &b) && a.x != 0 && a.y != 0 && b.x != 0 &&
            b.y != 0) {
            dc.viewportExtX = dc.viewportExtX * b.x / a.x;
            dc.viewportExtY = dc.viewportExtY * b.y / a.y;
        }
        break;
    case U_WMR_SAVEDC:
        player_.SaveDc();
        break;
    case U_WMR_RESTOREDC: {
        int16_t n = 0;
        if (U_WMRRESTOREDC_get(record, &n)) {
            player_.RestoreDc(n);
        }
        break;
    }
    case U_WMR_INTERSECTCLIPRECT:
        if (U_WMRINTERSECTCLIPRECT_get(record, &rect)) {
            player_.IntersectClip(rect.left, rect.top, rect.right, rect.bottom);
        }
        break;
    case U_WMR_MOVETO:
        if (U_WMRMOVETO_get(record, &a)) {
            player_.MoveTo(FromPoint16(a));
        }
        break;
    case U_WMR_LINETO:
        if (U_WMRLINETO_get(record, &a)) {
            player_.LineTo(FromPoint16(a));
        }
        break;
    case U_WMR_RECTANGLE:
        if (U_WMRRECTANGLE_get(record, &rect)) {
            player_.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        }
        break;
    case U_WMR_ROUNDRECT: {
        int16_t width = 0, height = 0;
        if (U_WMRROUNDRECT_get(record, &width, &height, &rect)) {
            player_.RoundRect(rect.left, rect.top, rect.right, rect.bottom, width, height);
        }
        break;
    }
    case U_WMR_ELLIPSE:
        if (U_WMRELLIPSE_get(record, &rect)) {
            player_.Ellipse(rect.left, rect.top, rect.right, rect.bottom);
        }
        break;
    case U_WMR_ARC:
    case U_WMR_CHORD:
    case U_WMR_PIE: {
        const int ok = type == U_WMR_ARC     ? U_WMRARC_get(record, &a, &b, &rect)
                       : type == U_WMR_CHORD ? U_WMRCHORD_get(record, &a, &b, &rect)
                                             : U_WMRPIE_get(record, &a, &b, &rect);
        if (ok) {
            const auto kind = type == U_WMR_ARC     ? Player::ArcKind::Arc
                              : type == U_WMR_CHORD ? Player::ArcKind::Chord
                                                    : Player::ArcKind::Pie;
            player_.ArcShape(kind, rect.left, rect.top, rect.right, rect.bottom, FromPoint16(a),
                             FromPoint16(b));
        }
        break;
    }
    case U_WMR_POLYGON:
    case U_WMR_POLYLINE: {
        uint16_t count = 0;
        const char* data = nullptr;
        Polygon points;
        const int ok = type == U_WMR_POLYGON ? U_WMRPOLYGON_get(record, &count, &data)
                                             : U_WMRPOLYLINE_get(record, &count, &data);
        if (ok && Points(record, size, data, count, points)) {
            if (type == U_WMR_POLYGON) {
                player_.PolyPolygon({std::move(points)});
            } else {
                player_.Polyline(points);
            }
        }
        break;
    }
    case U_WMR_POLYPOLYGON: {
        uint16_t polygons = 0;
        const uint16_t* counts = nullptr;
        const char* data = nullptr;
        if (!U_WMRPOLYPOLYGON_get(record, &polygons, &counts, &data) || counts == nullptr ||
            data == nullptr) {
            break;
        }
        const char* countBytes = reinterpret_cast<const char*>(counts);
        if (countBytes < record ||
            static_cast<std::size_t>(countBytes - record) + std::size_t{polygons} * 2 > size) {
            break;
        }
        std::vector<Polygon> shapes;
        const char* next = data;
        for (uint16_t i = 0; i < polygons; ++i) {
            uint16_t count = 0;
            std::memcpy(&count, countBytes + std::size_t{i} * 2, 2);
            Polygon points;
            if (!Points(record, size, next, count, points)) {
                return;
            }
            next += std::size_t{count} * 4;
            shapes.push_back(std::move(points));
        }
        player_.PolyPolygon(shapes);
        break;
    }
    case U_WMR_CREATEPENINDIRECT: {
        U_PEN pen{};
        GdiObject object;
        if (U_WMRCREATEPENINDIRECT_get(record, &pen)) {
            object.kind = GdiObject::Kind::Pen;
            object.pen = PenFromStyle(pen.Style, pen.Widthw[0], FromColorRef(pen.Color));
        }
        objects_.Add(object.kind == GdiObject::Kind::Empty
                         ? GdiObject{GdiObject::Kind::Other, {}, {}}
                         : object);
        break;
    }
    case U_WMR_CREATEBRUSHINDIRECT: {
        const char* data = nullptr;
        GdiObject object{GdiObject::Kind::Other, {}, {}};
        if (U_WMRCREATEBRUSHINDIRECT_get(record, &data) && data != nullptr && data >= record &&
            static_cast<std::size_t>(data - record) + sizeof(U_WLOGBRUSH) <= size + 2) {
            U_WLOGBRUSH brush;
            std::memcpy(&brush, data, sizeof brush);
            object.kind = GdiObject::Kind::Brush;
            object.brush = BrushFromStyle(brush.Style, FromColorRef(brush.Color), brush.Hatch);
        }
        objects_.Add(object);
        break;
    }
    case U_WMR_DIBCREATEPATTERNBRUSH:
    case U_WMR_CREATEPATTERNBRUSH: {
        GdiObject object{GdiObject::Kind::Brush, {}, BrushFromStyle(3, {}, 0)};
        objects_.Add(object);
        break;
    }
    case U_WMR_CREATEFONTINDIRECT:
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEREGION:
    case U_WMR_CREATEBITMAPINDIRECT:
    case U_WMR_CREATEBITMAP:
        objects_.Add({GdiObject::Kind::Other, {}, {}});
        break;
    case U_WMR_SELECTOBJECT: {
        uint16_t index = 0;
        if (U_WMRSELECTOBJECT_get(record, &index)) {
            if (const GdiObject* object = objects_.Get(index)) {
                if (object->kind == GdiObject::Kind::Pen) {
                    dc.pen = object->pen;
                } else if (object->kind == GdiObject::Kind::Brush) {
                    dc.brush = object->brush;
                }
            }
        }
        break;
    }
    case U_WMR_DELETEOBJECT: {
        uint16_t index = 0;
        if (U_WMRDELETEOBJECT_get(record, &index)) {
            objects_.Delete(index);
        }
        break;
    }
    case U_WMR_PATBLT: {
        uint32_t rop = 0;
        if (U_WMRPATBLT_get(record, &a, &b, &rop)) {
            player_.PatBlt(a.x, a.y, static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y,
                           rop);
        }
        break;
    }
    case U_WMR_STRETCHDIB: {
        uint16_t usage = 0;
        uint32_t rop = 0;
        const char* dib = nullptr;
        if (U_WMRSTRETCHDIB_get(record, &a, &b, &c, &d, &usage, &rop, &dib)) {
            DrawDib(player_, DibIn(record, size, dib), options_, c.x, c.y, d.x, d.y, a.x, a.y, b.x,
                    b.y);
        }
        break;
    }
    case U_WMR_DIBSTRETCHBLT: {
        uint32_t rop = 0;
        const char* dib = nullptr;
        if (U_WMRDIBSTRETCHBLT_get(record, &a, &b, &c, &d, &rop, &dib) && dib == nullptr) {
            player_.PatBlt(a.x, a.y, static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y,
                           rop);
        } else if (dib != nullptr) {
            DrawDib(player_, DibIn(record, size, dib), options_, c.x, c.y, d.x, d.y, a.x, a.y, b.x,
                    b.y);
        }
        break;
    }
    case U_WMR_DIBBITBLT: {
        uint32_t rop = 0;
        const char* dib = nullptr;
        if (U_WMRDIBBITBLT_get(record, &a, &b, &c, &rop, &dib) && dib == nullptr) {
            // Without a bitmap the record is a pattern fill.
            player_.PatBlt(a.x, a.y, static_cast<double>(a.x) + b.x, static_cast<double>(a.y) + b.y,
                           rop);
        } else if (dib != nullptr) {
            DrawDib(player_, DibIn(record, size, dib), options_, c.x, c.y, b.x, b.y, a.x, a.y, b.x,
                    b.y);
        }
        break;
    }
    case U_WMR_SETDIBTODEV: {
        uint16_t usage = 0, scans = 0, startScan = 0;
        const char* dib = nullptr;
        if (U_WMRSETDIBTODEV_get(record, &a, &b, &c, &usage, &scans, &startScan, &dib)) {
            DrawDib(player_, DibIn(record, size, dib), options_, c.x, c.y, b.x, b.y, a.x, a.y, b.x,
                    b.y);
        }
        break;
    }
    default:
        // Text, regions, palettes, escapes and the rest draw nothing here.
        break;
    }
}

// What the header of a Windows metafile (placeable or not) says: where its records start, the
// window they draw in and the page that window fills.
struct WmfHeader {
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    std::size_t recordsStart = 0;
    bool isPlaceable = false;
    double windowLeft = 0, windowTop = 0, windowWidth = 0, windowHeight = 0;
    PageSize page;
};

// The header, the page size and every check before the page is allocated.
Status StartWmf(Bytes bytes, const DecodeOptions& options, WmfHeader& h) {
    if (bytes.size() < 18) {
        return Status::Failure("the file is too short for a Windows metafile");
    }
    RecordCopy headerCopy;
    const char* header = headerCopy.Take(bytes.data(), std::min<std::size_t>(bytes.size(), 64));
    const int headerSize = wmfheader_get(header, header + std::min<std::size_t>(bytes.size(), 64),
                                         &h.placeable, &h.header);
    if (headerSize <= 0 || static_cast<std::size_t>(headerSize) > bytes.size() ||
        h.header.Size16w != 9 || (h.header.iType != 1 && h.header.iType != 2)) {
        return Status::Failure("the file is not a Windows metafile");
    }
    h.recordsStart = static_cast<std::size_t>(headerSize);
    h.isPlaceable = h.placeable.Key == 0x9AC6CDD7u;
    std::int64_t& width = h.page.width;
    std::int64_t& height = h.page.height;
    if (h.isPlaceable) {
        const U_WMRPLACEABLE& placeable = h.placeable;
        if (placeable.Inch == 0) {
            return Status::Failure("the placeable metafile gives no units per inch");
        }
        h.windowLeft = placeable.Dst.left;
        h.windowTop = placeable.Dst.top;
        h.windowWidth = static_cast<double>(placeable.Dst.right) - placeable.Dst.left;
        h.windowHeight = static_cast<double>(placeable.Dst.bottom) - placeable.Dst.top;
        width = std::llround(std::fabs(h.windowWidth) * kScreenDpi / placeable.Inch);
        height = std::llround(std::fabs(h.windowHeight) * kScreenDpi / placeable.Inch);
    } else {
        // A plain metafile's size is the window extent it sets before drawing.
        const PlayerLimits limits = PlayerLimits::For(options.limits);
        RecordWalker walker(bytes, h.recordsStart);
        const char* record = nullptr;
        std::size_t size = 0;
        int type = 0;
        std::uint64_t records = 0;
        while (records++ < limits.maxRecords && walker.Next(record, size, type) &&
               !IsDrawing(type)) {
            U_POINT16 extent{};
            if (type == U_WMR_SETWINDOWEXT && U_WMRSETWINDOWEXT_get(record, &extent)) {
                h.windowWidth = extent.x;
                h.windowHeight = extent.y;
            }
        }
        width = std::llround(std::fabs(h.windowWidth));
        height = std::llround(std::fabs(h.windowHeight));
        if (width == 0 || height == 0) {
            return Status::Failure("the metafile does not give its size (no window extent)");
        }
    }
    return CheckPage(width, height, h.header.nObjects, options);
}

}  // namespace

Status DecodeWmf(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    WmfHeader h;
    if (Status started = StartWmf(bytes, options, h); !started) {
        return started;
    }
    if (Status created = CreatePage(h.page, options, image); !created) {
        return created;
    }
    Player player(image, PlayerLimits::For(options.limits));
    player.UseWindowsMapping(static_cast<int>(h.page.width), static_cast<int>(h.page.height));
    player.Dc().windowOrgX = h.windowLeft;
    player.Dc().windowOrgY = h.windowTop;
    if (h.windowWidth != 0 && h.windowHeight != 0) {
        player.Dc().windowExtX = h.windowWidth;
        player.Dc().windowExtY = h.windowHeight;
    }
    WmfReader reader(player, options, h.header.nObjects);
    RecordWalker walker(bytes, h.recordsStart);
    const char* record = nullptr;
    std::size_t size = 0;
    int type = 0;
    while (player.TakeRecord() && walker.Next(record, size, type)) {
        reader.Play(record, size, type);
    }
    if (walker.Broken()) {
        image.Destroy();
        return Status::Failure("a record of the metafile runs past its end or has no size");
    }
    // The header counts 16-bit words of the metafile proper, without the placeable header.
    const std::uint64_t declaredBytes =
        2 * (std::uint64_t{h.header.Sizew[0]} | std::uint64_t{h.header.Sizew[1]} << 16);
    const std::size_t metafileBytes = bytes.size() - (h.isPlaceable ? U_SIZE_WMRPLACEABLE : 0);
    return CheckNotCutShort(walker.RanOut(), declaredBytes, metafileBytes, "metafile", image);
}

Result<PageSize> ReadWmfPage(Bytes bytes, const DecodeOptions& options) {
    WmfHeader h;
    if (Status started = StartWmf(bytes, options, h); !started) {
        return started;
    }
    return h.page;
}

}  // namespace pagemoor::codecs::metafile
