#include "files/PicturePath.h"
#include "files/ProjectFile.h"

#include "support/ProjectFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

// The tile set's picture path: stored in a chunk of its own after the tile
// sets, relative to the project file when the picture lies beside it.

TEST(PictureChunk, FollowsTheTileSetsAndNamesItsTileSetByPlace)
{
    ProjectContents project;
    project.Maps.push_back(MakeGrid("Level", 2, 2));
    project.TileSets.push_back(MakeTileSet("Plain", 8, 8, 2, 1));
    project.TileSets.push_back(MakeTileSet("Forest", 8, 8, 3, 2));
    project.TileSets[1].PicturePath = "art/forest.png";
    const std::vector<uint8_t> image = EncodeProject(project);

    const size_t map = 340 + 8 * 4;
    const size_t plain = 1120 + 2 * (8 + 64);
    const size_t forest = 1120 + 6 * (8 + 64);
    const size_t at = 16 + map + plain + forest;
    ASSERT_EQ(image.size(), at + 20 + 14);
    EXPECT_EQ(Get32(image, 16 + map + plain), at); // the last tile set points at it
    EXPECT_EQ(Get32(image, at), 0u);
    EXPECT_EQ(image[at + 4], PictureChunkType);
    EXPECT_EQ(Get32(image, at + 12), 1u);
    EXPECT_EQ(Get32(image, at + 16), 14u);
    EXPECT_EQ(std::string(image.begin() + ptrdiff_t(at + 20), image.end()), "art/forest.png");

    const ProjectDecodeResult decoded = DecodeProjectImage(image);
    ASSERT_TRUE(decoded.Complete) << decoded.Damage;
    ASSERT_EQ(decoded.Project.TileSets.size(), 2u);
    EXPECT_EQ(decoded.Project.TileSets[0].PicturePath, "");
    EXPECT_EQ(decoded.Project.TileSets[1].PicturePath, "art/forest.png");
    EXPECT_EQ(decoded.Project.TileSets[1].Name, "Forest");
}

// Without a picture nothing is added: the file is the one the plain format
// writes, and such a file reads with no picture.
TEST(PictureChunk, TileSetsWithoutAPictureWriteThePlainFormat)
{
    ProjectContents project;
    project.TileSets.push_back(MakeTileSet("Plain", 8, 8, 2, 1));
    const std::vector<uint8_t> image = EncodeProject(project);
    EXPECT_EQ(image.size(), 16u + 1120 + 2 * (8 + 64));
    EXPECT_EQ(Get32(image, 16), 0u);
    EXPECT_EQ(DecodeProjectImage(image).Project.TileSets.at(0).PicturePath, "");
}

// A picture chunk naming no tile set read before it changes nothing and
// the walk goes on; one whose path runs past its end is damage.
TEST(PictureChunk, ChunkNamingNoTileSetIsSkippedAndOneCutShortIsRefused)
{
    ProjectContents project;
    project.TileSets.push_back(MakeTileSet("Only", 8, 8, 1, 1));
    project.TileSets[0].PicturePath = "a.png";
    project.Maps.push_back(MakeGrid("Level", 1, 1));
    std::vector<uint8_t> image = EncodeProject(project);
    const size_t at = image.size() - 25;
    ASSERT_EQ(image[at + 4], PictureChunkType);

    for (uint32_t ordinal : {1u, 7u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> other = image;
        Set32(other, at + 12, ordinal);
        const ProjectDecodeResult r = DecodeProjectImage(other);
        EXPECT_TRUE(r.Complete) << ordinal << ": " << r.Damage;
        EXPECT_EQ(r.Project.TileSets.at(0).PicturePath, "") << ordinal;
        EXPECT_EQ(r.Project.Maps.size(), 1u);
    }
    Set32(image, at + 16, 6);
    const ProjectDecodeResult r = DecodeProjectImage(image);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(r.DamageOffset, at);
    EXPECT_EQ(r.Damage, "Picture chunk refused: its path of 6 bytes runs past its end.");
    EXPECT_EQ(r.Project.TileSets.size(), 1u);
}

TEST(PictureChunk, PathsBesideTheProjectAreRelativeOthersAbsolute)
{
    struct Case {
        const char* picture;
        const char* project;
        const char* stored;
    };
    const Case cases[] = {
        {"/games/level/forest.png", "/games/level/world.kro", "forest.png"},
        {"/games/level/art/forest.png", "/games/level/world.kro", "art/forest.png"},
        {"/games/level/art/../forest.png", "/games/level/world.kro", "forest.png"},
        {"/games/forest.png", "/games/level/world.kro", "/games/forest.png"},
        {"/other/forest.png", "/games/level/world.kro", "/other/forest.png"},
        {"/games/levels/forest.png", "/games/level/world.kro", "/games/levels/forest.png"},
        {"", "/games/level/world.kro", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredPicturePath(c.picture, c.project), c.stored) << c.picture;
        if (*c.picture)
            EXPECT_EQ(ResolvedPicturePath(c.stored, c.project),
                      std::filesystem::path(c.picture).lexically_normal().string())
                << c.picture;
    }
    // Moved with its project, a relative picture moves too.
    EXPECT_EQ(ResolvedPicturePath("art/forest.png", "/backup/world.kro"), "/backup/art/forest.png");
    EXPECT_EQ(ResolvedPicturePath("", "/backup/world.kro"), "");
}
