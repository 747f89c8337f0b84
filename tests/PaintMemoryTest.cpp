// The memory that opening and painting a project takes, measured by the
// counting heap of support/HeapCount: a few bytes of file may describe
// tiles of 8192 x 8192 pixels, which the strip shows three times as large.

#include "files/ProjectFile.h"
#include "support/Fixtures.h"
#include "support/HeapCount.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <cstring>
#include <fstream>

namespace {

/// A project file of one tile set of a single 8192 x 8192 tile: its one
/// position marked duplicate (no image, 1144 bytes) or holding the image.
std::vector<uint8_t> HugeTileProject(bool marked)
{
    const std::vector<MapCell> cells = {{0, marked ? MapCell::DuplicateBit : 0u}};
    const std::vector<uint8_t> pixels(marked ? 0 : size_t(8192) * 8192, 7);
    const ProjectTileSetView set{"huge", 8192, 8192, 1, 1, {}, cells, pixels};
    std::vector<uint8_t> image = BuildProjectImage({{}, {}, {&set, 1}});
    // The block a marked position does not read need not be stored.
    if (marked)
        image.resize(ProjectHeaderSize + TileSetCellsOffset + 8);
    return image;
}

class PaintMemory : public FormTest {
protected:
    void SetUp() override
    {
        if (!HeapCounted())
            GTEST_SKIP() << "needs glibc's malloc to count the heap";
        FormTest::SetUp();
        form->resize(900, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        SettlePainting();
    }

    /// The most heap held at once, above what was held before, while File
    /// > Open loads image and the window paints all of itself.
    int64_t OpenAndPaint(const std::vector<uint8_t>& image)
    {
        const std::string path = cwd.File("huge.kro");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        const int64_t before = HeapHeld();
        ResetHeapPeak();
        ui.AnswerFile(path);
        form->MenuFileOpen->trigger();
        SettlePainting();
        form->repaint();
        SettlePainting();
        return HeapPeak() - before;
    }
};

} // namespace

TEST_F(PaintMemory, TileWithoutImageOf8192PixelsOpensAndPaintsInUnder100MB)
{
    const std::vector<uint8_t> image = HugeTileProject(true);
    ASSERT_EQ(image.size(), 1144u);
    const int64_t peak = OpenAndPaint(image);
    EXPECT_EQ(form->DrawGrid2->DefaultColWidth(), 3 * 8192);
    EXPECT_LT(peak, int64_t(100) << 20) << peak << " bytes";
}

// The one image is 64 MiB of pixels; the file, its decoded copy and the
// image list hold it three times while it loads, and painting adds little.
TEST_F(PaintMemory, TileOf8192PixelsOpensAndPaintsInFourTimesItsPixels)
{
    const int64_t peak = OpenAndPaint(HugeTileProject(false));
    EXPECT_LT(peak, int64_t(4) * 8192 * 8192) << peak << " bytes";
}
