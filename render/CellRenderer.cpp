#include "render/CellRenderer.h"

#include "model/MapCell.h"
#include "platform/ImageList.h"
#include "platform/QtRect.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

const QColor FixedGrey(0xA0, 0xA0, 0xA0);
// Half the cache for converted tiles, a quarter for overlays and fixed
// cells, a quarter for composed cells, so that filling one never throws away
// what a caller still holds of another.
constexpr size_t MaxFormBytes = CellRenderCache::MaxBytes / 2;
constexpr size_t MaxOverlayBytes = CellRenderCache::MaxBytes / 4;
constexpr size_t MaxComposedBytes = CellRenderCache::MaxBytes / 4;

size_t ImageBytes(const QImage& image) { return image.isNull() ? 0 : size_t(image.sizeInBytes()); }

// Draws the guide marks and the collision shape of key onto a transparent
// image, and notes what the drawing leaves on the canvas.
CellOverlay MakeOverlay(const OverlayKey& key)
{
    constexpr int M = CellOverlay::Margin;
    CellOverlay ov;
    QImage image(key.width + 2 * M, key.height + 2 * M, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Rect d{M, M, M + key.width, M + key.height};
    {
        QPainter painter(&image);
        // The hatch pattern lies where it would lie on the grid.
        painter.setBrushOrigin(QPoint((M - key.phaseX) & 7, (M - key.phaseY) & 7));
        Canvas canvas;
        canvas.Bind(&painter);
        key.before.ApplyTo(canvas);
        const QPoint start(-(1 << 20), -(1 << 20));
        canvas.MoveTo(start.x(), start.y());
        if (key.guide != 0)
            DrawGuideMarks(canvas, d, key.guide == 2 ? 32 : 8);
        if (key.code >= 0)
            DrawCollisionOverlay(canvas, d, CollisionCode(uint8_t(key.code)));
        ov.after = CanvasState::Of(canvas);
        ov.penMoved = canvas.PenPos() != start;
        ov.penPos = canvas.PenPos() - QPoint(M, M);
        canvas.Unbind();
    }
    bool any = false;
    QRect beyond;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 0)
                continue;
            any = true;
            if (alpha != 255)
                ov.clean = false;
            if (d.Contains(x, y))
                ov.pixels.push_back({uint16_t(x - M), uint16_t(y - M), row[x]});
            else
                beyond |= QRect(x, y, 1, 1);
        }
    }
    if (!beyond.isEmpty()) {
        ov.outside = image.copy(beyond);
        for (int y = 0; y < beyond.height(); ++y)
            for (int x = 0; x < beyond.width(); ++x)
                if (d.Contains(beyond.left() + x, beyond.top() + y))
                    ov.outside.setPixel(x, y, 0);
        ov.outsideAt = beyond.topLeft() - QPoint(M, M);
    }
    if (any)
        ov.image = std::move(image);
    return ov;
}

size_t OverlayBytes(const CellOverlay& ov)
{
    return sizeof(CellOverlay) + ImageBytes(ov.image) + ImageBytes(ov.outside) + ov.pixels.size() * sizeof(ov.pixels[0]);
}

// Fills dst (kx x ky times the size of src) with src, each pixel repeated
// kx times across and ky times down: the nearest-pixel stretch.
void ScaleInto(const QImage& src, QImage& dst, int kx, int ky)
{
    const int sw = src.width(), sh = src.height(), dw = dst.width();
    const size_t stride = size_t(dst.bytesPerLine()) / sizeof(QRgb);
    QRgb* __restrict out = reinterpret_cast<QRgb*>(dst.bits());
    const QRgb* __restrict in = reinterpret_cast<const QRgb*>(src.constBits());
    const size_t rowBytes = size_t(dw) * sizeof(QRgb);
    for (int sy = 0; sy < sh; ++sy) {
        QRgb* __restrict first = out + size_t(sy) * size_t(ky) * stride;
        const QRgb* __restrict s = in + size_t(sy) * size_t(sw);
        if (kx == 1) {
            std::memcpy(first, s, rowBytes);
        } else {
            QRgb* __restrict p = first;
            for (int x = 0; x < sw; ++x) {
                const QRgb v = s[x];
                for (int i = 0; i < kx; ++i)
                    *p++ = v;
            }
        }
        for (int r = 1; r < ky; ++r)
            std::memcpy(first + size_t(r) * stride, first, rowBytes);
    }
}

