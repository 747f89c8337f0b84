#pragma once

#include "model/CollisionCode.h"
#include "platform/Canvas.h"
#include "platform/Rect.h"

#include <QFont>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

class ImageList;
struct MapCell;

/// What the editor's view options ask the cell renderer to draw.
struct CellViewOptions {
    /// Map cells are 8 x zoom pixels square.
    int zoom = 3;
    /// A cell of the tile strip (three times the tile size, duplicate hatch,
    /// guide marks always) rather than of the map grid.
    bool strip = false;
    /// Map Guide: corner marks on unselected map cells.
    bool guide = true;
    /// Collision Visible: the collision shape over every cell.
    bool collision = true;
    /// Show Duplicate Tiles: the hatch over duplicate-marked strip cells.
    bool showDuplicates = false;
};

/// The pen and brush settings a grid's canvas carries from cell to cell.
struct CanvasState {
    QColor penColor = Qt::black;
    int penWidth = 1;
    PenMode penMode = PenMode::Copy;
    QColor brushColor = Qt::white;
    BrushStyle brushStyle = BrushStyle::Solid;

    static CanvasState Of(const Canvas& canvas);
    void ApplyTo(Canvas& canvas) const;
    bool operator==(const CanvasState&) const = default;
};

/// One look of a cell's guide marks and collision shape: everything that
/// decides their pixels apart from where the cell is.
struct OverlayKey {
    int width = 0;   ///< the drawing rectangle's size
    int height = 0;
    int guide = 0;   ///< 0 none, 1 the two corner pixels, 2 the two corner rectangles
    int code = -1;   ///< collision code drawn, -1 with the overlay off
    int phaseX = 0;  ///< where the cell sits in the 8 x 8 hatch pattern
    int phaseY = 0;
    CanvasState before;

    bool operator==(const OverlayKey&) const = default;
};

struct OverlayKeyHash {
    size_t operator()(const OverlayKey& key) const;
};

/// Guide marks and collision shape of one look, drawn once onto a
/// transparent image that reaches Margin pixels past the drawing rectangle
/// on every side.
struct CellOverlay {
    static constexpr int Margin = 4;

    QImage image;         ///< ARGB32 premultiplied; null when nothing is drawn
    bool clean = true;    ///< every pixel fully opaque or fully transparent
    /// An opaque pixel inside the rectangle, relative to its top-left.
    struct Pixel {
        uint16_t x;
        uint16_t y;
        QRgb color;
    };
    std::vector<Pixel> pixels;
    /// What reaches past the rectangle (the corner mark of large cells),
    /// cut to its bounding box at outsideAt relative to the rectangle.
    QImage outside;
    QPoint outsideAt;
    CanvasState after;    ///< the canvas settings the drawing leaves behind
    bool penMoved = false;
    QPoint penPos;        ///< pen position left behind, relative to the rectangle
};

/// A fixed cell drawn once: the grey square with its label.
struct FixedCellLook {
    QImage image;
    bool labelled = false;  ///< the label fits and was drawn
    QPoint penPos;          ///< where the label leaves the pen, relative to the cell
};

/// What the cell renderer keeps between cells so that a repaint mostly
/// copies pixels: each tile of the current tile set converted to 32-bit
/// colour once per flip form actually drawn, each look of the guide marks
/// and collision shape drawn once, each fixed cell with its label drawn
/// once, and each cell of a tile form and a look put together once. Every pixel is the one the step-by-step drawing gives. The
/// converted tiles are dropped when the tile set or its images change, the
/// fixed cells when the font does, and the whole cache stays below
/// MaxBytes: a tile
/// larger than the cell it is drawn into is kept at the cell's size, and a
/// form or look too large to keep at all is not kept (the drawing makes
/// what it needs for the one cell instead).
class CellRenderCache {
public:
    static constexpr size_t MaxBytes = size_t(64) << 20;
    /// The largest single image kept: a converted tile, a look, the work
    /// image.
    static constexpr size_t MaxImageBytes = size_t(4) << 20;

