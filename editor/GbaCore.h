#pragma once

#include "files/PreviewRom.h"

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

struct mCore;

/// One GBA in the mGBA emulator library, for the preview: a ROM loaded from
/// memory, the keys held, frames run one at a time and handed over as
/// images. No BIOS file is loaded; mGBA answers the BIOS calls itself.
class GbaCore {
public:
    static constexpr int Width = 240;
    static constexpr int Height = 160;
    /// The keys as the machine numbers them: 1 pressed.
    enum Key : uint32_t {
        KeyA = 1u << 0,
        KeyB = 1u << 1,
        KeySelect = 1u << 2,
        KeyStart = 1u << 3,
        KeyRight = 1u << 4,
        KeyLeft = 1u << 5,
        KeyUp = 1u << 6,
        KeyDown = 1u << 7,
    };

    GbaCore();
    ~GbaCore();
    GbaCore(const GbaCore&) = delete;
    GbaCore& operator=(const GbaCore&) = delete;

    /// Loads rom (kept here) and starts it; false with why when it fails.
    bool Load(std::vector<uint8_t> rom, std::string& why);
    void SetKeys(uint32_t keys);
    /// Runs one frame with the keys held.
    void RunFrame();
    /// The last frame, 240 x 160, opaque, a copy.
    QImage Frame() const;
    /// The viewer's view position; false while it has not said it.
    bool ViewerPosition(PreviewPosition& position) const;

    /// How many cores exist: each window's own, freed when it closes.
    static int Alive();

private:
    mCore* core_ = nullptr;
    bool loaded_ = false;
    std::vector<uint8_t> rom_;
    std::vector<uint32_t> frame_;
};
