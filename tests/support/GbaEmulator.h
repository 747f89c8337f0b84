#pragma once

#include "editor/GbaCore.h"

#include <cstdint>
#include <string>
#include <vector>

/// A GBA program running headless in the editor's own mGBA core (no BIOS
/// file: mGBA answers the BIOS calls, LZ77UnCompVram among them), with the
/// frame in the 15-bit colour the tests compare. Frames are 240 x 160.
class GbaEmulator {
public:
    static constexpr int Width = GbaCore::Width;
    static constexpr int Height = GbaCore::Height;
    /// The bits of the keys: 1 pressed.
    static constexpr uint32_t KeyA = GbaCore::KeyA;
    static constexpr uint32_t KeyB = GbaCore::KeyB;

    /// Loads rom and resets; false with why when it fails.
    bool Load(std::vector<uint8_t> rom, std::string& why) { return core_.Load(std::move(rom), why); }
    /// Runs count frames with keys held.
    void RunFrames(int count, uint32_t keys);
    /// The last frame in 15-bit colour (red in bits 0-4, green 5-9, blue
    /// 10-14), row by row.
    std::vector<uint16_t> Frame15() const;

private:
    GbaCore core_;
};

/// Builds a GBA program from sources (C and assembly) with the project's
/// start-up code and linker script, include directory includeDir, in
/// workDir; the ROM's bytes, or empty with the tools' output in why.
std::vector<uint8_t> BuildGbaProgram(const std::vector<std::string>& sources, const std::string& includeDir,
                                     const std::vector<std::string>& defines, const std::string& workDir,
                                     std::string& why);
