// Enhanced metafiles: 32-bit records, each checked with libUEMF's own safety check before its
// structure is read, played onto the raster canvas. Text records are skipped: the kit has no
// font engine.

#include "imaging/codecs/metafile_internal.h"
#include "imaging/codecs/metafile_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <uemf.h>
#include <uemf_safe.h>

namespace pagemoor::codecs::metafile {

namespace {

// A double holds a 32-bit coordinate exactly, so nothing is rounded before the player maps the
// point.
PointF FromPointL(const U_POINTL& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// A record's fixed part; the safety check has made sure the record holds it.
template <typename R>
R Fixed(const Record& record) {
    // The structure is copied out instead of being read through a cast pointer, so R has to be
    // trivially copyable and the result stays valid after the record's buffer is reused.
    R r;
    std::memcpy(&r, record.data, sizeof r);
    return r;
}

// The stock objects, selected by index with the high bit set.
bool StockObject(std::uint32_t index, DcState& dc) {
    const auto grey = [](std::uint8_t v) {
        return raster::Brush{raster::Brush::Style::Solid, {v, v, v}, {}};
    };
    // The mask drops the stock bit: 0x80000004 becomes case 4, the black brush. An index without a
    // case returns false and leaves dc as it was.
    switch (index & 0x7FFFFFFFu) {
    case 0:
        dc.brush = grey(255);
        return true;
    case 1:
        dc.brush = grey(192);
        return true;
    case 2:
        dc.brush = grey(128);
        return true;
    case 3:
        dc.brush = grey(64);
        return true;
    case 4:
        dc.brush = grey(0);
        return true;
    case 5:
        // Only the style changes here; the colour of the earlier brush stays in dc, unused while
        // the style is Null.
        dc.brush.style = raster::Brush::Style::Null;
        return true;
    case 6:
        dc.pen = PenSpec{false, {255, 255, 255}, 0};
        return true;
    case 7:
        dc.pen = PenSpec{false, {0, 0, 0}, 0};
        return true;
    case 8:
        dc.pen.null = true;
        return true;
    default:
        return false;
    }
}

// How the walk through the records ended.
enum class WalkEnd {
    EndRecord,  // at the end-of-file record
    RanOut,     // at the last byte, without an end record
    Stopped,    // a budget of the player was spent
    Broken,     // at a record that runs past the end of the file or has no size
};

// Walks the records and turns them into calls on the player, which owns the device context, the
// budgets and the canvas. The reader itself keeps the object table and two scratch buffers. The
// player and the options are held by reference and must outlive it.
class EmfReader {
public:
    // The table gets its full size here and does not grow later, so the handle count has to pass
    // CheckPage first. At least one slot is made even when the header gives zero handles.
    EmfReader(Player& player, const DecodeOptions& options, std::size_t handles)
        : player_(player)
        , options_(options)
        , objects_(std::max<std::size_t>(handles, 1)) {}

    // Plays the records from `offset`, the end of the header record.
    WalkEnd Play(Bytes bytes, std::size_t offset);

private:
    using Handler = RecordHandler<EmfReader>;
    using ShapeCall = void (Player::*)(double, double, double, double);
    using PointsCall = void (Player::*)(const Polygon&);
    using FiguresCall = void (Player::*)(const std::vector<Polygon>&);

    // The handlers of the records this reader understands, sorted by type; only these records
    // are given to the safety check, which knows every one of them.
    static const std::array<Handler, 57> kHandlers;

    // Reads `count` points at `offset` into `out` and charges them to the player's budget. On
    // false, `out` is untouched and the caller draws nothing.
    template <typename Point>
    bool Points(const Record& record, std::size_t offset, std::uint64_t count, Polygon& out);
    template <typename Point>
    void DrawPoints(const Record& record, std::uint32_t count, std::size_t offset, PointsCall draw);
    // Draws a record of several figures: a table of 32-bit counts at countsOffset, then the points
    // of all figures one after another. `points` is the total the record declares.
    template <typename Point>
    void DrawFigures(const Record& record, std::uint32_t figures, std::uint32_t points,
                     std::size_t countsOffset, FiguresCall draw);
    // Overwrites whatever the slot held, so a handle can be reused without a delete record. A
    // handle beyond the table is ignored.
    void Set(std::uint32_t index, const GdiObject& object) {
        if (index < objects_.size()) {
            objects_[index] = object;
        }
    }
    // The DIB a record carries at (offBmi, cbBmi) and (offBits, cbBits), joined.
    Bytes Dib(const Record& record, std::uint32_t offBmi, std::uint32_t cbBmi,
              std::uint32_t offBits, std::uint32_t cbBits);
    // Draws the DIB of a blit record, its source rectangle of sourceSize stretched over the
    // destination.
    template <typename R>
    void DrawRecordDib(const R& r, U_POINTL sourceSize, const Record& record) {
        DrawDib(player_, Dib(record, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc), options_,
                r.Src.x, r.Src.y, sourceSize.x, sourceSize.y, r.Dest.x, r.Dest.y, r.cDest.x,
                r.cDest.y);
    }
    // A blit without a source bitmap is a pattern fill with the current brush.
    template <typename R>
    void Blit(const R& r, U_POINTL sourceSize, const Record& record) {
        // A zero header size means that the record carries no bitmap. Testing it here keeps
        // PATBLT-like fills from ending in Dib, which would return nothing for them.
        if (r.cbBmiSrc == 0) {
            player_.PatBlt(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y, r.dwRop);
            return;
        }
        DrawRecordDib(r, sourceSize, record);
    }
    // The brush a record names by its slot or as a stock object; the current one otherwise.
    raster::Brush BrushAt(std::uint32_t index) const;

    // The record handlers, one per record or per family of records read alike. Poly32 and
    // PolyPoly32 read records of 32-bit points, Poly16 and PolyPoly16 those of 16-bit points.
    template <PointsCall Draw>
    void Poly32(const Record& record);
    template <PointsCall Draw>
    void Poly16(const Record& record);
    template <FiguresCall Draw>
    void PolyPoly32(const Record& record);
    template <FiguresCall Draw>
    void PolyPoly16(const Record& record);
    template <void (Player::*Set)(double, double)>
    void Extent(const Record& record);
    template <void (Player::*Set)(double, double)>
    void Origin(const Record& record);
    template <void (Player::*Scale)(double, double, double, double)>
    void ScaleExtent(const Record& record);
    template <void (Player::*Go)(PointF)>
    void Point(const Record& record);
    template <ShapeCall Shape>
    void Box(const Record& record);
    template <Player::ArcKind Kind>
    void Arc(const Record& record);
    template <void (Player::*Call)()>
    void Plain(const Record& record);
    void SetMapMode(const Record& record);
    void SetBkMode(const Record& record);
    void SetPolyFillMode(const Record& record);
    void SetBkColor(const Record& record);
    void IntersectClipRect(const Record& record);
    void RestoreDc(const Record& record);
    void SetWorldTransform(const Record& record);
    void ModifyWorldTransform(const Record& record);
    void SelectObject(const Record& record);
    void DeleteObject(const Record& record);
    void CreatePen(const Record& record);
    void ExtCreatePen(const Record& record);
    void CreateBrushIndirect(const Record& record);
    void CreatePatternBrush(const Record& record);
    void CreateOther(const Record& record);
    void RoundRect(const Record& record);
    void FillRgn(const Record& record);
    void BitBlt(const Record& record);
    void StretchBlt(const Record& record);
    void StretchDibits(const Record& record);

    Player& player_;
    const DecodeOptions& options_;
    // Indexed by the handle that create, select and delete records carry.
    std::vector<GdiObject> objects_;
    // Backs the result of Dib, so it has to be a member: a local buffer would be gone before
    // DrawDib reads it. The next call of Dib overwrites it.
    std::vector<std::uint8_t> dib_;
    // Backs record.data while a handler runs; the next record reuses it, so no handler may keep
    // the pointer.
    RecordCopy copy_;
};

// A new record type goes in at its sorted place, and the count of 57 changes here and in the
// declaration together. One handler template serves several types when their layouts match, with
// the player's method as its argument.
constexpr std::array<EmfReader::Handler, 57> EmfReader::kHandlers{{
    {U_EMR_POLYBEZIER, &EmfReader::Poly32<&Player::PolyBezier>},
    {U_EMR_POLYGON, &EmfReader::Poly32<&Player::PolygonShape>},
    {U_EMR_POLYLINE, &EmfReader::Poly32<&Player::Polyline>},
    {U_EMR_POLYBEZIERTO, &EmfReader::Poly32<&Player::PolyBezierTo>},
    {U_EMR_POLYLINETO, &EmfReader::Poly32<&Player::PolylineTo>},
    {U_EMR_POLYPOLYLINE, &EmfReader::PolyPoly32<&Player::PolyPolyline>},
    {U_EMR_POLYPOLYGON, &EmfReader::PolyPoly32<&Player::PolyPolygon>},
    {U_EMR_SETWINDOWEXTEX, &EmfReader::Extent<&Player::SetWindowExtent>},
    {U_EMR_SETWINDOWORGEX, &EmfReader::Origin<&Player::SetWindowOrigin>},
    {U_EMR_SETVIEWPORTEXTEX, &EmfReader::Extent<&Player::SetViewportExtent>},
    {U_EMR_SETVIEWPORTORGEX, &EmfReader::Origin<&Player::SetViewportOrigin>},
    {U_EMR_SETMAPMODE, &EmfReader::SetMapMode},
    {U_EMR_SETBKMODE, &EmfReader::SetBkMode},
    {U_EMR_SETPOLYFILLMODE, &EmfReader::SetPolyFillMode},
    {U_EMR_SETBKCOLOR, &EmfReader::SetBkColor},
    {U_EMR_MOVETOEX, &EmfReader::Point<&Player::MoveTo>},
    {U_EMR_INTERSECTCLIPRECT, &EmfReader::IntersectClipRect},
    {U_EMR_SCALEVIEWPORTEXTEX, &EmfReader::ScaleExtent<&Player::ScaleViewportExtent>},
    {U_EMR_SCALEWINDOWEXTEX, &EmfReader::ScaleExtent<&Player::ScaleWindowExtent>},
    {U_EMR_SAVEDC, &EmfReader::Plain<&Player::SaveDc>},
    {U_EMR_RESTOREDC, &EmfReader::RestoreDc},
    {U_EMR_SETWORLDTRANSFORM, &EmfReader::SetWorldTransform},
    {U_EMR_MODIFYWORLDTRANSFORM, &EmfReader::ModifyWorldTransform},
    {U_EMR_SELECTOBJECT, &EmfReader::SelectObject},
    {U_EMR_CREATEPEN, &EmfReader::CreatePen},
    {U_EMR_CREATEBRUSHINDIRECT, &EmfReader::CreateBrushIndirect},
    {U_EMR_DELETEOBJECT, &EmfReader::DeleteObject},
    {U_EMR_ELLIPSE, &EmfReader::Box<&Player::Ellipse>},
    {U_EMR_RECTANGLE, &EmfReader::Box<&Player::Rectangle>},
    {U_EMR_ROUNDRECT, &EmfReader::RoundRect},
    {U_EMR_ARC, &EmfReader::Arc<Player::ArcKind::Arc>},
    {U_EMR_CHORD, &EmfReader::Arc<Player::ArcKind::Chord>},
    {U_EMR_PIE, &EmfReader::Arc<Player::ArcKind::Pie>},
    {U_EMR_CREATEPALETTE, &EmfReader::CreateOther},
    {U_EMR_LINETO, &EmfReader::Point<&Player::LineTo>},
    {U_EMR_BEGINPATH, &EmfReader::Plain<&Player::BeginPath>},
    {U_EMR_ENDPATH, &EmfReader::Plain<&Player::EndPath>},
    {U_EMR_CLOSEFIGURE, &EmfReader::Plain<&Player::CloseFigure>},
    {U_EMR_FILLPATH, &EmfReader::Plain<&Player::FillPath>},
    {U_EMR_STROKEANDFILLPATH, &EmfReader::Plain<&Player::StrokeAndFillPath>},
    {U_EMR_STROKEPATH, &EmfReader::Plain<&Player::StrokePath>},
    {U_EMR_ABORTPATH, &EmfReader::Plain<&Player::AbortPath>},
    {U_EMR_FILLRGN, &EmfReader::FillRgn},
    {U_EMR_BITBLT, &EmfReader::BitBlt},
    {U_EMR_STRETCHBLT, &EmfReader::StretchBlt},
    {U_EMR_STRETCHDIBITS, &EmfReader::StretchDibits},
    {U_EMR_EXTCREATEFONTINDIRECTW, &EmfReader::CreateOther},
    {U_EMR_POLYBEZIER16, &EmfReader::Poly16<&Player::PolyBezier>},
    {U_EMR_POLYGON16, &EmfReader::Poly16<&Player::PolygonShape>},
    {U_EMR_POLYLINE16, &EmfReader::Poly16<&Player::Polyline>},
    {U_EMR_POLYBEZIERTO16, &EmfReader::Poly16<&Player::PolyBezierTo>},
    {U_EMR_POLYLINETO16, &EmfReader::Poly16<&Player::PolylineTo>},
    {U_EMR_POLYPOLYLINE16, &EmfReader::PolyPoly16<&Player::PolyPolyline>},
    {U_EMR_POLYPOLYGON16, &EmfReader::PolyPoly16<&Player::PolyPolygon>},
    {U_EMR_CREATEMONOBRUSH, &EmfReader::CreatePatternBrush},
    {U_EMR_CREATEDIBPATTERNBRUSHPT, &EmfReader::CreatePatternBrush},
    {U_EMR_EXTCREATEPEN, &EmfReader::ExtCreatePen},
}};

WalkEnd EmfReader::Play(Bytes bytes, std::size_t offset) {
    // An entry out of order breaks the build here instead of making the lookup miss a record.
    static_assert(SortedByType(kHandlers));
    while (offset < bytes.size()) {
        // The budget is charged before the type is looked at, so records this reader skips count
        // as well. A file of many unknown records therefore stops too.
        if (!player_.TakeRecord()) {
            return WalkEnd::Stopped;
        }
        if (bytes.size() - offset < sizeof(U_EMR)) {
            return WalkEnd::RanOut;  // a few bytes of padding after the last record
        }
        U_EMR emr;
        std::memcpy(&emr, bytes.data() + offset, sizeof emr);
        // A size below the 8-byte record head could leave the walk standing still, and one that is
        // no multiple of 4 would put the next record off its boundary. The last test compares with
        // the bytes left instead of adding to offset, which could overflow.
        if (emr.nSize < sizeof(U_EMR) || emr.nSize % 4 != 0 || emr.nSize > bytes.size() - offset) {
            return WalkEnd::Broken;
        }
        // The end record is recognised before the lookup, so it needs no handler, and bytes after
        // it are not read.
        if (emr.iType == U_EMR_EOF) {
            return WalkEnd::EndRecord;
        }
        // A type without a handler, such as text, is stepped over by its size alone, without the
        // cost of a copy.
        if (const Handler* handler = FindHandler(kHandlers, emr.iType)) {
            const Record record{copy_.Take(bytes.data() + offset, emr.nSize), emr.nSize, emr.iType};
            // A record that contradicts itself (counts or offsets beyond its size) is skipped.
            if (U_emf_record_safe(record.data)) {
                (this->*handler->play)(record);
            }
        }
        // Play has checked that nSize is at least 8 and within the file, so the offset moves
        // forward and does not pass the end.
        offset += emr.nSize;
    }
    return WalkEnd::RanOut;
}

template <typename Point>
bool EmfReader::Points(const Record& record, std::size_t offset, std::uint64_t count,
                       Polygon& out) {
    // The order matters: the offset test keeps the subtraction from wrapping, and the budget is
    // charged only for points that are there. With a record of 60 bytes, an offset of 28 and
    // 8-byte points, 32 / 8 = 4 points fit, so a count of 5 is refused. Dividing avoids the
    // overflow a multiplied count could bring.
    if (offset > record.size || count > (record.size - offset) / sizeof(Point) ||
        !player_.TakePoints(count)) {
        return false;
    }
    // The allocation follows the checks, so a false count in the file cannot ask for more memory
    // than its record justifies.
    out.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
        Point p;
        std::memcpy(&p, record.data + offset + i * sizeof(Point), sizeof p);
        out[i] = {static_cast<double>(p.x), static_cast<double>(p.y)};
    }
    return true;
}

template <typename Point>
void EmfReader::DrawPoints(const Record& record, std::uint32_t count, std::size_t offset,
                           PointsCall draw) {
    Polygon points;
    // A record is drawn with all its points or not at all.
    if (Points<Point>(record, offset, count, points)) {
        (player_.*draw)(points);
    }
}

template <typename Point>
void EmfReader::DrawFigures(const Record& record, std::uint32_t figures, std::uint32_t points,
                            std::size_t countsOffset, FiguresCall draw) {
    // The count table has to fit before any entry is read; the division by 4 is the size of one
    // count.
    if (countsOffset > record.size || figures > (record.size - countsOffset) / 4) {
        return;
    }
    // The points start right after the counts. Two figures of 3 and 4 16-bit points with counts at
    // 32 put the first figure at 40 and the second at 40 + 3 * 4 = 52, ending at 68.
    std::size_t offset = countsOffset + std::size_t{figures} * 4;
    // The sum is 64 bits wide so that adding 32-bit counts cannot wrap back below `points`.
    std::uint64_t total = 0;
    std::vector<Polygon> shapes;
    for (std::uint32_t i = 0; i < figures; ++i) {
        std::uint32_t count = 0;
        std::memcpy(&count, record.data + countsOffset + std::size_t{i} * 4, 4);
        total += count;
        Polygon shape;
        // One bad figure drops the whole record, as the shapes reach the player together after the
        // loop. The total is tested first, so a figure beyond it charges no points.
        if (total > points || !Points<Point>(record, offset, count, shape)) {
            return;
        }
        offset += std::size_t{count} * sizeof(Point);
        shapes.push_back(std::move(shape));
    }
    (player_.*draw)(shapes);
}

Bytes EmfReader::Dib(const Record& record, std::uint32_t offBmi, std::uint32_t cbBmi,
                     std::uint32_t offBits, std::uint32_t cbBits) {
    const std::size_t size = record.size;
    // Both parts are checked against the record by subtraction, which cannot wrap once the offset
    // is known to be within it. The empty result makes DrawDib return at once. A bit count of zero
    // is let through and leaves just the header part.
    if (cbBmi == 0 || offBmi > size || cbBmi > size - offBmi || offBits > size ||
        cbBits > size - offBits) {
        return {};
    }
    // The record may hold the header and the pixels apart, with a gap or in either order, while
    // the DIB decoder takes them as one run of bytes: header and colours first, pixels straight
    // after.
    dib_.assign(record.data + offBmi, record.data + offBmi + cbBmi);
    dib_.insert(dib_.end(), record.data + offBits, record.data + offBits + cbBits);
    return dib_;
}

raster::Brush EmfReader::BrushAt(std::uint32_t index) const {
    if ((index & U_STOCK_OBJECT) != 0) {
        // StockObject writes into a device context, so it gets a copy; the brush selected in the
        // player must not change because a record merely names another. A stock pen leaves the
        // copy's brush alone, which gives the current brush.
        DcState stock = player_.Dc();
        return StockObject(index, stock) ? stock.brush : player_.Dc().brush;
    }
    // An empty slot, or one with a pen or font in it, falls through to the current brush.
    if (index < objects_.size() && objects_[index].kind == GdiObject::Kind::Brush) {
        return objects_[index].brush;
    }
    return player_.Dc().brush;
}

template <EmfReader::PointsCall Draw>
void EmfReader::Poly32(const Record& record) {
    // The five 32-bit point records share this layout of bounds, count and points, so the polyline
    // structure reads them all.
    const auto r = Fixed<U_EMRPOLYLINE>(record);
    DrawPoints<U_POINTL>(record, r.cptl, offsetof(U_EMRPOLYLINE, aptl), Draw);
}

template <EmfReader::PointsCall Draw>
void EmfReader::Poly16(const Record& record) {
    // Same layout as the 32-bit family except for the points, which take 4 bytes instead of 8.
    const auto r = Fixed<U_EMRPOLYLINE16>(record);
    DrawPoints<U_POINT16>(record, r.cpts, offsetof(U_EMRPOLYLINE16, apts), Draw);
}

template <EmfReader::FiguresCall Draw>
void EmfReader::PolyPoly32(const Record& record) {
    // nPolys counts the figures and cptl the points of all of them; DrawFigures holds the separate
    // counts against that total.
    const auto r = Fixed<U_EMRPOLYPOLYLINE>(record);
    DrawFigures<U_POINTL>(record, r.nPolys, r.cptl, offsetof(U_EMRPOLYPOLYLINE, aPolyCounts), Draw);
}

template <EmfReader::FiguresCall Draw>
void EmfReader::PolyPoly16(const Record& record) {
    const auto r = Fixed<U_EMRPOLYPOLYLINE16>(record);
    DrawFigures<U_POINT16>(record, r.nPolys, r.cpts, offsetof(U_EMRPOLYPOLYLINE16, aPolyCounts),
                           Draw);
}

template <void (Player::*Set)(double, double)>
void EmfReader::Extent(const Record& record) {
    // The window and viewport records have the same fields, so one structure serves both and Set
    // decides which extent changes.
    const auto r = Fixed<U_EMRSETWINDOWEXTEX>(record);
    (player_.*Set)(r.szlExtent.cx, r.szlExtent.cy);
}

template <void (Player::*Set)(double, double)>
void EmfReader::Origin(const Record& record) {
    const auto r = Fixed<U_EMRSETWINDOWORGEX>(record);
    (player_.*Set)(r.ptlOrigin.x, r.ptlOrigin.y);
}

template <void (Player::*Scale)(double, double, double, double)>
void EmfReader::ScaleExtent(const Record& record) {
    // The arguments go in pairs, numerator before denominator, x before y. Zero denominators are
    // passed on as they are, so the player has to deal with them.
    const auto r = Fixed<U_EMRSCALEVIEWPORTEXTEX>(record);
    (player_.*Scale)(r.xNum, r.xDenom, r.yNum, r.yDenom);
}

template <void (Player::*Go)(PointF)>
void EmfReader::Point(const Record& record) {
    (player_.*Go)(FromPointL(Fixed<U_EMRMOVETOEX>(record).ptl));
}

template <EmfReader::ShapeCall Shape>
void EmfReader::Box(const Record& record) {
    // Ellipse and rectangle records both consist of a single box.
    const U_RECTL b = Fixed<U_EMRELLIPSE>(record).rclBox;
    (player_.*Shape)(b.left, b.top, b.right, b.bottom);
}

template <Player::ArcKind Kind>
void EmfReader::Arc(const Record& record) {
    // Arc, chord and pie records differ in type alone; Kind tells the player how to close the
    // curve between the two points.
    const auto r = Fixed<U_EMRARC>(record);
    const U_RECTL& b = r.rclBox;
    player_.ArcShape(Kind, b.left, b.top, b.right, b.bottom, FromPointL(r.ptlStart),
                     FromPointL(r.ptlEnd));
}

// For records whose type says everything; the parameter stays unnamed because there is nothing to
// read.
template <void (Player::*Call)()>
void EmfReader::Plain(const Record&) {
    (player_.*Call)();
}

void EmfReader::SetMapMode(const Record& record) {
    const std::uint32_t mode = Fixed<U_EMRSETMAPMODE>(record).iMode;
    // A mode outside the known range is ignored and the earlier one stays in force, so mapMode
    // holds no value from the file that the mapping does not know.
    if (mode >= kMapText && mode <= kMapAnisotropic) {
        player_.Dc().mapMode = static_cast<int>(mode);
    }
}

void EmfReader::SetBkMode(const Record& record) {
    player_.SetBackgroundMode(Fixed<U_EMRSETBKMODE>(record).iMode);
}

void EmfReader::SetPolyFillMode(const Record& record) {
    player_.SetFillMode(Fixed<U_EMRSETPOLYFILLMODE>(record).iMode);
}

void EmfReader::SetBkColor(const Record& record) {
    player_.SetBackgroundColor(FromColorRef(Fixed<U_EMRSETBKCOLOR>(record).crColor));
}

void EmfReader::IntersectClipRect(const Record& record) {
    const U_RECTL c = Fixed<U_EMRINTERSECTCLIPRECT>(record).rclClip;
    player_.IntersectClip(c.left, c.top, c.right, c.bottom);
}

void EmfReader::RestoreDc(const Record& record) {
    player_.RestoreDc(Fixed<U_EMRRESTOREDC>(record).iRelative);
}

void EmfReader::SetWorldTransform(const Record& record) {
    const U_XFORM x = Fixed<U_EMRSETWORLDTRANSFORM>(record).xform;
    player_.SetWorldTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
}

void EmfReader::ModifyWorldTransform(const Record& record) {
    const auto r = Fixed<U_EMRMODIFYWORLDTRANSFORM>(record);
    const U_XFORM& x = r.xform;
    player_.ModifyWorldTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy,
                                 static_cast<int>(r.iMode));
}

void EmfReader::SelectObject(const Record& record) {
    const std::uint32_t index = Fixed<U_EMRSELECTOBJECT>(record).ihObject;
    // Stock handles carry the high bit and have no slot in the table, so they are sorted out
    // before the index is compared with its size. An unknown stock index changes nothing.
    if ((index & U_STOCK_OBJECT) != 0) {
        StockObject(index, player_.Dc());
    } else if (index < objects_.size()) {
        player_.Select(objects_[index]);
    }
}

void EmfReader::DeleteObject(const Record& record) {
    // The slot goes back to a default GdiObject. A stock handle lies far beyond the table because
    // of its high bit, so Set ignores its deletion.
    Set(Fixed<U_EMRDELETEOBJECT>(record).ihObject, {});
}

void EmfReader::CreatePen(const Record& record) {
    const auto r = Fixed<U_EMRCREATEPEN>(record);
    // The width of a logical pen is stored as a point, of which x alone counts.
    Set(r.ihPen,
        {GdiObject::Kind::Pen,
         PenFromStyle(r.lopn.lopnStyle, r.lopn.lopnWidth.x, FromColorRef(r.lopn.lopnColor)),
         {}});
}

void EmfReader::ExtCreatePen(const Record& record) {
    const auto r = Fixed<U_EMREXTCREATEPEN>(record);
    PenSpec pen = PenFromStyle(r.elp.elpPenStyle, r.elp.elpWidth, FromColorRef(r.elp.elpColor));
    // An extended pen can be invisible in two ways, by its pen style or by a null brush; either is
    // enough. Other brush styles are drawn in the pen's plain colour.
    pen.null = pen.null || r.elp.elpBrushStyle == U_BS_NULL;
    Set(r.ihPen, {GdiObject::Kind::Pen, pen, {}});
}

void EmfReader::CreateBrushIndirect(const Record& record) {
    const auto r = Fixed<U_EMRCREATEBRUSHINDIRECT>(record);
    Set(r.ihBrush, {GdiObject::Kind::Brush,
                    {},
                    BrushFromStyle(r.lb.lbStyle, FromColorRef(r.lb.lbColor), r.lb.lbHatch)});
}

void EmfReader::CreatePatternBrush(const Record& record) {
    // Both pattern brush records keep their handle in the same place, so one structure reads it.
    // The bitmap is not decoded; the slot gets a brush made from the style alone, so that later
    // selections of the handle find a brush.
    Set(Fixed<U_EMRCREATEDIBPATTERNBRUSHPT>(record).ihBrush,
        {GdiObject::Kind::Brush, {}, BrushFromStyle(3, {}, 0)});
}

void EmfReader::CreateOther(const Record& record) {
    // Palettes and fonts start with their handle; the slot is taken but never drawn with.
    Set(Fixed<U_EMRSELECTOBJECT>(record).ihObject, {GdiObject::Kind::Other, {}, {}});
}

void EmfReader::RoundRect(const Record& record) {
    const auto r = Fixed<U_EMRROUNDRECT>(record);
    const U_RECTL& b = r.rclBox;
    // The corner is the width and height of the ellipse that rounds it, in logical units like the
    // box.
    player_.RoundRect(b.left, b.top, b.right, b.bottom, r.szlCorner.cx, r.szlCorner.cy);
}

void EmfReader::FillRgn(const Record& record) {
    // The region's rectangles, each filled with the brush the record names.
    const raster::Brush brush = BrushAt(Fixed<U_EMRFILLRGN>(record).ihBrush);
    const std::size_t start = offsetof(U_EMRFILLRGN, RgnData);
    U_RGNDATAHEADER header;
    // The fixed part of the record ends before the region's own header, so that header needs its
    // own size check before it is copied.
    if (start + sizeof header > record.size) {
        return;
    }
    std::memcpy(&header, record.data + start, sizeof header);
    const std::size_t rects = start + sizeof header;
    // The rectangles start at `rects`, known to be within the record, so the subtraction cannot
    // wrap. A rectangle is charged as its four corners: 10 rectangles take 40 points from the
    // budget. The count is widened first so that the product fits.
    if (header.nCount > (record.size - rects) / sizeof(U_RECTL) ||
        !player_.TakePoints(std::uint64_t{header.nCount} * 4)) {
        return;
    }
    // Filling can spend the player's budget, so the loop asks again before the next rectangle.
    for (std::uint32_t i = 0; i < header.nCount && player_.Going(); ++i) {
        U_RECTL rect;
        std::memcpy(&rect, record.data + rects + std::size_t{i} * sizeof rect, sizeof rect);
        player_.FillLogicalRect(rect.left, rect.top, rect.right, rect.bottom, brush);
    }
}

void EmfReader::BitBlt(const Record& record) {
    const auto r = Fixed<U_EMRBITBLT>(record);
    // This record has no source size, so the destination's size stands in for it: a blit to 200 by
    // 100 takes 200 by 100 from the source.
    Blit(r, r.cDest, record);
}

void EmfReader::StretchBlt(const Record& record) {
    const auto r = Fixed<U_EMRSTRETCHBLT>(record);
    // Here the record gives the source size itself, so the two rectangles may differ and the
    // bitmap is scaled.
    Blit(r, r.cSrc, record);
}

void EmfReader::StretchDibits(const Record& record) {
    const auto r = Fixed<U_EMRSTRETCHDIBITS>(record);
    // This record has no pattern form: without a bitmap Dib returns nothing and the record draws
    // nothing.
    DrawRecordDib(r, r.cSrc, record);
}

// What the header record of an enhanced metafile says: the page and how the reference device
// maps onto it.
struct EmfHeader {
    // Zeroed, so that fields a short file does not reach read as zero.
    U_EMRHEADER header{};
    // The fallback of 96 pixels to the inch, about 3.78 per millimetre, holds when the header does
    // not give the device's size.
    double pixelsPerMmX = 96 / 25.4;
    double pixelsPerMmY = 96 / 25.4;
    // The top left corner of the page in device pixels; it need not be zero, as a frame may start
    // anywhere.
    double originX = 0, originY = 0;
    PageSize page;
};

// The header record, the page size and every check before the page is allocated.
Status StartEmf(Bytes bytes, const DecodeOptions& options, EmfHeader& h) {
    // The header record: at least up to the reference device's size in millimetres.
    constexpr std::size_t kHeaderMinimum = offsetof(U_EMRHEADER, cbPixelFormat);
    if (bytes.size() < kHeaderMinimum) {
        return Status::Failure("the file is too short for an enhanced metafile");
    }
    U_EMRHEADER& header = h.header;
    // An older header record may be shorter than the full structure, and so may the file. Fields
    // from cbPixelFormat on are not used, because behind a short header record those bytes belong
    // to the next record.
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
    // The record's own size is tested against the file here, which the copy below relies on.
    if (header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE ||
        header.emr.nSize < kHeaderMinimum || header.emr.nSize > bytes.size() ||
        header.emr.nSize % 4 != 0) {
        return Status::Failure("the enhanced metafile's header is broken");
    }
    RecordCopy copy;
    if (!U_emf_record_safe(copy.Take(bytes.data(), header.emr.nSize))) {
        return Status::Failure("the enhanced metafile's header is broken");
    }
    const U_RECTL& frame = header.rclFrame;
    const U_RECTL& bounds = header.rclBounds;
    // The frame, in hundredths of a millimetre, measured on the reference device; the bounds, in
    // its pixels, when the device's size is not given.
    std::int64_t& width = h.page.width;
    // Both names refer to h.page, so the branches below fill the result directly; both start at
    // zero.
    std::int64_t& height = h.page.height;
    // All four must be positive, which also rules out a division by zero below.
    const bool deviceKnown = header.szlDevice.cx > 0 && header.szlDevice.cy > 0 &&
                             header.szlMillimeters.cx > 0 && header.szlMillimeters.cy > 0;
    if (deviceKnown) {
        h.pixelsPerMmX = static_cast<double>(header.szlDevice.cx) / header.szlMillimeters.cx;
        h.pixelsPerMmY = static_cast<double>(header.szlDevice.cy) / header.szlMillimeters.cy;
    }
    // The edges are subtracted as doubles, since the difference of two 32-bit values can overflow
    // 32 bits.
    const double frameWidth = static_cast<double>(frame.right) - frame.left;
    const double frameHeight = static_cast<double>(frame.bottom) - frame.top;
    if (deviceKnown && frameWidth > 0 && frameHeight > 0) {
        // A device of 1600 pixels over 400 mm has 4 pixels per millimetre; a frame 10000 units
        // wide is 100 mm, so the page becomes 10000 * 4 / 100 = 400 pixels wide.
        width = std::llround(frameWidth * h.pixelsPerMmX / 100);
        height = std::llround(frameHeight * h.pixelsPerMmY / 100);
        h.originX = frame.left * h.pixelsPerMmX / 100;
        h.originY = frame.top * h.pixelsPerMmY / 100;
    }
    // Also reached when a tiny frame rounds to zero pixels, so the origin is replaced along with
    // the size.
    if (width <= 0 || height <= 0) {
        // The bounds include their last pixel, hence the 1: from 0 to 99 is 100 pixels. The
        // widening comes before the subtraction to avoid overflow, and a size that is still not
        // positive is left to CheckPage.
        width = static_cast<std::int64_t>(bounds.right) - bounds.left + 1;
        height = static_cast<std::int64_t>(bounds.bottom) - bounds.top + 1;
        h.originX = bounds.left;
        h.originY = bounds.top;
    }
    return CheckPage(width, height, header.nHandles, options);
}

}  // namespace

