#include "support/GbaEmulator.h"

#include "support/ToolRun.h"

#include <cstdarg>
#include <fstream>
#include <iterator>

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>
}

namespace {

// mGBA reports every unusual access on standard error; the tests read the
// frame, not the log.
void Quiet(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger quietLogger = {Quiet, nullptr};

} // namespace

GbaEmulator::GbaEmulator() : frame_(size_t(Width) * Height, 0)
{
    mLogSetDefaultLogger(&quietLogger);
    core_ = GBACoreCreate();
    if (core_ && !core_->init(core_))
        core_ = nullptr;
    if (core_) {
        mCoreInitConfig(core_, nullptr);
        core_->setVideoBuffer(core_, reinterpret_cast<color_t*>(frame_.data()), Width);
    }
}

GbaEmulator::~GbaEmulator()
{
    if (core_) {
        mCoreConfigDeinit(&core_->config);
        core_->deinit(core_);
    }
}

bool GbaEmulator::Load(std::vector<uint8_t> rom, std::string& why)
{
    if (!core_) {
        why = "the mGBA core could not be made";
        return false;
    }
    rom_ = std::move(rom);
    struct VFile* file = VFileFromConstMemory(rom_.data(), rom_.size());
    if (!file || !core_->loadROM(core_, file)) {
        why = "mGBA did not take the ROM";
        return false;
    }
    core_->reset(core_);
    return true;
}

void GbaEmulator::RunFrames(int count, uint32_t keys)
{
    core_->setKeys(core_, keys);
    for (int i = 0; i < count; ++i)
        core_->runFrame(core_);
}

std::vector<uint16_t> GbaEmulator::Frame15() const
{
    // The buffer holds 8 bits a channel, red lowest, each made from five.
    std::vector<uint16_t> out(frame_.size());
    for (size_t i = 0; i < frame_.size(); ++i) {
        const uint32_t c = frame_[i];
        out[i] = uint16_t(((c >> 3) & 31) | ((c >> 11) & 31) << 5 | ((c >> 19) & 31) << 10);
    }
    return out;
}

std::vector<uint8_t> BuildGbaProgram(const std::vector<std::string>& sources, const std::string& includeDir,
                                     const std::vector<std::string>& defines, const std::string& workDir,
                                     std::string& why)
{
    QStringList args = QString(KARO_GBA_CFLAGS).split(' ', Qt::SkipEmptyParts);
    args << "-nostartfiles" << "-T" << KARO_GBA_LDSCRIPT << "-I" << QString::fromStdString(includeDir);
    for (const std::string& d : defines)
        args << QString::fromStdString("-D" + d);
    args << "-o" << "program.elf" << KARO_GBA_CRT0;
    for (const std::string& s : sources)
        args << QString::fromStdString(s);
    args << "-lgcc";
    const QString dir = QString::fromStdString(workDir);
    const RunResult built = RunTool(KARO_ARM_GCC, args, dir);
    if (built.exitCode != 0) {
        why = "arm-none-eabi-gcc failed: " + built.output;
        return {};
    }
    const RunResult copied = RunTool(KARO_ARM_OBJCOPY, {"-O", "binary", "program.elf", "program.gba"}, dir);
    if (copied.exitCode != 0) {
        why = "arm-none-eabi-objcopy failed: " + copied.output;
        return {};
    }
    std::ifstream in(workDir + "/program.gba", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
