// Enhanced metafiles: 32-bit records, each checked with libUEMF's own safety check before its
// structure is read, played onto the raster canvas. Text records are skipped: the kit has no
// font engine.

#include "imaging/codecs/metafile_internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <uemf.h>
#include <uemf_safe.h>

namespace pagemoor::codecs::metafile {

namespace {

raster::Color FromColorRef(const U_COLORREF& c) {
    return ColorFromRef(c.Red, c.Green, c.Blue);
}

PointF FromPointL(const U_POINTL& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The records this reader understands; only these are given to the safety check, which knows
// every one of them.
bool IsPlayed(std::uint32_t type) {
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTEXTEX:
    case U_EMR_SETVIEWPORTORGEX:
    case U_EMR_SETMAPMODE:
    case U_EMR_SETBKMODE:
    case U_EMR_SETPOLYFILLMODE:
    case U_EMR_SETBKCOLOR:
    case U_EMR_MOVETOEX:
    case U_EMR_INTERSECTCLIPRECT:
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX:
    case U_EMR_SAVEDC:
    case U_EMR_RESTOREDC:
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM:
    case U_EMR_SELECTOBJECT:
    case U_EMR_CREATEPEN:
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_DELETEOBJECT:
    case U_EMR_ELLIPSE:
    case U_EMR_RECTANGLE:
    case U_EMR_ROUNDRECT:
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_LINETO:
    case U_EMR_BEGINPATH:
    case U_EMR_ENDPATH:
    case U_EMR_CLOSEFIGURE:
    case U_EMR_FILLPATH:
    case U_EMR_STROKEANDFILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_ABORTPATH:
    case U_EMR_FILLRGN:
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_STRETCHDIBITS:
    case U_EMR_EXTCREATEPEN:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEPALETTE:
    case U_EMR_EXTCREATEFONTINDIRECTW:
        return true;
    default:
        return false;
    }
}

// The stock objects, selected by index with the high bit set.
bool StockObject(std::uint32_t index, DcState& dc) {
    const auto grey = [](std::uint8_t v) {
        return raster::Brush{raster::Brush::Style::Solid, {v, v, v}, {}};
    };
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

class EmfReader {
public:
    EmfReader(Player& player, const DecodeOptions& options, std::size_t handles)
        : player_(player)
        , options_(options)
        , objects_(std::max<std::size_t>(handles, 1)) {}

    void Play(const char* record, std::size_t size, std::uint32_t type);

private:
    template <typename Point>
    bool Points(const char* record, std::size_t size, std::size_t offset, std::uint64_t count,
                Polygon& out) {
        if (offset > size || count > (size - offset) / sizeof(Point) ||
            !player_.TakePoints(count)) {
            return false;
        }
        out.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < out.size(); ++i) {
            Point p;
            std::memcpy(&p, record + offset + i * sizeof(Point), sizeof p);
            out[i] = {static_cast<double>(p.x), static_cast<double>(p.y)};
        }
        return true;
    }
    template <typename Point>
    void Poly(const char* record, std::size_t size, std::uint32_t type, std::uint32_t count,
              std::size_t offset);
    template <typename Point>
    void PolyPoly(const char* record, std::size_t size, std::uint32_t type, std::uint32_t polys,
                  std::uint32_t points, std::size_t countsOffset);
    void Set(std::uint32_t index, const GdiObject& object) {
        if (index < objects_.size()) {
            objects_[index] = object;
        }
    }
    // The DIB a record carries at (offBmi, cbBmi) and (offBits, cbBits), joined.
    Bytes Dib(const char* record, std::size_t size, std::uint32_t offBmi, std::uint32_t cbBmi,
              std::uint32_t offBits, std::uint32_t cbBits) {
        if (cbBmi == 0 || offBmi > size || cbBmi > size - offBmi || offBits > size ||
            cbBits > size - offBits) {
            return {};
        }
        dib_.assign(record + offBmi, record + offBmi + cbBmi);
        dib_.insert(dib_.end(), record + offBits, record + offBits + cbBits);
        return dib_;
    }
    // Draws the DIB of a blit record, its source rectangle of sourceSize stretched over the
    // destination.
    template <typename Record>
    void DrawRecordDib(const Record& r, U_POINTL sourceSize, const char* record, std::size_t size) {
        DrawDib(player_, Dib(record, size, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc),
                options_, r.Src.x, r.Src.y, sourceSize.x, sourceSize.y, r.Dest.x, r.Dest.y,
                r.cDest.x, r.cDest.y);
    }
    // A blit without a source bitmap is a pattern fill with the current brush.
    template <typename Record>
    void Blit(const Record& r, U_POINTL sourceSize, const char* record, std::size_t size) {
        if (r.cbBmiSrc == 0) {
            player_.PatBlt(r.Dest.x, r.Dest.y, static_cast<double>(r.Dest.x) + r.cDest.x,
                           static_cast<double>(r.Dest.y) + r.cDest.y, r.dwRop);
            return;
        }
        DrawRecordDib(r, sourceSize, record, size);
    }

    Player& player_;
    const DecodeOptions& options_;
    std::vector<GdiObject> objects_;
    std::vector<std::uint8_t> dib_;
};

template <typename Point>
void EmfReader::Poly(const char* record, std::size_t size, std::uint32_t type, std::uint32_t count,
                     std::size_t offset) {
    Polygon points;
    if (!Points<Point>(record, size, offset, count, points)) {
        return;
    }
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYBEZIER16:
        player_.PolyBezier(points);
        break;
    case U_EMR_POLYGON:
    case U_EMR_POLYGON16:
        player_.PolyPolygon({std::move(points)});
        break;
    case U_EMR_POLYLINE:
    case U_EMR_POLYLINE16:
        player_.Polyline(points);
        break;
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYBEZIERTO16:
        player_.PolyBezierTo(points);
        break;
    default:
        player_.PolylineTo(points);
        break;
    }
}

template <typename Point>
void EmfReader::PolyPoly(const char* record, std::size_t size, std::uint32_t type,
                         std::uint32_t polys, std::uint32_t points, std::size_t countsOffset) {
    if (countsOffset > size || polys > (size - countsOffset) / 4) {
        return;
    }
    std::size_t offset = countsOffset + std::size_t{polys} * 4;
    std::uint64_t total = 0;
    std::vector<Polygon> shapes;
    for (std::uint32_t i = 0; i < polys; ++i) {
        std::uint32_t count = 0;
        std::memcpy(&count, record + countsOffset + std::size_t{i} * 4, 4);
        total += count;
        Polygon shape;
        if (total > points || !Points<Point>(record, size, offset, count, shape)) {
            return;
        }
        offset += std::size_t{count} * sizeof(Point);
        shapes.push_back(std::move(shape));
    }
    if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16) {
        player_.PolyPolygon(shapes);
    } else {
        player_.PolyPolyline(shapes);
    }
}

