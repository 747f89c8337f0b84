/*
 * Compiles small GBA programs with the ARM cross tools and runs them frame by frame, handing back
 * pictures as 15-bit values. A test builds the ROM bytes, loads them, runs frames and then reads
 * the last one.
 */
#include "support/GbaEmulator.h"

#include "support/ToolRun.h"

#include <fstream>
#include <iterator>

void GbaEmulator::RunFrames(int count, uint32_t keys)
{
    // Set once before the loop, so the keys stay down over all count frames.
    core_.SetKeys(keys);
    for (int i = 0; i < count; ++i)
        core_.RunFrame();
}

std::vector<uint16_t> GbaEmulator::Frame15() const
{
    // Each 8-bit channel of the frame is made from five bits.
    const QImage frame = core_.Frame();
    std::vector<uint16_t> out;
    out.reserve(size_t(Width) * Height);
    for (int y = 0; y < Height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        // Dropping the low three bits gets the five back: green 0xF8 becomes 31, and 31 << 5 puts
        // 0x03E0 into the result.
        for (int x = 0; x < Width; ++x)
            out.push_back(uint16_t(qRed(line[x]) >> 3 | (qGreen(line[x]) >> 3) << 5 | (qBlue(line[x]) >> 3) << 10));
    }
    return out;
}

std::vector<uint8_t> BuildGbaProgram(const std::vector<std::string>& sources, const std::string& includeDir,
                                     const std::vector<std::string>& defines, const std::string& workDir,
                                     std::string& why)
{
    // The flags are one string split at spaces, so a single flag cannot contain one.
    QStringList args = QString(KARO_GBA_CFLAGS).split(' ', Qt::SkipEmptyParts);
    args << "-nostartfiles" << "-T" << KARO_GBA_LDSCRIPT << "-I" << QString::fromStdString(includeDir);
    for (const std::string& d : defines)
        args << QString::fromStdString("-D" + d);
    // The tools run in workDir, so the bare output name lands there, and relative source paths are
    // looked up from there too.
    args << "-o" << "program.elf" << KARO_GBA_CRT0;
    for (const std::string& s : sources)
        args << QString::fromStdString(s);
    // The library comes after the sources because the linker takes from it only what earlier
    // inputs left undefined.
    args << "-lgcc";
    const QString dir = QString::fromStdString(workDir);
    const RunResult built = RunTool(KARO_ARM_GCC, args, dir);
    if (built.exitCode != 0) {
        why = "arm-none-eabi-gcc failed: " + built.output;
        return {};
    }
    // objcopy drops the ELF headers and symbols and leaves the plain memory image that is loaded
    // as a ROM.
    const RunResult copied = RunTool(KARO_ARM_OBJCOPY, {"-O", "binary", "program.elf", "program.gba"}, dir);
    if (copied.exitCode != 0) {
        why = "arm-none-eabi-objcopy failed: " + copied.output;
        return {};
    }
    std::ifstream in(workDir + "/program.gba", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
