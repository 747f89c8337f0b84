/*
 * Holds the help text of karo-export as one string constant and hands out a pointer to it. The
 * text has two readers: --help prints it, and ManPage() in cli/ManPage.cpp splits it into lines
 * and turns them into roff, judging each line by its indent alone. The layout is therefore a small
 * format of its own, with section headings at the margin and their contents indented by spaces. An
 * edit here changes both outputs at once, while the options, limits and exit statuses it states
 * must be kept in step by hand with the code that carries them out.
 */
#include "cli/Usage.h"

// The pointer is to a string literal, which lives as long as the program: callers neither free it
// nor write to it, and may call this as often as they like. ManPage() relies on the layout. A line
// whose first character is not a space, a tab included, becomes a .SH heading and is written
// without escaping, so headings must stay free of backslashes. An empty or blank line becomes .sp.
// Other lines lose at most four leading spaces: the line "-o DIR, --output DIR", indented by four,
// lands at the margin of its section, and its explanation, indented by eight, keeps four.
const char* KaroExportUsage()
{
    return R"(NAME
    karo-export - write the C export of KARO maps and tile sets

SYNOPSIS
    karo-export [-o DIR] [--map NAME]... [--tiles NAME]... [--all] [--const]
                [--date YYYY-MM-DD] PROJECT.kro
    karo-export --hw [--bin] [--lz77] [--4bpp] [-o DIR] [--map NAME]... [--all]
                [--tiles NAME] PROJECT.kro
    karo-export --picture PICTURE --tile-size WxH [--merge-half-turns] [-o DIR] [--const]
                [--date YYYY-MM-DD] [--hw [--bin] [--lz77] [--4bpp]] NAME
    karo-export --rom FILE.gba --map NAME [--tiles NAME] [--4bpp] PROJECT.kro
    karo-export --tmx [-o DIR] --map NAME... [--tiles NAME] PROJECT.kro
    karo-export --list PROJECT.kro
    karo-export --help

DESCRIPTION
    Reads the KARO project file PROJECT.kro and writes, for every map and
    tile set asked for, the C source and header that Export > Map and
    Export > Tiles write in the editor, byte for byte: DIR/ID.c and DIR/ID.h,
    where ID is the name as a C identifier (every character outside A-Z, a-z,
    0-9 and _ becomes _, a leading digit gets a _ in front). The FILE line of
    each banner shows the path written, DIR/ID.c, or ID.c without -o.

    The files of one run are written all or none: each goes to a new file
    beside its target, and only when every one is complete do they replace
    the earlier files. After a failure every earlier file is as it was.

    A damaged project exports nothing. Brushes are not exported.

    With --picture, no project is read: the picture is cut into a tile set
    as File > New TileSet cuts it, and the run writes that tile set's export
    and the export of a map named NAME of its layout, one cell per tile
    position holding the position's tile and mirror bits: the files the
    editor writes for a tile set made from the picture and a map painted
    with its whole layout. The tile set is named after the picture's file
    without its extension (forest.bmp gives forest.c and forest.h). With
    --hw the run writes the hardware export of that map with that tile set
    instead.

OPTIONS
    -o DIR, --output DIR
        Writes into the directory DIR, which must exist. Default: the
        current directory.

    --map NAME
        Exports the map named NAME, exactly, case counting. May be repeated.
        A name that two maps have is refused: rename one in the editor.

    --tiles NAME
        Exports the tile set named NAME, in the same way.

    --all
        Exports every map and every tile set of the project. A tile set
        without tile images (every position marked duplicate) has nothing
        to export: --all leaves it out with a warning line, --tiles of it
        fails.

    --const
        Declares every exported array and count const, in the source and in
        the header, so that a GBA build keeps the data in ROM: a large tile
        set does not fit in the 256 KB of work RAM otherwise. Without it the
        files are exactly the editor's.

    --tmx
        Writes each map asked for as a map of the general-purpose tile map
        editor Tiled instead: DIR/ID.tmx (orthogonal, one tile layer in CSV,
        horizontal flips in bit 31 and vertical ones in bit 30 of the tile
        ids, and a "collision" layer whose tile c is collision code c),
        DIR/ID.tsx (its tile set) and DIR/ID.png (the kept tiles, 16 across,
        8 bits per pixel with the tile set's palette). Each map shows the
        tile set --tiles names, else the one it was painted with, else the
        first. Takes no --all, --const, --date or --hw.

    --date YYYY-MM-DD
        The day the CREATED ON line shows, instead of today. Takes
        precedence over SOURCE_DATE_EPOCH.

    --picture PICTURE
        Cuts the palettised BMP (1, 4 or 8 bits per pixel) or indexed PNG
        (1, 2, 4 or 8 bits, or grayscale) PICTURE instead of reading a
        project; repeated tiles, also mirrored ones, are
        kept once. Needs --tile-size; takes neither --map, --tiles, --all nor
        --list.

    --merge-half-turns
        With --picture, a tile equal to an earlier one turned half round
        (mirrored both ways) is kept once and shown with both mirror bits,
        as New TileSet's "Merge tiles that match turned half round" does.

    --tile-size WxH
        The tile width and height in pixels, each from 8 up and cut down to
        a multiple of 8 as the New TileSet dialog does (12x8 gives 8 x 8
        tiles). Pixel columns and rows at the right and bottom that fill no
        whole tile are left out.
    --rom FILE.gba
        Writes to FILE.gba the GBA program the editor's View > Preview on GBA
        runs, showing the one map --map names with the tile set --tiles
        names, or the one the map was painted with: a ROM for an emulator
        or, once its header has the logo (see the README), a flash cart.
        With --4bpp the ROM shows the map in 16-colour tiles with palette
        banks, as the hardware export's --4bpp writes them. A map the
        hardware cannot show as the editor does writes nothing.

    --list
        Prints one line for each map and tile set, in file order, its fields
        parted by tabs:
            map    NAME  ID  WIDTHxHEIGHT
            tiles  NAME  ID  TILEWIDTHxTILEHEIGHT  KEPT  POSITIONS
        KEPT is the number of tile images an export writes, POSITIONS the
        number of tile positions of the source image. In NAME a backslash,
        tab, line end or other control character is written as \\, \t, \n,
        \r, \xHH, \uHHHH or \UHHHHHHHH.

    --hw
        The hardware export of the maps asked for (--map NAME or --all),
        as Export > For Hardware writes it: the map's tile set cut into
        8 x 8 tiles at 8 bits per pixel, each 8 x 8 picture kept once
        (mirrored repeats included), the screen entries in the order the
        GBA reads them (screenblock by screenblock, padded with tile 0 to
        the smallest regular background; past 64 x 64 entries row by row,
        for a game that streams them), the 15-bit palette and one
        collision byte per map cell. DIR/ID.h gives the sizes and the
        background control bits; the arrays are always const. ID is the
        array name chosen in the editor's dialog, else the map's name as
        a C identifier. Each map is exported with the tile set it was last
        painted with in the editor, else the project's first one; --tiles
        NAME names another for every map of the run. A map that the
        hardware cannot show as the editor does (a cell naming a tile the
        set lacks, more than 1024 8 x 8 tiles, tiles and map past the
        64 KB of background VRAM) fails the run with one line naming the
        problem and, for a cell, the first cell; nothing is written.

    --bin
        With --hw: DIR/ID_palette.bin, ID_tiles.bin, ID_map.bin and
        ID_collision.bin (little-endian) beside DIR/ID.h, instead of
        DIR/ID.c.

    --lz77
        With --hw: every array compressed in the BIOS's LZ77 format (type
        0x10) for LZ77UnCompVram and LZ77UnCompWram: no back-reference
        closer than 2 bytes, each array padded to a multiple of 4 bytes.

    --4bpp
        With --hw: 16-colour tiles, 32 bytes each, the left pixel in the
        low nibble; each 8 x 8 tile's palette bank (its pixels' palette
        row, index / 16) goes into bits 12-15 of its screen entries, and
        tiles that differ only in bank are stored once. Pixels of entry
        16 x k are transparent (the backdrop, entry 0, shows): a warning
        says so when their colour differs from entry 0's. A tile with
        colours of two rows fails the run, naming its tile set position.

    -h, --help
        Prints this text.

    Long options also take their value after '=' (--map=level1). "--" ends
    the options. A map or tile set asked for twice is exported once. Two
    exports that would write the same files, or whose identifiers differ
    only in case (their headers would share one include guard, and a file
    system that ignores case would take them for one file), are refused and
    nothing is written.