void EmfReader::Play(const char* record, std::size_t size, std::uint32_t type) {
    DcState& dc = player_.Dc();
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO: {
        U_EMRPOLYLINE r;
        std::memcpy(&r, record, sizeof r);
        Poly<U_POINTL>(record, size, type, r.cptl, offsetof(U_EMRPOLYLINE, aptl));
        break;
    }
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16: {
        U_EMRPOLYLINE16 r;
        std::memcpy(&r, record, sizeof r);
        Poly<U_POINT16>(record, size, type, r.cpts, offsetof(U_EMRPOLYLINE16, apts));
        break;
    }
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON: {
        U_EMRPOLYPOLYLINE r;
        std::memcpy(&r, record, sizeof r);
        PolyPoly<U_POINTL>(record, size, type, r.nPolys, r.cptl,
                           offsetof(U_EMRPOLYPOLYLINE, aPolyCounts));
        break;
    }
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16: {
        U_EMRPOLYPOLYLINE16 r;
        std::memcpy(&r, record, sizeof r);
        PolyPoly<U_POINT16>(record, size, type, r.nPolys, r.cpts,
                            offsetof(U_EMRPOLYPOLYLINE16, aPolyCounts));
        break;
    }
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX: {
        U_EMRSETWINDOWEXTEX r;
        std::memcpy(&r, record, sizeof r);
        if (r.szlExtent.cx == 0 || r.szlExtent.cy == 0) {
            break;
        }
        if (type == U_EMR_SETWINDOWEXTEX) {
            dc.windowExtX = r.szlExtent.cx;
            dc.windowExtY = r.szlExtent.cy;
        } else {
            dc.viewportExtX = r.szlExtent.cx;
            dc.viewportExtY = r.szlExtent.cy;
        }
        break;
    }
    case U_EMR_SETWINDOWORGEX:
    case U_EMR_SETVIEWPORTORGEX: {
        U_EMRSETWINDOWORGEX r;
        std::memcpy(&r, record, sizeof r);
        if (type == U_EMR_SETWINDOWORGEX) {
            dc.windowOrgX = r.ptlOrigin.x;
            dc.windowOrgY = r.ptlOrigin.y;
        } else {
            dc.viewportOrgX = r.ptlOrigin.x;
            dc.viewportOrgY = r.ptlOrigin.y;
        }
        break;
    }
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        U_EMRSCALEVIEWPORTEXTEX r;
        std::memcpy(&r, record, sizeof r);
        if (r.xNum == 0 || r.xDenom == 0 || r.yNum == 0 || r.yDenom == 0) {
            break;
        }
        double& x = type == U_EMR_SCALEWINDOWEXTEX ? dc.windowExtX : dc.viewportExtX;
        double& y = type == U_EMR_SCALEWINDOWEXTEX ? dc.windowExtY : dc.viewportExtY;
        x = x * r.xNum / r.xDenom;
        y = y * r.yNum / r.yDenom;
        break;
    }
    case U_EMR_SETMAPMODE: {
        U_EMRSETMAPMODE r;
        std::memcpy(&r, record, sizeof r);
        if (r.iMode >= kMapText && r.iMode <= kMapAnisotropic) {
            dc.mapMode = static_cast<int>(r.iMode);
        }
        break;
    }
    case U_EMR_SETBKMODE:
    case U_EMR_SETPOLYFILLMODE: {
        U_EMRSETMAPMODE r;
        std::memcpy(&r, record, sizeof r);
        if (type == U_EMR_SETBKMODE) {
            dc.background.opaque = r.iMode == 2;
        } else {
            dc.fillRule = r.iMode == 2 ? raster::FillRule::Winding : raster::FillRule::Alternate;
        }
        break;
    }
    case U_EMR_SETBKCOLOR: {
        U_EMRSETBKCOLOR r;
        std::memcpy(&r, record, sizeof r);
        dc.background.color = FromColorRef(r.crColor);
        break;
    }
    case U_EMR_MOVETOEX:
    case U_EMR_LINETO: {
        U_EMRMOVETOEX r;
        std::memcpy(&r, record, sizeof r);
        if (type == U_EMR_MOVETOEX) {
            player_.MoveTo(FromPointL(r.ptl));
        } else {
            player_.LineTo(FromPointL(r.ptl));
        }
        break;
    }
    case U_EMR_INTERSECTCLIPRECT: {
        U_EMRINTERSECTCLIPRECT r;
        std::memcpy(&r, record, sizeof r);
        player_.IntersectClip(r.rclClip.left, r.rclClip.top, r.rclClip.right, r.rclClip.bottom);
        break;
    }
    case U_EMR_SAVEDC:
        player_.SaveDc();
        break;
    case U_EMR_RESTOREDC: {
        U_EMRRESTOREDC r;
        std::memcpy(&r, record, sizeof r);
        player_.RestoreDc(r.iRelative);
        break;
    }
    case U_EMR_SETWORLDTRANSFORM: {
        U_EMRSETWORLDTRANSFORM r;
        std::memcpy(&r, record, sizeof r);
        const U_XFORM& x = r.xform;
        player_.SetWorldTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
        break;
    }
    case U_EMR_MODIFYWORLDTRANSFORM: {
        U_EMRMODIFYWORLDTRANSFORM r;
        std::memcpy(&r, record, sizeof r);
        const U_XFORM& x = r.xform;
        player_.ModifyWorldTransform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy,
                                     static_cast<int>(r.iMode));
        break;
    }
    case U_EMR_SELECTOBJECT: {
        U_EMRSELECTOBJECT r;
        std::memcpy(&r, record, sizeof r);
        if ((r.ihObject & U_STOCK_OBJECT) != 0) {
            StockObject(r.ihObject, dc);
        } else if (r.ihObject < objects_.size()) {
            const GdiObject& object = objects_[r.ihObject];
            if (object.kind == GdiObject::Kind::Pen) {
                dc.pen = object.pen;
            } else if (object.kind == GdiObject::Kind::Brush) {
                dc.brush = object.brush;
            }
        }
        break;
    }
    case U_EMR_DELETEOBJECT: {
        U_EMRSELECTOBJECT r;
        std::memcpy(&r, record, sizeof r);
        Set(r.ihObject, {});
        break;
    }
    case U_EMR_CREATEPEN: {
        U_EMRCREATEPEN r;
        std::memcpy(&r, record, sizeof r);
        Set(r.ihPen,
            {GdiObject::Kind::Pen,
             PenFromStyle(r.lopn.lopnStyle, r.lopn.lopnWidth.x, FromColorRef(r.lopn.lopnColor)),
             {}});
        break;
    }
    case U_EMR_EXTCREATEPEN: {
        U_EMREXTCREATEPEN r;
        std::memcpy(&r, record, sizeof r);
        PenSpec pen = PenFromStyle(r.elp.elpPenStyle, r.elp.elpWidth, FromColorRef(r.elp.elpColor));
        pen.null = pen.null || r.elp.elpBrushStyle == U_BS_NULL;
        Set(r.ihPen, {GdiObject::Kind::Pen, pen, {}});
        break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        U_EMRCREATEBRUSHINDIRECT r;
        std::memcpy(&r, record, sizeof r);
        Set(r.ihBrush, {GdiObject::Kind::Brush,
                        {},
                        BrushFromStyle(r.lb.lbStyle, FromColorRef(r.lb.lbColor), r.lb.lbHatch)});
        break;
    }
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH: {
        U_EMRCREATEDIBPATTERNBRUSHPT r;
        std::memcpy(&r, record, sizeof r);
        Set(r.ihBrush, {GdiObject::Kind::Brush, {}, BrushFromStyle(3, {}, 0)});
        break;
    }
    case U_EMR_CREATEPALETTE:
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        // Both start with their handle; the slot is taken but never drawn with.
        U_EMRSELECTOBJECT r;
        std::memcpy(&r, record, sizeof r);
        Set(r.ihObject, {GdiObject::Kind::Other, {}, {}});
        break;
    }
    case U_EMR_RECTANGLE:
    case U_EMR_ELLIPSE: {
        U_EMRELLIPSE r;
        std::memcpy(&r, record, sizeof r);
        const U_RECTL& b = r.rclBox;
        if (type == U_EMR_RECTANGLE) {
            player_.Rectangle(b.left, b.top, b.right, b.bottom);
        } else {
            player_.Ellipse(b.left, b.top, b.right, b.bottom);
        }
        break;
    }
    case U_EMR_ROUNDRECT: {
        U_EMRROUNDRECT r;
        std::memcpy(&r, record, sizeof r);
        const U_RECTL& b = r.rclBox;
        player_.RoundRect(b.left, b.top, b.right, b.bottom, r.szlCorner.cx, r.szlCorner.cy);
        break;
    }
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE: {
        U_EMRARC r;
        std::memcpy(&r, record, sizeof r);
        const U_RECTL& b = r.rclBox;
        const auto kind = type == U_EMR_ARC     ? Player::ArcKind::Arc
                          : type == U_EMR_CHORD ? Player::ArcKind::Chord
                                                : Player::ArcKind::Pie;
        player_.ArcShape(kind, b.left, b.top, b.right, b.bottom, FromPointL(r.ptlStart),
                         FromPointL(r.ptlEnd));
        break;
    }
    case U_EMR_BEGINPATH:
        player_.BeginPath();
        break;
    case U_EMR_ENDPATH:
        player_.EndPath();
        break;
    case U_EMR_CLOSEFIGURE:
        player_.CloseFigure();
        break;
    case U_EMR_ABORTPATH:
        player_.AbortPath();
        break;
    case U_EMR_FILLPATH:
        player_.FillPath();
        break;
    case U_EMR_STROKEPATH:
        player_.StrokePath();
        break;
    case U_EMR_STROKEANDFILLPATH:
        player_.StrokeAndFillPath();
        break;
    case U_EMR_FILLRGN: {
        // The region's rectangles, each filled with the brush the record names.
        U_EMRFILLRGN r;
        std::memcpy(&r, record, sizeof r);
        raster::Brush brush = dc.brush;
        if ((r.ihBrush & U_STOCK_OBJECT) != 0) {
            DcState stock = dc;
            if (StockObject(r.ihBrush, stock)) {
                brush = stock.brush;
            }
        } else if (r.ihBrush < objects_.size() &&
                   objects_[r.ihBrush].kind == GdiObject::Kind::Brush) {
            brush = objects_[r.ihBrush].brush;
        }
        const std::size_t start = offsetof(U_EMRFILLRGN, RgnData);
        U_RGNDATAHEADER header;
        if (start + sizeof header > size) {
            break;
        }
        std::memcpy(&header, record + start, sizeof header);
        const std::size_t rects = start + sizeof header;
        if (header.nCount > (size - rects) / sizeof(U_RECTL) ||
            !player_.TakePoints(std::uint64_t{header.nCount} * 4)) {
            break;
        }
        for (std::uint32_t i = 0; i < header.nCount && player_.Going(); ++i) {
            U_RECTL rect;
            std::memcpy(&rect, record + rects + std::size_t{i} * sizeof rect, sizeof rect);
            player_.FillLogicalRect(rect.left, rect.top, rect.right, rect.bottom, brush);
        }
        break;
    }
    case U_EMR_BITBLT: {
        U_EMRBITBLT r;
        std::memcpy(&r, record, sizeof r);
        Blit(r, r.cDest, record, size);
        break;
    }
    case U_EMR_STRETCHBLT: {
        U_EMRSTRETCHBLT r;
        std::memcpy(&r, record, sizeof r);
        Blit(r, r.cSrc, record, size);
        break;
    }
    case U_EMR_STRETCHDIBITS: {
        U_EMRSTRETCHDIBITS r;
        std::memcpy(&r, record, sizeof r);
        DrawRecordDib(r, r.cSrc, record, size);
        break;
    }
    default:
        break;
    }
}