// Whether the form of an image of images drawn over at most width x height
// pixels is too large to keep.
bool FormTooLarge(const ImageList& images, int width, int height)
{
    const size_t w = size_t(std::min(images.Width(), std::max(width, 0)));
    const size_t h = size_t(std::min(images.Height(), std::max(height, 0)));
    return w * h * sizeof(QRgb) > CellRenderCache::MaxImageBytes;
}

// A cell put together into into: form stretched kx x ky times, the look's
// pixels over it.
void ComposeCell(const QImage& form, const CellOverlay& look, int kx, int ky, QImage& into)
{
    ScaleInto(form, into, kx, ky);
    QRgb* pixels = reinterpret_cast<QRgb*>(into.bits());
    const size_t stride = size_t(into.bytesPerLine()) / sizeof(QRgb);
    for (const CellOverlay::Pixel& p : look.pixels)
        pixels[p.y * stride + p.x] = p.color;
}

// The pixels of d on the painter's own 32-bit image, when the painter draws
// straight onto one (no clip, only a whole-pixel shift) and d lies inside
// it: a cell assembled there needs no copy. A null image otherwise. Used
// only on a grid's cache-sized band: written cell by cell, a whole view
// would be slower than drawing a copy of each cell.
QImage DirectTarget(QPainter& painter, const Rect& d)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping())
        return {};
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32)
        return {};
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return {};
    const QRect area = ToQRect(d).translated(int(t.dx()), int(t.dy()));
    if (!image->rect().contains(area))
        return {};
    return QImage(image->scanLine(area.top()) + size_t(area.left()) * sizeof(QRgb), area.width(), area.height(),
                  image->bytesPerLine(), QImage::Format_RGB32);
}

// A fixed cell: grey, with its label centred where it fits strictly.
void PaintFixedCell(Canvas& canvas, const Rect& d, int label)
{
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColor(FixedGrey);
    canvas.FillRect(d);
    if (label == -1)
        return;
    const std::string text = std::to_string(label);
    const int tw = canvas.TextWidth(text), th = canvas.TextHeight(text);
    if (tw < d.Width() && th < d.Height()) {
        canvas.SetFontColor(Qt::black);
        canvas.TextOut(d.left + (d.Width() - tw) / 2, d.top + (d.Height() - th) / 2, text);
    }
}

// A fixed cell from the cache's drawing of it, leaving the canvas as the
// drawing does; drawn straight where the cache keeps none, the pen mode
// changes its colours, or the device has more pixels than the drawing (the
// label's text is drawn sharp at the device's scale).
void DrawFixedCell(Canvas& canvas, CellRenderCache& cache, const Rect& d, int label)
{
    QPainter* painter = canvas.Painter();
    const bool plainDevice = painter && painter->device() && painter->device()->devicePixelRatioF() == 1.0;
    const FixedCellLook* look = canvas.Mode() == PenMode::Copy && plainDevice
                                    ? cache.FixedCell(label, d.Width(), d.Height(), canvas.Font())
                                    : nullptr;
    if (!look) {
        PaintFixedCell(canvas, d, label);
        return;
    }
    painter->drawImage(QPoint(d.left, d.top), look->image);
    canvas.SetBrushStyle(BrushStyle::Solid);
    canvas.SetBrushColor(FixedGrey);
    if (look->labelled) {
        canvas.SetFontColor(Qt::black);
        canvas.MoveTo(d.left + look->penPos.x(), d.top + look->penPos.y());
    }
}

void ApplyOverlayState(Canvas& canvas, const CellOverlay& ov, const Rect& d)
{
    ov.after.ApplyTo(canvas);
    if (ov.penMoved)
        canvas.MoveTo(d.left + ov.penPos.x(), d.top + ov.penPos.y());
}

} // namespace

CanvasState CanvasState::Of(const Canvas& canvas)
{
    return {canvas.PenColor(), canvas.PenWidth(), canvas.Mode(), canvas.BrushColor(), canvas.Brush()};
}

void CanvasState::ApplyTo(Canvas& canvas) const
{
    canvas.SetPenColor(penColor);
    canvas.SetPenWidth(penWidth);
    canvas.SetPenMode(penMode);
    canvas.SetBrushColor(brushColor);
    canvas.SetBrushStyle(brushStyle);
}

