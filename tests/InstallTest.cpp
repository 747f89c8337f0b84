// cmake --install into a scratch prefix, and the installed programs run
// from there as a user's would.

#include "support/EditorProject.h"
#include "support/ScratchDir.h"
#include "support/ToolRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

/// The build's install_manifest.txt, which every install rewrites: put
/// back as it was (or removed) when the test ends.
class ManifestKept {
public:
    explicit ManifestKept(fs::path path) : path_(std::move(path))
    {
        if (fs::exists(path_))
            before_ = ReadText(path_);
    }
    ~ManifestKept()
    {
        if (before_)
            std::ofstream(path_, std::ios::binary) << *before_;
        else
            fs::remove(path_);
    }
    ManifestKept(const ManifestKept&) = delete;
    ManifestKept& operator=(const ManifestKept&) = delete;

private:
    fs::path path_;
    std::optional<std::string> before_;
};

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

} // namespace

TEST(Install, InstalledProgramsRunFromTheirPrefix)
{
    const ScratchDir prefix;
    ASSERT_TRUE(prefix.IsValid());
    const ManifestKept manifest(fs::path(KARO_BUILD_DIR) / "install_manifest.txt");
    const RunResult install = RunTool(KARO_CMAKE_COMMAND, {"--install", KARO_BUILD_DIR, "--prefix", Q(prefix.Path())},
                                      Q(prefix.Path()));
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path& p = prefix.Path();
    const fs::path share = p / "share";
    for (const fs::path& file :
         {p / "bin/karo", p / "bin/karo-export", share / "man/man1/karo-export.1", share / "applications/karo.desktop",
          share / "mime/packages/karo.xml", share / "icons/hicolor/scalable/apps/karo.svg",
          share / "icons/hicolor/scalable/mimetypes/application-x-karo-project.svg"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;

    // karo-export lists a project; the editor's help needs no display.
    const ScratchDir work;
    EditorProject project;
    project.AddMap("level1", 3, 2, std::vector<MapCell>(6));
    project.Save(work.File("world.kro"));
    const RunResult list = RunTool((p / "bin/karo-export").string(), {"--list", "world.kro"}, Q(work.Path()));
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.output, "map\tlevel1\tlevel1\t3x2\n");
    const RunResult help = RunTool((p / "bin/karo").string(), {"--help"}, Q(work.Path()));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: karo [PROJECT.kro]\n", 0), 0u) << help.output;

    // The menu entry opens .kro files, whose type the MIME database learns
    // from the installed description.
    const RunResult desktop = RunTool(KARO_DESKTOP_FILE_VALIDATE, {Q(share / "applications/karo.desktop")}, Q(p));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");
    const std::string entry = ReadText(share / "applications/karo.desktop");
    EXPECT_NE(entry.find("\nExec=karo %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-karo-project;\n"), std::string::npos);
    const RunResult mime = RunTool(KARO_UPDATE_MIME_DATABASE, {Q(share / "mime")}, Q(p));
    EXPECT_EQ(mime.exitCode, 0) << mime.output;
    EXPECT_NE(ReadText(share / "mime/globs2").find(":application/x-karo-project:*.kro\n"), std::string::npos);

    // The manual page is well-formed roff and names the program for whatis.
    const RunResult page = RunTool(KARO_GROFF, {"-man", "-Tutf8", "-ww", "-z", Q(share / "man/man1/karo-export.1")}, Q(p));
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_EQ(page.output, "");
    EXPECT_NE(ReadText(share / "man/man1/karo-export.1")
                  .find(".SH NAME\nkaro\\-export \\- write the C export of KARO maps and tile sets\n"),
              std::string::npos);
}