EXIT STATUS
    0   Success.
    1   The project cannot be read or is damaged, a name is unknown or has
        two records, two exports clash, a map cannot go to the hardware
        as it is (--hw), the picture cannot be read or is smaller than one
        tile, or a file cannot be written. Nothing was written.
    2   Usage error: an unknown option, a missing or extra argument, a day
        that is not YYYY-MM-DD, a malformed SOURCE_DATE_EPOCH.
    Every error is one line on standard error naming the file or the name,
    a path or name showing control characters as --list does. Bytes after
    the last chunk that were not read, and a tile set whose positions name
    other images than their pixel blocks, are said in a warning line; the
    exit status stays as it would be without them.

ENVIRONMENT
    SOURCE_DATE_EPOCH
        Seconds since 1970-01-01 00:00 UTC, the reproducible-builds
        convention: the CREATED ON line shows that day (in UTC) instead of
        today. An empty value counts as unset; anything but a whole number
        from 0 to 253402300799 is a usage error. With --date it is not
        looked at; --list never uses it.

    LC_ALL, LC_TIME, LANG
        The first one set names the locale whose date format (the C
        library's %x) the CREATED ON line uses, as in the editor: 12/21/26
        in the C locale, which is also taken when the named one is not
        installed.

    karo-export needs no display: it never uses DISPLAY, WAYLAND_DISPLAY or
    QT_QPA_PLATFORM. The GENERATED BY line names the day karo-export was
    built, so one build of it always writes the same bytes for the same
    project, day and locale.

EXAMPLES
    Export every map and tile set into build/gen:
        karo-export --all -o build/gen assets/world.kro

    Export one map and one tile set with their data in ROM:
        karo-export --map level1 --tiles forest --const assets/world.kro

    A reproducible export dated by the last commit:
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) \
            karo-export --all -o build/gen assets/world.kro

    A map for the GBA as LZ77-compressed binary files:
        karo-export --hw --bin --lz77 --map level1 -o build/gen assets/world.kro

    The tile set and the map of a picture, in 8 x 8 tiles:
        karo-export --picture art/forest.bmp --tile-size 8x8 -o build/gen \
            level1

    One level for Tiled, with the tile set forest:
        karo-export --tmx --map level1 --tiles forest -o tiled assets/world.kro

    The names of the files an export of everything writes:
        karo-export --list assets/world.kro | cut -f3
)";
}