    /// Image index of tiles in flip form flips (bit 0 left to right, bit 1
    /// top to bottom), for drawing over at most width x height pixels: the
    /// whole image, mirrored as flips says; an image wider or taller than
    /// that is reduced to it, each pixel the one a stretched drawing of the
    /// whole image shows there (the image pixel at its top-left). Null
    /// when the list has no such image, or when the form would be larger
    /// than MaxImageBytes.
    const QImage* TileForm(const ImageList& tiles, int index, int flips, int width, int height);
    /// The overlay of key, drawn on first use; null when its image would be
    /// larger than MaxImageBytes.
    const CellOverlay* Overlay(const OverlayKey& key);
    /// The cell that form (image index in flip form flips, already looked
    /// up for the cell's size) makes stretched kx x ky times with look's
    /// pixels over it, put together and kept at its second use, so that a
    /// repaint copies it in one piece; null at its first use (the caller
    /// puts it together itself) and past MaxImageBytes.
    const QImage* Composed(const QImage& form, int index, int flips, const CellOverlay& look, int kx, int ky);
    /// A work image of width x height 32-bit pixels; null past MaxImageBytes.
    QImage* Scratch(int width, int height);
    /// A fixed cell of width x height showing label in font, drawn on first
    /// use; null past MaxImageBytes.
    const FixedCellLook* FixedCell(int label, int width, int height, const QFont& font);

    /// Bytes held by converted tiles, overlays, fixed cells and composed
    /// cells.
    size_t Bytes() const { return formBytes_ + overlayBytes_ + composedBytes_; }
    void Clear();

private:
    void UseTiles(const ImageList& tiles);
    void DropForms();
    /// Drops the overlays and fixed cells, and the composed cells made with
    /// them.
    void DropLooks();

    const ImageList* tiles_ = nullptr;
    uint64_t generation_ = 0;
    int count_ = 0;
    QList<QRgb> colors_;
    /// Where each image's form in each flip lives in made_, index x 4 +
    /// flips; -1 when it is not converted yet. Cheap to reset for a tile
    /// set of many images, most never drawn.
    std::vector<int32_t> formAt_;
    std::deque<QImage> made_;
    /// Reduced forms of images larger than their cells, by index, flips and
    /// the cell's size.
    std::unordered_map<uint64_t, QImage> reduced_;
    std::unordered_map<OverlayKey, CellOverlay, OverlayKeyHash> overlays_;
    /// Fixed cells by label and size, for fixedFont_.
    std::unordered_map<uint64_t, FixedCellLook> fixedCells_;
    QFont fixedFont_;
    struct ComposedKey {
        int index;
        int flips;
        const CellOverlay* look;
        bool operator==(const ComposedKey&) const = default;
    };
    struct ComposedKeyHash {
        size_t operator()(const ComposedKey& key) const;
    };
    /// Composed cells: valid while their look and the tile set's images are.
    std::unordered_map<ComposedKey, QImage, ComposedKeyHash> composed_;
    /// By index x 4 + flips: the look a form was last drawn with, so that
    /// the second drawing keeps the cell.
    std::vector<const CellOverlay*> seenLook_;
    QImage scratch_;
    size_t formBytes_ = 0;
    size_t overlayBytes_ = 0;
    size_t composedBytes_ = 0;
};

/// Draws image index of tiles in flip form flips stretched over dest, as
/// StretchDraw of its whole form would, from the cache's form when it keeps
/// one, else converting only the part of the image that lands where the
/// canvas can draw. Draws nothing when the list has no such image.
void DrawTileImage(Canvas& canvas, CellRenderCache& cache, const ImageList& tiles, int index, int flips,
                   const Rect& dest);
/// The same with the cache's form already looked up (TileForm for dest's
/// size), so that a caller that needed it first does not ask twice.
void DrawTileImage(Canvas& canvas, const QImage* form, const ImageList& tiles, int index, int flips,
                   const Rect& dest);

/// Paints one cell of the map grid or the tile strip with the images of
/// tiles (none without a current tile set) onto canvas: the tile with its
/// flips, the grey label of a fixed cell, the duplicate hatch, the selection
/// marquee or the guide marks, and the collision shape. cell may be null;
/// rect and state are what the grid's draw-cell event gives, cellSize is
/// the grid's default column width, and intoBand says that the canvas draws
/// into the grid's row band, where a cell may be assembled in place.
void DrawTileCell(Canvas& canvas, CellRenderCache& cache, const CellViewOptions& view, const ImageList* tiles,
                  const MapCell* cell, int label, const Rect& rect, GridDrawState state, int cellSize, bool intoBand);
/// Whether DrawTileCell paints the whole 8 x zoom square of a map cell.
bool DrawTileCellCovers(const ImageList* tiles, const MapCell* cell, bool fixed);

/// The guide marks of a cell of size cellSize into d.
void DrawGuideMarks(Canvas& canvas, const Rect& d, int cellSize);
/// The collision shape of code into d shrunk 2/2/3/3, in a white pen.
void DrawCollisionOverlay(Canvas& canvas, const Rect& d, CollisionCode code);
/// The selection marquee: inverting stripes rising to the right.
void DrawMarquee(Canvas& canvas, const Rect& d, int cellSize);