// What the header record of an enhanced metafile says: the page and how the reference device
// maps onto it.
struct EmfHeader {
    U_EMRHEADER header{};
    double pixelsPerMmX = 96 / 25.4;
    double pixelsPerMmY = 96 / 25.4;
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
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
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
    std::int64_t& height = h.page.height;
    const bool deviceKnown = header.szlDevice.cx > 0 && header.szlDevice.cy > 0 &&
                             header.szlMillimeters.cx > 0 && header.szlMillimeters.cy > 0;
    if (deviceKnown) {
        h.pixelsPerMmX = static_cast<double>(header.szlDevice.cx) / header.szlMillimeters.cx;
        h.pixelsPerMmY = static_cast<double>(header.szlDevice.cy) / header.szlMillimeters.cy;
    }
    const double frameWidth = static_cast<double>(frame.right) - frame.left;
    const double frameHeight = static_cast<double>(frame.bottom) - frame.top;
    if (deviceKnown && frameWidth > 0 && frameHeight > 0) {
        width = std::llround(frameWidth * h.pixelsPerMmX / 100);
        height = std::llround(frameHeight * h.pixelsPerMmY / 100);
        h.originX = frame.left * h.pixelsPerMmX / 100;
        h.originY = frame.top * h.pixelsPerMmY / 100;
    }
    if (width <= 0 || height <= 0) {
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
    if (Status created = CreatePage(h.page, options, image); !created) {
        return created;
    }
    Player player(image, PlayerLimits::For(options.limits));
    player.UseEnhancedMapping(h.originX, h.originY, h.pixelsPerMmX, h.pixelsPerMmY);
    EmfReader reader(player, options, h.header.nHandles);

    RecordCopy copy;
    std::size_t offset = h.header.emr.nSize;
    bool endRecord = false;
    while (offset < bytes.size() && player.TakeRecord()) {
        if (bytes.size() - offset < sizeof(U_EMR)) {
            offset = bytes.size();
            break;  // a few bytes of padding after the last record
        }
        U_EMR emr;
        std::memcpy(&emr, bytes.data() + offset, sizeof emr);
        if (emr.nSize < sizeof(U_EMR) || emr.nSize % 4 != 0 || emr.nSize > bytes.size() - offset) {
            image.Destroy();
            return Status::Failure(
                "a record of the enhanced metafile runs past its end or has no size");
        }
        if (emr.iType == U_EMR_EOF) {
            endRecord = true;
            break;
        }
        if (IsPlayed(emr.iType)) {
            const char* record = copy.Take(bytes.data() + offset, emr.nSize);
            // A record that contradicts itself (counts or offsets beyond its size) is skipped.
            if (U_emf_record_safe(record)) {
                reader.Play(record, emr.nSize, emr.iType);
            }
        }
        offset += emr.nSize;
    }
    return CheckNotCutShort(!endRecord && offset >= bytes.size(), h.header.nBytes, bytes.size(),
                            "enhanced metafile", image);
}

Result<PageSize> ReadEmfPage(Bytes bytes, const DecodeOptions& options) {
    EmfHeader h;
    if (Status started = StartEmf(bytes, options, h); !started) {
        return started;
    }
    return h.page;
}

}  // namespace pagemoor::codecs::metafile