size_t OverlayKeyHash::operator()(const OverlayKey& k) const
{
    size_t h = 0;
    const auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(uint64_t(k.width) << 32 | uint32_t(k.height));
    mix(uint64_t(k.guide) << 40 | uint64_t(k.code + 1) << 16 | uint64_t(k.phaseX) << 8 | uint64_t(k.phaseY));
    mix(uint64_t(k.before.penColor.rgba()) << 32 | k.before.brushColor.rgba());
    mix(uint64_t(k.before.penWidth) << 16 | uint64_t(k.before.penMode) << 8 | uint64_t(k.before.brushStyle));
    return h;
}

void CellRenderCache::Clear()
{
    tiles_ = nullptr;
    formAt_.clear();
    made_.clear();
    reduced_.clear();
    overlays_.clear();
    fixedCells_.clear();
    composed_.clear();
    seenLook_.clear();
    formBytes_ = 0;
    overlayBytes_ = 0;
    composedBytes_ = 0;
}

void CellRenderCache::DropLooks()
{
    // Composed cells and the marks of looks seen name the looks.
    overlays_.clear();
    fixedCells_.clear();
    composed_.clear();
    std::fill(seenLook_.begin(), seenLook_.end(), nullptr);
    overlayBytes_ = 0;
    composedBytes_ = 0;
}

void CellRenderCache::DropForms()
{
    std::fill(formAt_.begin(), formAt_.end(), -1);
    made_.clear();
    reduced_.clear();
    formBytes_ = 0;
}

void CellRenderCache::UseTiles(const ImageList& images)
{
    if (&images == tiles_ && images.Generation() == generation_ && images.Count() == count_)
        return;
    tiles_ = &images;
    generation_ = images.Generation();
    count_ = images.Count();
    colors_.resize(256);
    for (int i = 0; i < 256; ++i)
        colors_[i] = images.Palette()[size_t(i)].ToRgb();
    formAt_.assign(size_t(count_) * 4, -1);
    made_.clear();
    composed_.clear();
    seenLook_.assign(size_t(count_) * 4, nullptr);
    composedBytes_ = 0;
    reduced_.clear();
    formBytes_ = 0;
}

const QImage* CellRenderCache::TileForm(const ImageList& images, int index, int flips, int width, int height)
{
    UseTiles(images);
    const uint8_t* src = images.Pixels(index);
    if (!src || width <= 0 || height <= 0 || FormTooLarge(images, width, height))
        return nullptr;
    flips &= 3;
    const int iw = images.Width(), ih = images.Height();
    const int w = std::min(iw, width), h = std::min(ih, height);
    const bool reduced = w < iw || h < ih;
    const uint64_t key = uint64_t(index) << 34 | uint64_t(flips) << 32 | uint64_t(w) << 16 | uint64_t(h);
    if (reduced) {
        if (const auto it = reduced_.find(key); it != reduced_.end())
            return &it->second;
    } else if (const int32_t at = formAt_[size_t(index) * 4 + size_t(flips)]; at >= 0) {
        return &made_[size_t(at)];
    }

    if (formBytes_ + size_t(w) * size_t(h) * 4 > MaxFormBytes)
        DropForms();
    QImage made(w, h, QImage::Format_RGB32);
    const QRgb* colors = colors_.constData();
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(made.scanLine(y));
        // The image pixel a stretched drawing takes for form pixel (x, y).
        const int sy = reduced ? int(int64_t(y) * ih / h) : y;
        const uint8_t* in = src + size_t((flips & 2) ? ih - 1 - sy : sy) * size_t(iw);
        if (!reduced && !(flips & 1)) {
            for (int x = 0; x < w; ++x)
                row[x] = colors[in[x]];
        } else if (!reduced) {
            for (int x = 0; x < w; ++x)
                row[x] = colors[in[iw - 1 - x]];
        } else {
            for (int x = 0; x < w; ++x) {
                const int sx = int(int64_t(x) * iw / w);
                row[x] = colors[in[(flips & 1) ? iw - 1 - sx : sx]];
            }
        }
    }
    formBytes_ += ImageBytes(made);
    if (reduced)
        return &reduced_.emplace(key, std::move(made)).first->second;
    formAt_[size_t(index) * 4 + size_t(flips)] = int32_t(made_.size());
    return &made_.emplace_back(std::move(made));
}

