#pragma once

#include <cstdint>

class Canvas;
struct Rect;

/// A cell's collision shape in five bits: the left level (bits 0-1), the
/// right level (bits 2-3) and the up flag (bit 4). A level is 0 (none),
/// 1 (top), 2 (middle) or 3 (bottom); the up flag puts the solid part above
/// the edge instead of below it. A code with either level 0 has no shape.
class CollisionCode {
public:
    constexpr CollisionCode() = default;
    constexpr explicit CollisionCode(uint8_t raw) : raw_(uint8_t(raw & 0x1F)) {}

    constexpr uint8_t Raw() const { return raw_; }
    constexpr int Left() const { return raw_ & 3; }
    constexpr int Right() const { return (raw_ >> 2) & 3; }
    constexpr bool Up() const { return (raw_ & 0x10) != 0; }
    constexpr bool HasShape() const { return Left() != 0 && Right() != 0; }

    constexpr void SetLeft(int level) { raw_ = uint8_t((raw_ & ~0x03) | (level & 3)); }
    constexpr void SetRight(int level) { raw_ = uint8_t((raw_ & ~0x0C) | ((level & 3) << 2)); }
    constexpr void SetUp(bool up) { raw_ = uint8_t(up ? (raw_ | 0x10) : (raw_ & ~0x10)); }

    /// The code of the cell mirrored left to right: the levels swap sides.
    constexpr CollisionCode FlippedLeftRight() const
    {
        CollisionCode c(raw_);
        c.SetLeft(Right());
        c.SetRight(Left());
        return c;
    }

    /// The code of the cell turned upside down: on each side levels 1 and 3
    /// exchange (0 and 2 stay) and the up flag inverts. A code with both
    /// levels 0 has no edge to turn and stays as it is: inverting its up flag
    /// would give a cell without a shape a non-zero collision byte.
    constexpr CollisionCode FlippedUpsideDown() const
    {
        if (Left() == 0 && Right() == 0)
            return *this;
        CollisionCode c(raw_);
        c.SetLeft(TurnLevel(Left()));
        c.SetRight(TurnLevel(Right()));
        c.SetUp(!Up());
        return c;
    }

    /// The byte the map export writes: bit 0 the up flag, bits 1-2 the
    /// right level, bits 3-4 the left level, bits 5-7 zero.
    constexpr uint8_t ExportByte() const { return uint8_t((Left() << 3) | (Right() << 1) | (Up() ? 1 : 0)); }
    static constexpr CollisionCode FromExportByte(uint8_t byte)
    {
        CollisionCode c;
        c.SetLeft((byte >> 3) & 3);
        c.SetRight((byte >> 1) & 3);
        c.SetUp((byte & 1) != 0);
        return c;
    }

    constexpr bool operator==(const CollisionCode&) const = default;

private:
    static constexpr int TurnLevel(int level) { return level == 1 ? 3 : level == 3 ? 1 : level; }

    uint8_t raw_ = 0;
};

/// Draws the shape of code into rect with the canvas's current pen and
/// brush colour: the edge from (left, left level) to (right, right level),
/// closed down to the bottom (or up to the top with the up flag), outlined
/// and filled with a diagonal cross-hatch. Leaves the brush style solid.
/// A code without a shape draws nothing.
void DrawShape(Canvas& canvas, const Rect& rect, CollisionCode code);
