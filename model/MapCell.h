#pragma once

#include "model/CollisionCode.h"

#include <cstdint>

/// One cell of a map, a brush or a tile set's layout: a tile index and an
/// attribute word. Bit 0 mirrors the tile left to right (XFlip), bit 1 top
/// to bottom (YFlip), bits 2-6 hold the collision code, bit 7 is the
/// duplicate mark of a tile-set position. Bits 8-31 carry no meaning and are
/// kept by every operation. Stored as two little-endian words, 8 bytes.
struct MapCell {
    static constexpr uint32_t XFlipBit = 0x01;
    static constexpr uint32_t YFlipBit = 0x02;
    static constexpr uint32_t CodeMask = 0x7C;
    static constexpr uint32_t DuplicateBit = 0x80;
    static constexpr uint32_t LowBits = 0xFF;

    int32_t TileIndex = 0;
    uint32_t Attributes = 0;

    bool XFlip() const { return (Attributes & XFlipBit) != 0; }
    bool YFlip() const { return (Attributes & YFlipBit) != 0; }
    void SetXFlip(bool on) { SetBit(XFlipBit, on); }
    void SetYFlip(bool on) { SetBit(YFlipBit, on); }
    void ToggleXFlip() { Attributes ^= XFlipBit; }
    void ToggleYFlip() { Attributes ^= YFlipBit; }

    ::CollisionCode CollisionCode() const { return ::CollisionCode(uint8_t((Attributes >> 2) & 0x1F)); }
    /// Replaces bits 2-6 with the code; every other bit stays.
    void SetCollisionCode(::CollisionCode code) { Attributes = (Attributes & ~CodeMask) | (uint32_t(code.Raw()) << 2); }
    int LeftLevel() const { return CollisionCode().Left(); }
    int RightLevel() const { return CollisionCode().Right(); }
    bool UpFlag() const { return CollisionCode().Up(); }
    void SetLeftLevel(int level) { auto c = CollisionCode(); c.SetLeft(level); SetCollisionCode(c); }
    void SetRightLevel(int level) { auto c = CollisionCode(); c.SetRight(level); SetCollisionCode(c); }
    void SetUpFlag(bool up) { auto c = CollisionCode(); c.SetUp(up); SetCollisionCode(c); }

    bool Duplicate() const { return (Attributes & DuplicateBit) != 0; }
    void SetDuplicate(bool on) { SetBit(DuplicateBit, on); }

    /// What Clear Map does to a cell: tile 0, bits 0-7 cleared, 8-31 kept.
    void Clear()
    {
        TileIndex = 0;
        Attributes &= ~LowBits;
    }

    bool operator==(const MapCell&) const = default;

private:
    void SetBit(uint32_t bit, bool on) { Attributes = on ? (Attributes | bit) : (Attributes & ~bit); }
};

static_assert(sizeof(MapCell) == 8, "a cell is two 32-bit words");