const CellOverlay* CellRenderCache::Overlay(const OverlayKey& key)
{
    if (const auto it = overlays_.find(key); it != overlays_.end())
        return &it->second;
    constexpr int M = CellOverlay::Margin;
    if (size_t(std::max(key.width, 0) + 2 * M) * size_t(std::max(key.height, 0) + 2 * M) * 4 > MaxImageBytes)
        return nullptr;
    CellOverlay ov = MakeOverlay(key);
    if (overlayBytes_ + OverlayBytes(ov) > MaxOverlayBytes)
        DropLooks();
    overlayBytes_ += OverlayBytes(ov);
    return &overlays_.emplace(key, std::move(ov)).first->second;
}

const FixedCellLook* CellRenderCache::FixedCell(int label, int width, int height, const QFont& font)
{
    if (width <= 0 || height <= 0 || size_t(width) * size_t(height) * 4 > MaxImageBytes)
        return nullptr;
    if (font != fixedFont_) {
        DropLooks();
        fixedFont_ = font;
    }
    const uint64_t key = uint64_t(uint32_t(label)) << 32 | uint64_t(width) << 16 | uint64_t(height);
    if (const auto it = fixedCells_.find(key); it != fixedCells_.end())
        return &it->second;
    // Fixed cells share the overlays' quarter of the cache.
    const size_t bytes = sizeof(FixedCellLook) + size_t(width) * size_t(height) * 4;
    if (overlayBytes_ + bytes > MaxOverlayBytes)
        DropLooks();
    overlayBytes_ += bytes;
    FixedCellLook look;
    look.image = QImage(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&look.image);
        Canvas canvas;
        canvas.Bind(&painter);
        canvas.SetFont(font);
        const QPoint start(-(1 << 20), -(1 << 20));
        canvas.MoveTo(start.x(), start.y());
        PaintFixedCell(canvas, {0, 0, width, height}, label);
        look.labelled = canvas.PenPos() != start;
        look.penPos = canvas.PenPos();
        canvas.Unbind();
    }
    return &fixedCells_.emplace(key, std::move(look)).first->second;
}

size_t CellRenderCache::ComposedKeyHash::operator()(const ComposedKey& key) const
{
    return std::hash<uint64_t>{}(uint64_t(uint32_t(key.index)) << 2 | uint64_t(key.flips)) ^
           std::hash<const void*>{}(key.look);
}

const QImage* CellRenderCache::Composed(const QImage& form, int index, int flips, const CellOverlay& look, int kx,
                                        int ky)
{
    // A cell is kept from its second drawing on: the first paint after a
    // tile set comes (an Open) puts each cell together once anyway.
    const ComposedKey key{index, flips & 3, &look};
    if (const auto it = composed_.find(key); it != composed_.end())
        return &it->second;
    const size_t slot = size_t(index) * 4 + size_t(flips & 3);
    if (slot >= seenLook_.size())
        return nullptr;
    if (seenLook_[slot] != &look) {
        seenLook_[slot] = &look;
        return nullptr;
    }
    const int w = form.width() * kx, h = form.height() * ky;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > MaxImageBytes)
        return nullptr;
    if (composedBytes_ + bytes > MaxComposedBytes) {
        composed_.clear();
        composedBytes_ = 0;
    }
    QImage cell(w, h, QImage::Format_RGB32);
    ComposeCell(form, look, kx, ky, cell);
    composedBytes_ += bytes;
    return &composed_.emplace(key, std::move(cell)).first->second;
}

QImage* CellRenderCache::Scratch(int width, int height)
{
    if (size_t(width) * size_t(height) * 4 > MaxImageBytes)
        return nullptr;
    if (scratch_.width() != width || scratch_.height() != height)
        scratch_ = QImage(width, height, QImage::Format_RGB32);
    return &scratch_;
}

void DrawTileImage(Canvas& canvas, CellRenderCache& cache, const ImageList& tiles, int index, int flips,
                   const Rect& dest)
{
    DrawTileImage(canvas, cache.TileForm(tiles, index, flips, dest.Width(), dest.Height()), tiles, index, flips, dest);
}

