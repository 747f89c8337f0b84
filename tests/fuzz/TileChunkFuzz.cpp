#include "files/TileSetChunk.h"

#include <cstdlib>

// Decodes any bytes as a tile-set chunk. A chunk taken must keep the bounds,
// give one block to each unmarked position and note a cell that names
// another image than its block's, and its pixel blocks must lie inside the
// bytes (every
// byte of them is read, so the sanitizer sees a read past the end); a
// refusal must say why.
// Where the sums go, so that the reads making them are not left out.
volatile unsigned gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TileSetChunkView view;
    std::string error;
    if (!DecodeTileSetChunk(data, size, view, error)) {
        if (error.rfind("Tile set chunk refused: ", 0) != 0 || !view.Cells.empty())
            std::abort();
        return 0;
    }
    const int64_t across = view.TilesAcross;
    const int64_t down = view.TilesDown;
    if (view.TileWidth < 8 || view.TileWidth > MaxChunkTileSide || view.TileWidth % 8 != 0 || view.TileHeight < 8 ||
        view.TileHeight > MaxChunkTileSide || view.TileHeight % 8 != 0 || across < 0 || down < 0 ||
        across * view.TileWidth > MaxChunkTileSide || down * view.TileHeight > MaxChunkTileSide ||
        int64_t(view.Cells.size()) != across * down || view.BlockCount < 0 ||
        int64_t(view.BlockCount) > across * down)
        std::abort();
    int32_t next = 0;
    bool inOrder = true;
    for (const MapCell& cell : view.Cells) {
        if (!cell.Duplicate() && cell.TileIndex != next++)
            inOrder = false;
    }
    if (next != view.BlockCount || inOrder != view.Mismatch.empty())
        std::abort();
    const size_t blockBytes = size_t(view.TileWidth) * size_t(view.TileHeight);
    const uint8_t* end = view.Pixels + size_t(view.BlockCount) * blockBytes;
    if (view.BlockCount > 0 && (view.Pixels < data || end > data + size))
        std::abort();
    unsigned sum = 0;
    for (const uint8_t* p = view.Pixels; p != end; ++p)
        sum += *p;
    gSink = sum;
    return 0;
}
