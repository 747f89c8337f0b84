#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mCore;

/// A GBA program running in the mGBA emulator library, headless: no BIOS
/// file is loaded, so mGBA runs its own replacement of the BIOS calls
/// (LZ77UnCompVram among them). Frames are 240 x 160 pixels.
class GbaEmulator {
public:
    static constexpr int Width = 240;
    static constexpr int Height = 160;
    /// The bits of setKeys: 1 pressed.
    static constexpr uint32_t KeyA = 1u << 0;
    static constexpr uint32_t KeyB = 1u << 1;

    GbaEmulator();
    ~GbaEmulator();
    GbaEmulator(const GbaEmulator&) = delete;
    GbaEmulator& operator=(const GbaEmulator&) = delete;

    /// Loads rom (kept here) and resets; false with why when it fails.
    bool Load(std::vector<uint8_t> rom, std::string& why);
    /// Runs count frames with keys held.
    void RunFrames(int count, uint32_t keys);
    /// The last frame in 15-bit colour (red in bits 0-4, green 5-9, blue
    /// 10-14), row by row.
    std::vector<uint16_t> Frame15() const;

private:
    mCore* core_ = nullptr;
    std::vector<uint8_t> rom_;
    std::vector<uint32_t> frame_;
};

/// Builds a GBA program from sources (C and assembly) with the project's
/// start-up code and linker script, include directory includeDir, in
/// workDir; the ROM's bytes, or empty with the tools' output in why.
std::vector<uint8_t> BuildGbaProgram(const std::vector<std::string>& sources, const std::string& includeDir,
                                     const std::vector<std::string>& defines, const std::string& workDir,
                                     std::string& why);
