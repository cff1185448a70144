// Windows metafiles: 16-bit records parsed with libUEMF and played onto the raster canvas.
// Text records are skipped: the kit has no font engine.

#include "imaging/codecs/metafile_internal.h"
#include "imaging/codecs/metafile_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <uwmf.h>

namespace pagemoor::codecs::metafile {

namespace {

// Turns a Windows metafile into a raster picture, or works out only its page size. StartWmf reads
// the header and settles the page, and both entry points, DecodeWmf and ReadWmfPage, begin with
// it. DecodeWmf then creates the page, sets up a Player on it and lets a WmfReader pull records
// from a RecordWalker. Each record type is looked up in a sorted table whose handler unpacks the
// fields with a libUEMF getter and calls the player. Pens, brushes and other objects live in an
// ObjectTable, because later records name them by slot number alone. How the walk ended decides at
// last whether the picture is kept.
constexpr double kScreenDpi = 96;

// Copies the bytes instead of casting the pointer, since a point inside a record need not be
// aligned as U_POINT16 requires. Coordinates are signed 16-bit values and become doubles without
// loss.
PointF Point16(const char* p) {
    U_POINT16 point;
    std::memcpy(&point, p, sizeof point);
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

PointF FromPoint16(const U_POINT16& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Walks the records after the header: each is checked by libUEMF against the end of the file
// and handed over as an aligned copy; the walk ends at the end-of-file record or the last byte.
class RecordWalker {
public:
    // start must not lie past the end of bytes: Next subtracts the offset from the size in
    // unsigned arithmetic. StartWmf ensures this by refusing a header longer than the file.
    RecordWalker(Bytes bytes, std::size_t start)
        : bytes_(bytes)
        , offset_(start) {}

    // False at the end; Broken() then tells whether a record that does not fit ended it. A few
    // bytes too short for any record are padding, not a broken record.
    bool Next(Record& record) {
        // Six bytes are the smallest record: a 32-bit size counted in 16-bit words, then a 16-bit
        // function number.
        if (bytes_.size() - offset_ < 6) {
            return false;
        }
        const char* start = reinterpret_cast<const char*>(bytes_.data()) + offset_;
        const char* limit = reinterpret_cast<const char*>(bytes_.data()) + bytes_.size();
        const std::size_t size = U_WMRRECSAFE_get(start, limit);
        // Together the two bounds keep the walk sound: at least 6 bytes means offset_ moves
        // forward every time, and at most the remaining bytes means it never passes the end.
        if (size < 6 || size > bytes_.size() - offset_) {
            broken_ = true;
            return false;
        }
        // record.data points to the copy and not into bytes_, so positions inside a record have to
        // be measured from record.data, as Points and DibIn do.
        record.data = copy_.Take(bytes_.data() + offset_, size);
        record.size = size;
        // Bytes 0 to 3 hold the size, so byte 4 is the low byte of the function number, which is
        // enough to tell the records apart. Going through uint8_t keeps values from 0x80 upwards
        // from turning negative where char is signed.
        record.type = static_cast<std::uint8_t>(record.data[4]);
        offset_ += size;
        if (record.type == U_WMR_EOF) {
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
    // Stays false when a spent budget stops the walk early. RanOut also wants fewer than 6 bytes
    // left, so a walk halted in the middle of the file does not count as having run out.
    bool endRecord_ = false;
};

// Tells StartWmf where to stop looking for the window extent. The text records are listed although
// no handler plays them, because they too mark the point where the file has begun to draw. A
// drawing record added to kHandlers belongs here as well.
bool IsDrawing(std::uint32_t type) {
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
        // The indexes arrive in ascending order, so the hint at the end is right each time and
        // filling the set takes linear time.
        for (std::size_t i = 0; i < size; ++i) {
            free_.insert(free_.end(), i);
        }
    }

    // A full table drops the object, as the platform's player does.
    void Add(const GdiObject& object) {
        if (free_.empty()) {
            return;
        }
        // The set is ordered, so begin() is the lowest free slot. With slots 0, 1 and 2 taken,
        // deleting 1 makes the next object land in 1 and not in 3, which is the number the file's
        // later records count on.
        slots_[*free_.begin()] = object;
        free_.erase(free_.begin());
    }
    // Null only for an index beyond the table; a free slot still yields a pointer, to an empty
    // object. The pointer stays valid because slots_ is never resized, but a later Add or Delete
    // may change what it points to.
    const GdiObject* Get(std::uint16_t index) const {
        return index < slots_.size() ? &slots_[index] : nullptr;
    }
    // Deleting a free slot or an index beyond the table does nothing, so a file may repeat a
    // delete without harm.
    void Delete(std::uint16_t index) {
        if (index < slots_.size() && slots_[index].kind != GdiObject::Kind::Empty) {
            slots_[index] = {};
            free_.insert(index);
        }
    }

private:
    std::vector<GdiObject> slots_;
    // Holds exactly the indexes of the slots without an object. Add and Delete must change both
    // members together, or a slot in use could be handed out again.
    std::set<std::size_t> free_;
};

// Plays one metafile on one player. It keeps references to the player and the options, so both
// must outlive it; the object table is its own and lasts as long as the reader.
class WmfReader {
public:
    WmfReader(Player& player, const DecodeOptions& options, std::size_t objects)
        : player_(player)
        , options_(options)
        , objects_(objects) {}

    // Plays the records the walker hands over until it ends or a budget of the player is spent.
    void Play(RecordWalker& walker);

private:
    using Handler = RecordHandler<WmfReader>;
    using ModeGet = int (*)(const char*, std::uint16_t*);
    using PointGet = int (*)(const char*, U_POINT16*);
    using ScaleGet = int (*)(const char*, U_POINT16*, U_POINT16*);
    using RectGet = int (*)(const char*, U_RECT16*);
    using ArcGet = int (*)(const char*, U_POINT16*, U_POINT16*, U_RECT16*);
    using PolyGet = int (*)(const char*, std::uint16_t*, const char**);
    using ShapeCall = void (Player::*)(double, double, double, double);
    using PointsCall = void (Player::*)(const Polygon&);

    // The handlers of the records this reader plays, sorted by type; text, regions, palettes,
    // escapes and the rest have none and draw nothing.
    static const std::array<Handler, 42> kHandlers;

    // The point array of a record, when it fits inside the record.
    bool Points(const Record& record, const char* data, std::size_t count, Polygon& out) {
        // Measures how far into the record the points start. Each takes 4 bytes, and the check
        // divides the room left instead of multiplying the count, so it cannot overflow: in a
        // 28-byte record with points from byte 8, (28 - 8) / 4 = 5 points fit and a count of 6 is
        // refused. The player's point budget is asked last, so counts that do not fit are not
        // charged to it.
        const auto offset = static_cast<std::size_t>(data - record.data);
        if (data < record.data || offset > record.size || count > (record.size - offset) / 4 ||
            !player_.TakePoints(count)) {
            return false;
        }
        // Allocates only after the check, so the memory used is bounded by the size of the record
        // and not by the count it claims.
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = Point16(data + i * 4);
        }
        return true;
    }
    // The getters give only the start of a bitmap, so its length is taken as everything up to the
    // end of the record. A pointer that is null or outside the record gives an empty range.
    static Bytes DibIn(const Record& record, const char* dib) {
        const char* end = record.data + record.size;
        if (dib == nullptr || dib < record.data || dib >= end) {
            return {};
        }
        return {reinterpret_cast<const std::uint8_t*>(dib), static_cast<std::size_t>(end - dib)};
    }

    // The record handlers, one per record or per family of records read alike: a family's
    // records differ only in libUEMF's getter and the player call. Pair reads the one point of
    // an origin, extent or offset; Box the rectangle of a clip or a shape.
    template <ModeGet Get, void (Player::*Set)(std::uint32_t)>
    void Mode(const Record& record);
    template <PointGet Get, void (Player::*Set)(double, double)>
    void Pair(const Record& record);
    template <ScaleGet Get, void (Player::*Scale)(double, double, double, double)>
    void ScaleExtent(const Record& record);
    template <PointGet Get, void (Player::*Go)(PointF)>
    void Point(const Record& record);
    template <RectGet Get, ShapeCall Shape>
    void Box(const Record& record);
    template <ArcGet Get, Player::ArcKind Kind>
    void Arc(const Record& record);
    template <PolyGet Get, PointsCall Draw>
    void Poly(const Record& record);
    void SetBkColor(const Record& record);
    void SetMapMode(const Record& record);
    void SaveDc(const Record& record);
    void RestoreDc(const Record& record);
    void RoundRect(const Record& record);
    void PolyPolygon(const Record& record);
    void CreatePenIndirect(const Record& record);
    void CreateBrushIndirect(const Record& record);
    void CreatePatternBrush(const Record& record);
    void CreateOther(const Record& record);
    void SelectObject(const Record& record);
    void DeleteObject(const Record& record);
    void PatBlt(const Record& record);
    void StretchDib(const Record& record);
    void DibStretchBlt(const Record& record);
    void DibBitBlt(const Record& record);
    void SetDibToDev(const Record& record);

    Player& player_;
    const DecodeOptions& options_;
    ObjectTable objects_;
};

// Entries must stay in ascending order of type; the static_assert in Play stops the build
// otherwise. A new entry also means raising the array size here and in the declaration. The create
// records without a use for drawing are listed too, because they still take up object slots.
constexpr std::array<WmfReader::Handler, 42> WmfReader::kHandlers{{
    {U_WMR_SETBKCOLOR, &WmfReader::SetBkColor},
    {U_WMR_SETBKMODE, &WmfReader::Mode<U_WMRSETBKMODE_get, &Player::SetBackgroundMode>},
    {U_WMR_SETMAPMODE, &WmfReader::SetMapMode},
    {U_WMR_SETPOLYFILLMODE, &WmfReader::Mode<U_WMRSETPOLYFILLMODE_get, &Player::SetFillMode>},
    {U_WMR_SETWINDOWORG, &WmfReader::Pair<U_WMRSETWINDOWORG_get, &Player::SetWindowOrigin>},
    {U_WMR_SETWINDOWEXT, &WmfReader::Pair<U_WMRSETWINDOWEXT_get, &Player::SetWindowExtent>},
    {U_WMR_SETVIEWPORTORG, &WmfReader::Pair<U_WMRSETVIEWPORTORG_get, &Player::SetViewportOrigin>},
    {U_WMR_SETVIEWPORTEXT, &WmfReader::Pair<U_WMRSETVIEWPORTEXT_get, &Player::SetViewportExtent>},
    {U_WMR_OFFSETWINDOWORG,
     &WmfReader::Pair<U_WMROFFSETWINDOWORG_get, &Player::OffsetWindowOrigin>},
    {U_WMR_SCALEWINDOWEXT,
     &WmfReader::ScaleExtent<U_WMRSCALEWINDOWEXT_get, &Player::ScaleWindowExtent>},
    {U_WMR_OFFSETVIEWPORTORG,
     &WmfReader::Pair<U_WMROFFSETVIEWPORTORG_get, &Player::OffsetViewportOrigin>},
    {U_WMR_SCALEVIEWPORTEXT,
     &WmfReader::ScaleExtent<U_WMRSCALEVIEWPORTEXT_get, &Player::ScaleViewportExtent>},
    {U_WMR_LINETO, &WmfReader::Point<U_WMRLINETO_get, &Player::LineTo>},
    {U_WMR_MOVETO, &WmfReader::Point<U_WMRMOVETO_get, &Player::MoveTo>},
    {U_WMR_INTERSECTCLIPRECT, &WmfReader::Box<U_WMRINTERSECTCLIPRECT_get, &Player::IntersectClip>},
    {U_WMR_ARC, &WmfReader::Arc<U_WMRARC_get, Player::ArcKind::Arc>},
    {U_WMR_ELLIPSE, &WmfReader::Box<U_WMRELLIPSE_get, &Player::Ellipse>},
    {U_WMR_PIE, &WmfReader::Arc<U_WMRPIE_get, Player::ArcKind::Pie>},
    {U_WMR_RECTANGLE, &WmfReader::Box<U_WMRRECTANGLE_get, &Player::Rectangle>},
    {U_WMR_ROUNDRECT, &WmfReader::RoundRect},
    {U_WMR_PATBLT, &WmfReader::PatBlt},
    {U_WMR_SAVEDC, &WmfReader::SaveDc},
    {U_WMR_POLYGON, &WmfReader::Poly<U_WMRPOLYGON_get, &Player::PolygonShape>},
    {U_WMR_POLYLINE, &WmfReader::Poly<U_WMRPOLYLINE_get, &Player::Polyline>},
    {U_WMR_RESTOREDC, &WmfReader::RestoreDc},
    {U_WMR_SELECTOBJECT, &WmfReader::SelectObject},
    {U_WMR_CHORD, &WmfReader::Arc<U_WMRCHORD_get, Player::ArcKind::Chord>},
    {U_WMR_SETDIBTODEV, &WmfReader::SetDibToDev},
    {U_WMR_POLYPOLYGON, &WmfReader::PolyPolygon},
    {U_WMR_DIBBITBLT, &WmfReader::DibBitBlt},
    {U_WMR_DIBSTRETCHBLT, &WmfReader::DibStretchBlt},
    {U_WMR_DIBCREATEPATTERNBRUSH, &WmfReader::CreatePatternBrush},
    {U_WMR_STRETCHDIB, &WmfReader::StretchDib},
    {U_WMR_DELETEOBJECT, &WmfReader::DeleteObject},
    {U_WMR_CREATEPALETTE, &WmfReader::CreateOther},
    {U_WMR_CREATEPATTERNBRUSH, &WmfReader::CreatePatternBrush},
    {U_WMR_CREATEPENINDIRECT, &WmfReader::CreatePenIndirect},
    {U_WMR_CREATEFONTINDIRECT, &WmfReader::CreateOther},
    {U_WMR_CREATEBRUSHINDIRECT, &WmfReader::CreateBrushIndirect},
    {U_WMR_CREATEBITMAPINDIRECT, &WmfReader::CreateOther},
    {U_WMR_CREATEBITMAP, &WmfReader::CreateOther},
    {U_WMR_CREATEREGION, &WmfReader::CreateOther},
}};

void WmfReader::Play(RecordWalker& walker) {
    static_assert(SortedByType(kHandlers));
    Record record;
    // The budget is asked before the walker moves, so when it is spent no further record is read,
    // and Broken and RanOut speak only of the records reached. Records without a handler are
    // charged too, which bounds the loop for files full of them.
    while (player_.TakeRecord() && walker.Next(record)) {
        if (const Handler* handler = FindHandler(kHandlers, record.type)) {
            (this->*handler->play)(record);
        }
    }
}

// Like the other handlers that only change state, this one does nothing when the getter reports
// failure, so an unreadable record leaves the previous setting in force.
template <WmfReader::ModeGet Get, void (Player::*Set)(std::uint32_t)>
void WmfReader::Mode(const Record& record) {
    std::uint16_t mode = 0;
    if (Get(record.data, &mode)) {
        (player_.*Set)(mode);
    }
}

template <WmfReader::PointGet Get, void (Player::*Set)(double, double)>
void WmfReader::Pair(const Record& record) {
    U_POINT16 a{};
    if (Get(record.data, &a)) {
        (player_.*Set)(a.x, a.y);
    }
}

template <WmfReader::ScaleGet Get, void (Player::*Scale)(double, double, double, double)>
void WmfReader::ScaleExtent(const Record& record) {
    U_POINT16 denom{}, num{};
    // The getter gives the denominators first, one point for both axes, while the player takes
    // numerator and denominator axis by axis. A num of (1, 3) with a denom of (2, 4) is passed on
    // as 1, 2, 3, 4.
    if (Get(record.data, &denom, &num)) {
        (player_.*Scale)(num.x, denom.x, num.y, denom.y);
    }
}

template <WmfReader::PointGet Get, void (Player::*Go)(PointF)>
void WmfReader::Point(const Record& record) {
    U_POINT16 a{};
    if (Get(record.data, &a)) {
        (player_.*Go)(FromPoint16(a));
    }
}

template <WmfReader::RectGet Get, WmfReader::ShapeCall Shape>
void WmfReader::Box(const Record& record) {
    U_RECT16 rect{};
    if (Get(record.data, &rect)) {
        (player_.*Shape)(rect.left, rect.top, rect.right, rect.bottom);
    }
}

// Arcs, pies and chords store the same fields, a bounding box and two points that mark where the
// curve starts and ends; only Kind tells the player how to close the shape.
template <WmfReader::ArcGet Get, Player::ArcKind Kind>
void WmfReader::Arc(const Record& record) {
    U_POINT16 start{}, end{};
    U_RECT16 rect{};
    if (Get(record.data, &start, &end, &rect)) {
        player_.ArcShape(Kind, rect.left, rect.top, rect.right, rect.bottom, FromPoint16(start),
                         FromPoint16(end));
    }
}

template <WmfReader::PolyGet Get, WmfReader::PointsCall Draw>
void WmfReader::Poly(const Record& record) {
    std::uint16_t count = 0;
    const char* data = nullptr;
    Polygon points;
    // The getter has to run first, since it fills count and data; Points then checks that the
    // array lies inside the record and copies it. If either fails, nothing is drawn.
    if (Get(record.data, &count, &data) && Points(record, data, count, points)) {
        (player_.*Draw)(points);
    }
}

void WmfReader::SetBkColor(const Record& record) {
    U_COLORREF color{};
    if (U_WMRSETBKCOLOR_get(record.data, &color)) {
        player_.SetBackgroundColor(FromColorRef(color));
    }
}

void WmfReader::SetMapMode(const Record& record) {
    std::uint16_t mode = 0;
    if (U_WMRSETMAPMODE_get(record.data, &mode)) {
        // Every mode but the isotropic one is treated as anisotropic, so files asking for text or
        // metric modes are also scaled from their window to the page.
        player_.Dc().mapMode = mode == kMapIsotropic ? kMapIsotropic : kMapAnisotropic;
    }
}

void WmfReader::SaveDc(const Record&) {
    player_.SaveDc();
}

void WmfReader::RestoreDc(const Record& record) {
    // Signed on purpose: in GDI a negative number counts back from the latest saved state, -1
    // being the last one saved.
    std::int16_t n = 0;
    if (U_WMRRESTOREDC_get(record.data, &n)) {
        player_.RestoreDc(n);
    }
}

void WmfReader::RoundRect(const Record& record) {
    std::int16_t width = 0, height = 0;
    U_RECT16 rect{};
    if (U_WMRROUNDRECT_get(record.data, &width, &height, &rect)) {
        player_.RoundRect(rect.left, rect.top, rect.right, rect.bottom, width, height);
    }
}

// The record holds the number of polygons, one 16-bit count for each, and then all the points in
// one run. Two polygons of 3 and 4 points take 6 + 2 + 4 + 28 = 40 bytes.
void WmfReader::PolyPolygon(const Record& record) {
    std::uint16_t polygons = 0;
    const std::uint16_t* counts = nullptr;
    const char* data = nullptr;
    if (!U_WMRPOLYPOLYGON_get(record.data, &polygons, &counts, &data) || counts == nullptr ||
        data == nullptr) {
        return;
    }
    const char* countBytes = reinterpret_cast<const char*>(counts);
    // The whole array of counts must lie inside the record before the loop reads from it. The sum
    // is done in size_t, so even 65535 polygons cannot overflow it.
    if (countBytes < record.data ||
        static_cast<std::size_t>(countBytes - record.data) + std::size_t{polygons} * 2 >
            record.size) {
        return;
    }
    std::vector<Polygon> shapes;
    const char* next = data;
    for (std::uint16_t i = 0; i < polygons; ++i) {
        std::uint16_t count = 0;
        std::memcpy(&count, countBytes + std::size_t{i} * 2, 2);
        Polygon points;
        // A polygon that does not fit, or that exceeds the point budget, drops the entire record;
        // nothing has been drawn by then.
        if (!Points(record, next, count, points)) {
            return;
        }
        // Moves on only after Points accepted the count, so next stays within the record or just
        // at its end. After a polygon of 3 points the following one starts 12 bytes later.
        next += std::size_t{count} * 4;
        shapes.push_back(std::move(points));
    }
    // Handed over in one call because GDI fills the polygons as a single shape, where the fill
    // mode decides whether overlaps become holes.
    player_.PolyPolygon(shapes);
}

void WmfReader::CreatePenIndirect(const Record& record) {
    U_PEN pen{};
    // Starts as Other, so a record whose pen cannot be read still takes a slot and the numbers of
    // later objects do not shift.
    GdiObject object{GdiObject::Kind::Other, {}, {}};
    if (U_WMRCREATEPENINDIRECT_get(record.data, &pen)) {
        object.kind = GdiObject::Kind::Pen;
        // The width is stored as a pair of which only the first value, the horizontal one, counts.
        object.pen = PenFromStyle(pen.Style, pen.Widthw[0], FromColorRef(pen.Color));
    }
    objects_.Add(object);
}

void WmfReader::CreateBrushIndirect(const Record& record) {
    const char* data = nullptr;
    GdiObject object{GdiObject::Kind::Other, {}, {}};
    if (U_WMRCREATEBRUSHINDIRECT_get(record.data, &data) && data != nullptr &&
        data >= record.data &&
        static_cast<std::size_t>(data - record.data) + sizeof(U_WLOGBRUSH) <= record.size + 2) {
        U_WLOGBRUSH brush;
        std::memcpy(&brush, data, sizeof brush);
        object.kind = GdiObject::Kind::Brush;
        object.brush = BrushFromStyle(brush.Style, FromColorRef(brush.Color), brush.Hatch);
    }
    objects_.Add(object);
}

// The bitmap in the record is not read; all pattern brushes get the same brush from
// BrushFromStyle.
void WmfReader::CreatePatternBrush(const Record&) {
    objects_.Add({GdiObject::Kind::Brush, {}, BrushFromStyle(3, {}, 0)});
}

// Palettes, fonts, bitmaps and regions are stored only to hold their place. If a font meant for
// slot 0 were skipped, the pen created next would land in 0 instead of 1, and selecting 1 would no
// longer find it.
void WmfReader::CreateOther(const Record&) {
    objects_.Add({GdiObject::Kind::Other, {}, {}});
}

void WmfReader::SelectObject(const Record& record) {
    std::uint16_t index = 0;
    if (U_WMRSELECTOBJECT_get(record.data, &index)) {
        // An index beyond the table is ignored, and the current selection stays as it was.
        if (const GdiObject* object = objects_.Get(index)) {
            player_.Select(*object);
        }
    }
}

void WmfReader::DeleteObject(const Record& record) {
    std::uint16_t index = 0;
    if (U_WMRDELETEOBJECT_get(record.data, &index)) {
        objects_.Delete(index);
    }
}

void WmfReader::PatBlt(const Record& record) {
    U_POINT16 at{}, size{};
    std::uint32_t rop = 0;
    if (U_WMRPATBLT_get(record.data, &at, &size, &rop)) {
        player_.PatBlt(at.x, at.y, size.x, size.y, rop);
    }
}

void WmfReader::StretchDib(const Record& record) {
    U_POINT16 at{}, size{}, source{}, sourceSize{};
    std::uint16_t usage = 0;
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    if (U_WMRSTRETCHDIB_get(record.data, &at, &size, &source, &sourceSize, &usage, &rop, &dib)) {
        // The getter lists the destination before the source, but DrawDib takes the source
        // rectangle first and the destination after it.
        DrawDib(player_, DibIn(record, dib), options_, source.x, source.y, sourceSize.x,
                sourceSize.y, at.x, at.y, size.x, size.y);
    }
}

void WmfReader::DibStretchBlt(const Record& record) {
    U_POINT16 at{}, size{}, source{}, sourceSize{};
    std::uint32_t rop = 0;
    // Must start as null: if the getter fails without setting it, neither branch below runs and
    // the record draws nothing.
    const char* dib = nullptr;
    if (U_WMRDIBSTRETCHBLT_get(record.data, &at, &size, &source, &sourceSize, &rop, &dib) &&
        dib == nullptr) {
        // Without a bitmap the record is a pattern fill.
        player_.PatBlt(at.x, at.y, size.x, size.y, rop);
    } else if (dib != nullptr) {
        DrawDib(player_, DibIn(record, dib), options_, source.x, source.y, sourceSize.x,
                sourceSize.y, at.x, at.y, size.x, size.y);
    }
}

void WmfReader::DibBitBlt(const Record& record) {
    U_POINT16 at{}, size{}, source{};
    std::uint32_t rop = 0;
    const char* dib = nullptr;
    if (U_WMRDIBBITBLT_get(record.data, &at, &size, &source, &rop, &dib) && dib == nullptr) {
        player_.PatBlt(at.x, at.y, size.x, size.y, rop);
    } else if (dib != nullptr) {
        // This record carries a single size, used for both source and destination, so the bitmap
        // is drawn without stretching.
        DrawDib(player_, DibIn(record, dib), options_, source.x, source.y, size.x, size.y, at.x,
                at.y, size.x, size.y);
    }
}

void WmfReader::SetDibToDev(const Record& record) {
    U_POINT16 at{}, size{}, source{};
    std::uint16_t usage = 0, scans = 0, startScan = 0;
    const char* dib = nullptr;
    if (U_WMRSETDIBTODEV_get(record.data, &at, &size, &source, &usage, &scans, &startScan, &dib)) {
        DrawDib(player_, DibIn(record, dib), options_, source.x, source.y, size.x, size.y, at.x,
                at.y, size.x, size.y);
    }
}

// What the header of a Windows metafile (placeable or not) says: where its records start, the
// window they draw in and the page that window fills.
struct WmfHeader {
    U_WMRPLACEABLE placeable{};
    U_WMRHEADER header{};
    // Counted from the first byte of the file, so it includes the placeable header when there is
    // one.
    std::size_t recordsStart = 0;
    bool isPlaceable = false;
    // Width and height keep their sign: a negative value means the axis runs the other way, which
    // the mapping needs to know. The page takes the absolute values.
    double windowLeft = 0, windowTop = 0, windowWidth = 0, windowHeight = 0;
    PageSize page;
};

// The header, the page size and every check before the page is allocated.
Status StartWmf(Bytes bytes, const DecodeOptions& options, WmfHeader& h) {
    // The plain header is 18 bytes long, the same 9 words that Size16w must state below.
    if (bytes.size() < 18) {
        return Status::Failure("the file is too short for a Windows metafile");
    }
    RecordCopy headerCopy;
    // 64 bytes are enough for both headers, 22 bytes for the placeable one and 18 for the plain
    // one, and they are copied so that libUEMF reads aligned memory.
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
        // Inch is the divisor for both sides of the page; a zero would give a value that llround
        // cannot represent.
        if (placeable.Inch == 0) {
            return Status::Failure("the placeable metafile gives no units per inch");
        }
        h.windowLeft = placeable.Dst.left;
        h.windowTop = placeable.Dst.top;
        h.windowWidth = static_cast<double>(placeable.Dst.right) - placeable.Dst.left;
        h.windowHeight = static_cast<double>(placeable.Dst.bottom) - placeable.Dst.top;
        // Window units divided by units per inch give inches, and 96 pixels go to the inch: a
        // window 2880 units wide at 1440 units per inch is 2 inches, or 192 pixels.
        width = std::llround(std::fabs(h.windowWidth) * kScreenDpi / placeable.Inch);
        height = std::llround(std::fabs(h.windowHeight) * kScreenDpi / placeable.Inch);
    } else {
        // A plain metafile's size is the window extent it sets before drawing.
        const PlayerLimits limits = PlayerLimits::For(options.limits);
        RecordWalker walker(bytes, h.recordsStart);
        Record record;
        std::uint64_t records = 0;
        // The same record limit as for playback bounds this search. It stops at the first drawing
        // record, and of several extents set before that the last one counts.
        while (records++ < limits.maxRecords && walker.Next(record) && !IsDrawing(record.type)) {
            U_POINT16 extent{};
            if (record.type == U_WMR_SETWINDOWEXT && U_WMRSETWINDOWEXT_get(record.data, &extent)) {
                h.windowWidth = extent.x;
                h.windowHeight = extent.y;
            }
        }
        // One window unit becomes one pixel, as nothing tells the physical size: an extent of 800
        // by -600 gives a page of 800 by 600, while windowHeight stays -600.
        width = std::llround(std::fabs(h.windowWidth));
        height = std::llround(std::fabs(h.windowHeight));
        if (width == 0 || height == 0) {
            return Status::Failure("the metafile does not give its size (no window extent)");
        }
    }
    // The object count goes along because the header alone decides how large a table DecodeWmf
    // will later allocate.
    return CheckPage(width, height, h.header.nObjects, options);
}

}  // namespace

// The steps depend on each other: the header gives the page, the page must exist before the player
// can draw on it, and the mapping must be set before the first record is played.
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
    // The window from the header is only the starting point; origin and extent records in the file
    // can still change it during playback.
    player.Dc().windowOrgX = h.windowLeft;
    player.Dc().windowOrgY = h.windowTop;
    // A zero extent cannot be scaled to the page, so in that case the extent left by
    // UseWindowsMapping stays.
    if (h.windowWidth != 0 && h.windowHeight != 0) {
        player.Dc().windowExtX = h.windowWidth;
        player.Dc().windowExtY = h.windowHeight;
    }
    WmfReader reader(player, options, h.header.nObjects);
    // Starts again at the first record: a walker cannot go back, and the one used to find the
    // extent has already moved on.
    RecordWalker walker(bytes, h.recordsStart);
    reader.Play(walker);
    if (walker.Broken()) {
        // Records before the broken one have already been drawn, so the picture is discarded to
        // keep a failure from returning half a page.
        image.Destroy();
        return Status::Failure("a record of the metafile runs past its end or has no size");
    }
    // The header counts 16-bit words of the metafile proper, without the placeable header.
    const std::uint64_t declaredBytes =
        2 * (std::uint64_t{h.header.Sizew[0]} | std::uint64_t{h.header.Sizew[1]} << 16);
    // Leaves out the placeable header so that both sizes cover the same bytes. With size words
    // 0x1000 and 1 the header declares 0x11000 = 69632 words, or 139264 bytes; a placeable file of
    // 139286 bytes less 22 matches that exactly.
    const std::size_t metafileBytes = bytes.size() - (h.isPlaceable ? U_SIZE_WMRPLACEABLE : 0);
    return CheckNotCutShort(walker.RanOut(), declaredBytes, metafileBytes, "metafile", image);
}

// Uses the same StartWmf as DecodeWmf, so the size reported here is the one a decode would ask
// for, and the same header errors come back. No page is allocated, though a plain metafile still
// has its records walked up to the first drawing one.
Result<PageSize> ReadWmfPage(Bytes bytes, const DecodeOptions& options) {
    WmfHeader h;
    if (Status started = StartWmf(bytes, options, h); !started) {
        return started;
    }
    return h.page;
}

}  // namespace pagemoor::codecs::metafile
