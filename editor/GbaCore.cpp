#include "editor/GbaCore.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gba/core.h>
}

namespace {

// mGBA reports every unusual access of a program on standard error; the
// preview shows the frame, not the log.
void Quiet(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger quietLogger = {Quiet, nullptr};

std::atomic<int> alive{0};

} // namespace

GbaCore::GbaCore() : frame_(size_t(Width) * Height, 0)
{
    mLogSetDefaultLogger(&quietLogger);
    core_ = GBACoreCreate();
    if (core_ && !core_->init(core_)) {
        // A core that did not start has nothing for deinit to take down:
        // only its own block, from malloc, is freed.
        std::free(core_);
        core_ = nullptr;
    }
    if (core_) {
        mCoreInitConfig(core_, nullptr);
        core_->setVideoBuffer(core_, reinterpret_cast<color_t*>(frame_.data()), Width);
        ++alive;
    }
}

GbaCore::~GbaCore()
{
    if (core_) {
        mCoreConfigDeinit(&core_->config);
        core_->deinit(core_);
        --alive;
    }
}

int GbaCore::Alive() { return alive; }

bool GbaCore::Load(std::vector<uint8_t> rom, std::string& why)
{
    if (!core_) {
        why = "the mGBA emulator could not be started";
        return false;
    }
    if (loaded_) {
        core_->unloadROM(core_);
        loaded_ = false;
    }
    rom_ = std::move(rom);
    struct VFile* file = VFileFromConstMemory(rom_.data(), rom_.size());
    if (!file || !core_->loadROM(core_, file)) {
        // The core keeps the file only when it takes the ROM.
        if (file)
            file->close(file);
        why = "the mGBA emulator did not take the ROM";
        return false;
    }
    loaded_ = true;
    core_->reset(core_);
    return true;
}

void GbaCore::SetKeys(uint32_t keys)
{
    if (core_)
        core_->setKeys(core_, keys);
}

void GbaCore::RunFrame()
{
    if (loaded_)
        core_->runFrame(core_);
}

QImage GbaCore::Frame() const
{
    // 8 bits a channel, red in the lowest byte; the top byte is whatever
    // mGBA left there, and an opaque image needs it 0xFF.
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint32_t* source = frame_.data() + size_t(y) * Width;
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = source[x];
            line[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        }
    }
    return image;
}

bool GbaCore::ViewerPosition(PreviewPosition& position) const
{
    if (!loaded_ || core_->busRead32(core_, ViewerStateAddress) != ViewerStateMagic)
        return false;
    position.x = int(core_->busRead16(core_, ViewerStateAddress + 4));
    position.y = int(core_->busRead16(core_, ViewerStateAddress + 6));
    return true;
}
