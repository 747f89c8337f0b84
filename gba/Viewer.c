/* KARO's map viewer: the program the editor's preview runs and karo-export
 * --rom writes. The map's data follows the program in the ROM, at
 * VIEWER_DATA (a fixed place the editor appends it at), behind a header that
 * says what it holds. The viewer copies the palette and the tiles to palette
 * RAM and VRAM, shows background 0 scrolled to the start position the header
 * gives (the map's top-left corner unless the editor keeps an earlier one)
 * and scrolls it with the d-pad, four times faster with B held. A map past
 * 64 x 64 screen entries comes row by row and is streamed into a 64 x 64
 * background, a column or a row at a time as the view reaches it. Start
 * shows and hides (hidden at start) the collision bytes on background 1,
 * drawn over the map in palette bank 15. The view's position is kept where
 * the editor reads it, so that a rebuilt ROM starts where the last one was. */

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

#define REG_DISPCNT (*(volatile u16*)0x04000000)
#define REG_VCOUNT (*(volatile u16*)0x04000006)
#define REG_BG0CNT (*(volatile u16*)0x04000008)
#define REG_BG1CNT (*(volatile u16*)0x0400000A)
#define REG_BG0HOFS (*(volatile u16*)0x04000010)
#define REG_BG0VOFS (*(volatile u16*)0x04000012)
#define REG_BG1HOFS (*(volatile u16*)0x04000014)
#define REG_BG1VOFS (*(volatile u16*)0x04000016)
#define REG_KEYINPUT (*(volatile u16*)0x04000130)
#define PALETTE ((volatile u16*)0x05000000)
#define VRAM ((volatile u16*)0x06000000)
#define SCREENBLOCK(n) (VRAM + (n) * 1024)

#define KEY_B 0x0002
#define KEY_START 0x0008
#define KEY_RIGHT 0x0010
#define KEY_LEFT 0x0020
#define KEY_UP 0x0040
#define KEY_DOWN 0x0080

#define SCREEN_W 240
#define SCREEN_H 160
/* The entries the screen shows at once, with the partly shown ones. */
#define VIEW_COLUMNS (SCREEN_W / 8 + 1)
#define VIEW_ROWS (SCREEN_H / 8 + 1)

#define VIEWER_DATA 0x08004000
#define VIEWER_MAGIC 0x5652414Bu /* "KARV" */
#define NO_OVERLAY 0xFFFF

/* The header of the data, little-endian like the machine. */
struct ViewerData {
    u32 magic;
    u16 version;
    u16 colourBits;
    u16 control;
    u16 mapScreenblock;
    u16 widthEntries;
    u16 heightEntries;
    u16 streamed;
    u16 cellEntriesX;
    u16 cellEntriesY;
    u16 cellsWidth;
    u16 cellsHeight;
    u16 overlayCharblock;
    u16 overlayTile;
    u16 overlayScreenblock;
    u16 startX;
    u16 startY;
    u32 paletteOffset;
    u32 paletteBytes;
    u32 tilesOffset;
    u32 tilesBytes;
    u32 entriesOffset;
    u32 entriesBytes;
    u32 collisionOffset;
    u32 collisionBytes;
    u32 overlayTilesOffset;
    u32 overlayTilesBytes;
    u32 overlayPaletteOffset;
};

/* Where the editor reads the view's position: the end of EWRAM, which the
 * viewer uses for nothing else. */
struct ViewerState {
    u32 magic;
    u16 x;
    u16 y;
};
#define STATE ((volatile struct ViewerState*)0x0203FF00)
#define STATE_MAGIC 0x4D41434Bu /* "KCAM" */

static const struct ViewerData* const data = (const struct ViewerData*)VIEWER_DATA;

static const void* At(u32 offset) { return (const u8*)VIEWER_DATA + offset; }

static void Copy16(volatile u16* destination, const void* source, u32 bytes)
{
    const u16* s = (const u16*)source;
    for (u32 i = 0; i < bytes / 2; ++i)
        destination[i] = s[i];
}

/* Entry (x, y) of a background of ring x ring entries, screenblock by
 * screenblock. */
static u32 RingOffset(int x, int y, int ring)
{
    x &= ring - 1;
    y &= ring - 1;
    return (u32)((y >> 5) * (ring >> 5) + (x >> 5)) * 1024 + (u32)(y & 31) * 32 + (u32)(x & 31);
}

/* The overlay's entry for map entry (x, y): the tile of its cell's byte. */
static u16 OverlayEntry(int x, int y)
{
    const u8* collision = (const u8*)At(data->collisionOffset);
    const u32 cell = (u32)(y / data->cellEntriesY) * data->cellsWidth + (u32)(x / data->cellEntriesX);
    return (u16)((data->overlayTile + (collision[cell] & 31)) | 0xF000);
}

/* Writes the entries of columns x0..x1 and rows y0..y1 (clipped to the map)
 * into a ring x ring background at screenblock block: the map's when
 * overlay is 0, else the collision overlay's. */
