/* Shows a map of KARO's hardware export on background 0, as a game loads
 * it: exported as "map" into map.h (with map.c, or with the .bin files
 * linked in by an assembly file when built with -DMAP_BINARY). LZ77 data
 * (map_LZ77) goes through the BIOS's decompression calls. The keys choose
 * the corner shown: none the top-left, A the top-right, B the bottom-left,
 * A and B the bottom-right. A streamed map (map_STREAMED) is copied into a
 * 64 x 64 background around the view, as a scrolling game does. 16-colour
 * exports (map_BPP 4) load the same way: map_BG_CONTROL has bit 7 clear,
 * the screen entries carry the banks and all 16 banks are in the palette;
 * the display shows the backdrop, palette entry 0, under their nibble-0
 * pixels. */
#include "map.h"

/* The header's own numbers agree: 8 x 8 tiles of 8 x map_BPP bytes, bit 7
 * of the control register set for 256 colours only. */
#if map_TILES_SIZE != map_TILE_COUNT * 8 * map_BPP
#error "the tiles are not map_TILE_COUNT tiles of map_BPP bits per pixel"
#endif
#if (map_BPP == 8) != ((map_BG_CONTROL & 0x0080) != 0)
#error "bit 7 of map_BG_CONTROL does not match map_BPP"
#endif

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

#define REG_DISPCNT (*(volatile u16*)0x04000000)
#define REG_VCOUNT (*(volatile u16*)0x04000006)
#define REG_BG0CNT (*(volatile u16*)0x04000008)
#define REG_BG0HOFS (*(volatile u16*)0x04000010)
#define REG_BG0VOFS (*(volatile u16*)0x04000012)
#define REG_KEYINPUT (*(volatile u16*)0x04000130)
#define PALETTE ((volatile u16*)0x05000000)
#define VRAM ((volatile u16*)0x06000000)
#define KEY_A 0x0001
#define KEY_B 0x0002
#define SCREEN_W 240
#define SCREEN_H 160
#define SCREENBLOCK(n) (VRAM + (n) * 1024)

#ifdef MAP_BINARY
extern const u8 map_palette[];
extern const u8 map_tiles[];
extern const u8 map_map[];
extern const u8 map_collision[];
#endif

#if map_LZ77
static void Lz77ToVram(const void* source, volatile void* destination)
{
    register const void* r0 __asm__("r0") = source;
    register volatile void* r1 __asm__("r1") = destination;
    __asm__ volatile("swi 0x12" : "+r"(r0), "+r"(r1) : : "r2", "r3", "memory");
}
#if map_STREAMED
static void Lz77ToWram(const void* source, void* destination)
{
    register const void* r0 __asm__("r0") = source;
    register void* r1 __asm__("r1") = destination;
    __asm__ volatile("swi 0x11" : "+r"(r0), "+r"(r1) : : "r2", "r3", "memory");
}
static u16 streamSource[map_MAP_SIZE / 2] __attribute__((section(".ewram"), aligned(4)));
#endif
#endif

static void Copy16(volatile u16* destination, const void* source, u32 bytes)
{
    const u16* s = (const u16*)source;
    for (u32 i = 0; i < bytes / 2; ++i)
        destination[i] = s[i];
}

#if map_STREAMED
static const u16* StreamEntries(void)
{
#if map_STREAMED && map_LZ77
    Lz77ToWram(map_map, streamSource);
    return streamSource;
#else
    return (const u16*)map_map;
#endif
}

/* Entry (x, y) of a 64 x 64 background: screenblock by screenblock. */
static u32 RingOffset(int x, int y)
{
    x &= 63;
    y &= 63;
    return (u32)((y >> 5) * 2 + (x >> 5)) * 1024 + (u32)(y & 31) * 32 + (u32)(x & 31);
}

static void Stream(const u16* entries, int cameraX, int cameraY)
{
    volatile u16* ring = SCREENBLOCK(map_MAP_SCREENBLOCK);
    const int left = cameraX >> 3;
    const int top = cameraY >> 3;
    for (int y = top; y <= top + SCREEN_H / 8 && y < map_HEIGHT; ++y)
        for (int x = left; x <= left + SCREEN_W / 8 && x < map_WIDTH; ++x)
            ring[RingOffset(x, y)] = entries[y * map_WIDTH + x];
}
#endif

int main(void)
{
    REG_DISPCNT = 0x0080; /* forced blank while loading */
#if map_LZ77
    Lz77ToVram(map_palette, PALETTE);
    Lz77ToVram(map_tiles, VRAM);
#if !map_STREAMED
    Lz77ToVram(map_map, SCREENBLOCK(map_MAP_SCREENBLOCK));
#endif
#else
    Copy16(PALETTE, map_palette, map_PALETTE_SIZE);
    Copy16(VRAM, map_tiles, map_TILES_SIZE);
#if !map_STREAMED
    Copy16(SCREENBLOCK(map_MAP_SCREENBLOCK), map_map, map_MAP_SIZE);
#endif
#endif
#if map_STREAMED
    const u16* entries = StreamEntries();
#endif
    REG_BG0CNT = map_BG_CONTROL | (map_MAP_SCREENBLOCK << 8);
    REG_DISPCNT = 0x0100; /* mode 0, background 0 */

    const int maxX = map_WIDTH * 8 > SCREEN_W ? map_WIDTH * 8 - SCREEN_W : 0;
    const int maxY = map_HEIGHT * 8 > SCREEN_H ? map_HEIGHT * 8 - SCREEN_H : 0;
    for (;;) {
        while (REG_VCOUNT >= SCREEN_H)
            ;
        while (REG_VCOUNT < SCREEN_H)
            ;
        const u16 keys = (u16)~REG_KEYINPUT;
        const int cameraX = keys & KEY_A ? maxX : 0;
        const int cameraY = keys & KEY_B ? maxY : 0;
#if map_STREAMED
        Stream(entries, cameraX, cameraY);
#endif
        REG_BG0HOFS = (u16)(cameraX & 511);
        REG_BG0VOFS = (u16)(cameraY & 511);
    }
}