void DrawTileImage(Canvas& canvas, const QImage* form, const ImageList& tiles, int index, int flips,
                   const Rect& dest)
{
    if (form) {
        if (form->width() == dest.Width() && form->height() == dest.Height())
            canvas.Draw(dest.left, dest.top, *form);
        else
            canvas.StretchDraw(dest, *form);
        return;
    }
    const uint8_t* src = tiles.Pixels(index);
    QPainter* painter = canvas.Painter();
    if (!src || !painter || dest.Width() <= 0 || dest.Height() <= 0)
        return;
    // Too large to keep: only the image pixels whose stretched squares meet
    // what the painter can reach are converted, for this drawing alone. Such
    // a tile is never larger than its cell (a larger one is kept reduced),
    // so each image pixel covers whole drawing pixels.
    const int iw = tiles.Width(), ih = tiles.Height();
    QRect reach = painter->window();
    if (QPaintDevice* device = painter->device())
        reach = painter->deviceTransform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter->hasClipping())
        reach &= painter->clipBoundingRect().toAlignedRect();
    const QRect area = reach & ToQRect(dest);
    if (area.isEmpty())
        return;
    const auto at = [](int offset, int image, int drawn) { return int(int64_t(offset) * image / drawn); };
    const int x0 = at(area.left() - dest.left, iw, dest.Width());
    const int x1 = std::min(iw, at(area.right() + 1 - dest.left, iw, dest.Width()) + 1);
    const int y0 = at(area.top() - dest.top, ih, dest.Height());
    const int y1 = std::min(ih, at(area.bottom() + 1 - dest.top, ih, dest.Height()) + 1);
    QImage part(x1 - x0, y1 - y0, QImage::Format_RGB32);
    if (part.isNull())
        return;
    const Palette256& palette = tiles.Palette();
    for (int y = y0; y < y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y - y0));
        const uint8_t* in = src + size_t((flips & 2) ? ih - 1 - y : y) * size_t(iw);
        for (int x = x0; x < x1; ++x)
            row[x - x0] = palette[in[(flips & 1) ? iw - 1 - x : x]].ToRgb();
    }
    const auto edge = [](int start, int pixel, int drawn, int image) { return start + int(int64_t(pixel) * drawn / image); };
    canvas.StretchDraw({edge(dest.left, x0, dest.Width(), iw), edge(dest.top, y0, dest.Height(), ih),
                        edge(dest.left, x1, dest.Width(), iw), edge(dest.top, y1, dest.Height(), ih)},
                       part);
}

void DrawGuideMarks(Canvas& canvas, const Rect& d, int cellSize)
{
    if (cellSize > 24) {
        canvas.SetPenWidth(2);
        canvas.SetPenColor(Qt::black);
        canvas.Rectangle({d.left + 1, d.top + 1, d.left + 3, d.top + 4});
        canvas.SetPenColor(Qt::white);
        canvas.Rectangle({d.right - 2, d.bottom - 2, d.right, d.bottom});
    } else if (cellSize != 0) {
        canvas.SetPixel(d.left + 1, d.top + 1, Qt::black);
        canvas.SetPixel(d.right - 1, d.bottom - 1, Qt::white);
    }
}

void DrawCollisionOverlay(Canvas& canvas, const Rect& d, CollisionCode code)
{
    canvas.SetPenColor(Qt::white);
    DrawShape(canvas, d.Inset(2, 2, 3, 3), code);
}

void DrawMarquee(Canvas& canvas, const Rect& d, int cellSize)
{
    const int step = cellSize <= 8 ? cellSize : cellSize == 16 ? 8 : cellSize / 4;
    canvas.SetPenWidth(1);
    canvas.SetPenMode(PenMode::Not);
    if (step > 0) {
        for (int s = 0; s < cellSize; s += step) {
            canvas.MoveTo(d.left + s, d.top);
            canvas.LineTo(d.left, d.top + s);
            canvas.MoveTo(d.left + s, d.bottom);
            canvas.LineTo(d.right, d.top + s);
        }
    }
    canvas.SetPenMode(PenMode::Copy);
}

bool DrawTileCellCovers(const ImageList* tiles, const MapCell* cell, bool fixed)
{
    // Map grid cells are 8 x zoom pixels square, as is the drawing rectangle,
    // and every tile image is stretched over all of it.
    return fixed || (tiles && tiles->Pixels(cell ? cell->TileIndex : 0));
}