static void Fill(int x0, int y0, int x1, int y1, u16 block, int ring, int overlay)
{
    const u16* entries = (const u16*)At(data->entriesOffset);
    volatile u16* target = SCREENBLOCK(block);
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 >= data->widthEntries)
        x1 = data->widthEntries - 1;
    if (y1 >= data->heightEntries)
        y1 = data->heightEntries - 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            target[RingOffset(x, y, ring)] = overlay ? OverlayEntry(x, y) : entries[(u32)y * data->widthEntries + (u32)x];
}

/* Brings a streamed background from the view at entry (oldLeft, oldTop) to
 * the one at (left, top): the columns and rows that come into view. */
static void Stream(int oldLeft, int oldTop, int left, int top, u16 block, int ring, int overlay, int whole)
{
    const int dx = left - oldLeft;
    const int dy = top - oldTop;
    if (whole || dx >= VIEW_COLUMNS || -dx >= VIEW_COLUMNS || dy >= VIEW_ROWS || -dy >= VIEW_ROWS) {
        Fill(left, top, left + VIEW_COLUMNS - 1, top + VIEW_ROWS - 1, block, ring, overlay);
        return;
    }
    if (dx > 0)
        Fill(oldLeft + VIEW_COLUMNS, top, left + VIEW_COLUMNS - 1, top + VIEW_ROWS - 1, block, ring, overlay);
    else if (dx < 0)
        Fill(left, top, oldLeft - 1, top + VIEW_ROWS - 1, block, ring, overlay);
    if (dy > 0)
        Fill(left, oldTop + VIEW_ROWS, left + VIEW_COLUMNS - 1, top + VIEW_ROWS - 1, block, ring, overlay);
    else if (dy < 0)
        Fill(left, top, left + VIEW_COLUMNS - 1, oldTop - 1, block, ring, overlay);
}

static int Clamp(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

int main(void)
{
    REG_DISPCNT = 0x0080; /* forced blank while loading */
    if (data->magic != VIEWER_MAGIC)
        for (;;)
            ;
    Copy16(PALETTE, At(data->paletteOffset), data->paletteBytes);
    Copy16(VRAM, At(data->tilesOffset), data->tilesBytes);
    const int hasOverlay = data->overlayScreenblock != NO_OVERLAY;
    if (hasOverlay) {
        Copy16(VRAM + data->overlayCharblock * 8192 + data->overlayTile * 16, At(data->overlayTilesOffset),
               data->overlayTilesBytes);
        REG_BG1CNT = (u16)(data->overlayCharblock << 2 | data->overlayScreenblock << 8);
    }

    const int maxX = data->widthEntries * 8 > SCREEN_W ? data->widthEntries * 8 - SCREEN_W : 0;
    const int maxY = data->heightEntries * 8 > SCREEN_H ? data->heightEntries * 8 - SCREEN_H : 0;
    int x = Clamp(data->startX, maxX);
    int y = Clamp(data->startY, maxY);
    if (data->streamed)
        Stream(0, 0, x >> 3, y >> 3, data->mapScreenblock, 64, 0, 1);
    else
        Copy16(SCREENBLOCK(data->mapScreenblock), At(data->entriesOffset), data->entriesBytes);
    /* Priority 1: the overlay, at 0, goes over it. */
    REG_BG0CNT = (u16)(data->control | data->mapScreenblock << 8 | 1);

    int overlay = 0;
    u16 held = 0;
    for (;;) {
        const int left = x >> 3;
        const int top = y >> 3;
        STATE->x = (u16)x;
        STATE->y = (u16)y;
        STATE->magic = STATE_MAGIC;
        REG_BG0HOFS = (u16)(data->streamed ? x & 511 : x);
        REG_BG0VOFS = (u16)(data->streamed ? y & 511 : y);
        REG_BG1HOFS = (u16)(x & 255);
        REG_BG1VOFS = (u16)(y & 255);
        REG_DISPCNT = overlay ? 0x0300 : 0x0100; /* mode 0, background 0 (and 1) */

        while (REG_VCOUNT >= SCREEN_H)
            ;
        while (REG_VCOUNT < SCREEN_H)
            ;
        const u16 keys = (u16)(~REG_KEYINPUT & 0x03FF);
        const u16 pressed = (u16)(keys & ~held);
        held = keys;
        const int step = keys & KEY_B ? 8 : 2;
        if (keys & KEY_LEFT)
            x -= step;
        if (keys & KEY_RIGHT)
            x += step;
        if (keys & KEY_UP)
            y -= step;
        if (keys & KEY_DOWN)
            y += step;
        x = Clamp(x, maxX);
        y = Clamp(y, maxY);
        if (data->streamed)
            Stream(left, top, x >> 3, y >> 3, data->mapScreenblock, 64, 0, 0);
        if (overlay)
            Stream(left, top, x >> 3, y >> 3, data->overlayScreenblock, 32, 1, 0);
        if ((pressed & KEY_START) && hasOverlay) {
            overlay = !overlay;
            if (overlay) {
                Copy16(PALETTE + 240, At(data->overlayPaletteOffset), 32);
                Stream(0, 0, x >> 3, y >> 3, data->overlayScreenblock, 32, 1, 1);
            } else {
                Copy16(PALETTE + 240, (const u16*)At(data->paletteOffset) + 240, 32);
            }
        }
    }
}