Status DecodeEmf(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    EmfHeader h;
    if (Status started = StartEmf(bytes, options, h); !started) {
        return started;
    }
    // The page is allocated only now that StartEmf has held its size and the handle count against
    // the limits.
    if (Status created = CreatePage(h.page, options, image); !created) {
        return created;
    }
    Player player(image, PlayerLimits::For(options.limits));
    // The mapping has to stand before the first record is played, because records are drawn as
    // they are read.
    player.UseEnhancedMapping(h.originX, h.originY, h.pixelsPerMmX, h.pixelsPerMmY);
    EmfReader reader(player, options, h.header.nHandles);
    // The walk starts behind the header record, which StartEmf has already read and checked.
    const WalkEnd end = reader.Play(bytes, h.header.emr.nSize);
    // A broken record means failure even when much was drawn before it, so the partial picture is
    // dropped.
    if (end == WalkEnd::Broken) {
        image.Destroy();
        return Status::Failure(
            "a record of the enhanced metafile runs past its end or has no size");
    }
    // A walk that was stopped by a budget passes false here and keeps what was drawn so far;
    // running out of bytes is refused only if the header declares more than the file holds.
    return CheckNotCutShort(end == WalkEnd::RanOut, h.header.nBytes, bytes.size(),
                            "enhanced metafile", image);
}

Result<PageSize> ReadEmfPage(Bytes bytes, const DecodeOptions& options) {
    EmfHeader h;
    // DecodeEmf starts with the same call, so the size reported here is the size it would draw.
    if (Status started = StartEmf(bytes, options, h); !started) {
        return started;
    }
    return h.page;
}

}  // namespace pagemoor::codecs::metafile