// The cell's tile image, its duplicate hatch, its marquee or guide marks and
// its collision shape, in that order. An unselected cell whose image fills
// the drawing rectangle at a whole stretch factor is put together in a work
// image (in place in a grid's band), from its second drawing on kept, and
// copied in one piece; every other cell is drawn layer by layer. Both give
// the same pixels.
void DrawTileCell(Canvas& canvas, CellRenderCache& cache, const CellViewOptions& view, const ImageList* tiles,
                  const MapCell* cell, int label, const Rect& rect, GridDrawState state, int cellSize, bool intoBand)
{
    QPainter* painter = canvas.Painter();
    if (!painter)
        return;
    const bool strip = view.strip;
    Rect d{rect.left, rect.top, rect.left + 8 * view.zoom, rect.top + 8 * view.zoom};
    if (strip) {
        d.right = rect.left + (tiles ? 3 * tiles->Width() : 0);
        d.bottom = rect.top + (tiles ? 3 * tiles->Height() : 0);
    }
    if (state.fixed) {
        DrawFixedCell(canvas, cache, d, label);
        return;
    }

    const int tile = cell ? cell->TileIndex : 0;
    const uint32_t attributes = cell ? cell->Attributes : 0;
    const int flips = int(attributes & (MapCell::XFlipBit | MapCell::YFlipBit));
    const bool hatch = strip && view.showDuplicates && (attributes & MapCell::DuplicateBit) != 0;
    const bool guide = !state.selected && (strip || view.guide);
    const CollisionCode code = cell ? cell->CollisionCode() : CollisionCode();
    const bool collision = view.collision;

    const QImage* form = tiles ? cache.TileForm(*tiles, tile, flips, d.Width(), d.Height()) : nullptr;
    const auto keyFor = [&](bool withGuide) {
        OverlayKey key;
        key.width = d.Width();
        key.height = d.Height();
        key.guide = !withGuide ? 0 : cellSize > 24 ? 2 : cellSize != 0 ? 1 : 0;
        key.code = !collision ? -1 : code.HasShape() ? code.Raw() : 0;
        if (key.code > 0) {
            const QPoint origin = painter->brushOrigin();
            key.phaseX = (d.left - origin.x()) & 7;
            key.phaseY = (d.top - origin.y()) & 7;
        }
        key.before = CanvasState::Of(canvas);
        return key;
    };

    int kx = 0, ky = 0;
    if (form && d.Width() > 0 && d.Height() > 0 && d.Width() % form->width() == 0 &&
        d.Height() % form->height() == 0) {
        kx = d.Width() / form->width();
        ky = d.Height() / form->height();
    }
    if (kx > 0 && !hatch && !state.selected && canvas.Mode() != PenMode::Not) {
        const CellOverlay* look = cache.Overlay(keyFor(guide));
        QImage target = look && look->clean && intoBand ? DirectTarget(*painter, d) : QImage();
        const bool inPlace = !target.isNull();
        const QImage* cell = look && look->clean && !inPlace ? cache.Composed(*form, tile, flips, *look, kx, ky) : nullptr;
        QImage* scratch = look && look->clean && !inPlace && !cell ? cache.Scratch(d.Width(), d.Height()) : nullptr;
        if (inPlace || cell || scratch) {
            const CellOverlay& ov = *look;
            if (!cell) {
                ComposeCell(*form, ov, kx, ky, inPlace ? target : *scratch);
                cell = inPlace ? nullptr : scratch;
            }
            if (cell)
                painter->drawImage(QPoint(d.left, d.top), *cell);
            if (!ov.outside.isNull())
                painter->drawImage(QPoint(d.left, d.top) + ov.outsideAt, ov.outside);
            ApplyOverlayState(canvas, ov, d);
            return;
        }
    }

    if (tiles)
        DrawTileImage(canvas, form, *tiles, tile, flips, d);
    if (hatch) {
        canvas.SetBrushStyle(BrushStyle::DiagCross);
        canvas.FillRect(rect.Inset(2, 2, 2, 2));
    }
    if (state.selected)
        DrawMarquee(canvas, d, cellSize);
    if (canvas.Mode() != PenMode::Not) {
        const CellOverlay* look = cache.Overlay(keyFor(guide));
        if (look && look->clean) {
            if (!look->image.isNull())
                canvas.Draw(d.left - CellOverlay::Margin, d.top - CellOverlay::Margin, look->image);
            ApplyOverlayState(canvas, *look, d);
            return;
        }
    }
    if (guide)
        DrawGuideMarks(canvas, d, cellSize);
    if (collision)
        DrawCollisionOverlay(canvas, d, code);
}
