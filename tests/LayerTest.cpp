#include "support/ScratchDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The widget-free folders (the core, and the command-line exporter built
// on it alone) and the folders of widget code.
const char* const CoreFolders[] = {"model", "files", "platform", "render", "cli"};
const char* const WidgetFolders[] = {"widgets/", "editor/", "app/", "dialogs/"};

/// Why an include line of a core file is not allowed, or "" when it is.
std::string Offence(const std::string& header, bool angled)
{
    if (header.rfind("QtWidgets/", 0) == 0)
        return "a Qt Widgets header";
    for (const char* folder : WidgetFolders) {
        if (header.rfind(folder, 0) == 0)
            return "a header of the widget folder " + std::string(folder);
    }
    // <QWidget>, <QApplication>, ...: a class header Qt Widgets provides.
    if (angled && header.find('/') == std::string::npos && fs::exists(fs::path(KARO_QT_WIDGETS_INCLUDE) / header))
        return "a Qt Widgets header";
    return "";
}

/// Every include line of the .h and .cpp files under the given folders of
/// root for which offence gives a reason, as "file:line: header is why".
template <typename Offence>
std::vector<std::string> IncludesFound(const fs::path& root, const std::vector<std::string>& folders,
                                       Offence offence)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp")
                continue;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string why = offence(m[2].str(), m[1] == "<");
                if (!why.empty())
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " +
                                    m[2].str() + " is " + why);
            }
        }
    }
    return found;
}

/// Every include of a core file that reaches widget code.
std::vector<std::string> WidgetIncludes(const fs::path& root)
{
    return IncludesFound(root, {std::begin(CoreFolders), std::end(CoreFolders)}, Offence);
}

/// Every include of a KR object's file that reaches the main window: the
/// KR objects get the controls they drive handed to them instead.
std::vector<std::string> WindowIncludesOfEditor(const fs::path& root)
{
    return IncludesFound(root, {"editor"}, [](const std::string& header, bool) {
        return header.rfind("app/", 0) == 0 ? std::string("a header of the main window's folder app/") : "";
    });
}

/// Whether an angled include names a header of any Qt module (<QString>,
/// <QtEndian>, <QtCore/qglobal.h>, ...), found beside Qt Widgets' headers.
bool IsQtHeader(const std::string& header)
{
    const fs::path qtRoot = fs::path(KARO_QT_WIDGETS_INCLUDE).parent_path();
    if (fs::exists(qtRoot / header))
        return true;
    for (const auto& module : fs::directory_iterator(qtRoot))
        if (module.is_directory() && module.path().filename().string().rfind("Qt", 0) == 0 &&
            fs::exists(module.path() / header))
            return true;
    return false;
}

/// Every Qt header that the given files of root, or the headers of root
/// they include (followed to the end), include, as "file:line: header", and
/// every use of Qt's platform macros (Q_OS_LINUX, ...), which without Qt are
/// silently undefined, as "file:line: Q_OS_...".
std::vector<std::string> QtIncludesReached(const fs::path& root, const std::vector<std::string>& files)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex qtMacro(R"(\bQ_OS_[A-Z0-9_]+)");
    std::vector<std::string> found;
    std::vector<std::string> pending = files;
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string file = pending.back();
        pending.pop_back();
        if (!seen.insert(file).second)
            continue;
        std::ifstream in(root / file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch m;
            if (std::regex_search(line, m, qtMacro))
                found.push_back(file + ":" + std::to_string(number) + ": " + m[0].str());
            if (!std::regex_search(line, m, include))
                continue;
            const std::string header = m[2].str();
            if (m[1] == "\"" && fs::exists(root / header))
                pending.push_back(header);
            else if (m[1] == "<" && IsQtHeader(header))
                found.push_back(file + ":" + std::to_string(number) + ": " + header);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

/// The files CMake builds into karo_model, relative to the source folder
/// (the generated ones, in the build tree, left out).
std::vector<std::string> ModelSources()
{
    std::vector<std::string> files;
    std::ifstream in(KARO_MODEL_SOURCES);
    for (std::string line; std::getline(in, line);) {
        const fs::path path(line);
        if (line.empty() || (path.is_absolute() && path.string().rfind(KARO_SOURCE_DIR, 0) != 0))
            continue;
        files.push_back(path.is_absolute() ? fs::relative(path, KARO_SOURCE_DIR).string() : line);
    }
    return files;
}

} // namespace

TEST(Layers, CoreFilesIncludeNoWidgetCode)
{
    ASSERT_TRUE(fs::exists(fs::path(KARO_QT_WIDGETS_INCLUDE) / "QWidget")) << KARO_QT_WIDGETS_INCLUDE;
    const std::vector<std::string> found = WidgetIncludes(KARO_SOURCE_DIR);
    for (const std::string& offence : found)
        ADD_FAILURE() << offence;
}

TEST(Layers, EverySpellingOfAWidgetIncludeIsCaught)
{
    const ScratchDir scratch;
    const fs::path& root = scratch.Path();
    fs::create_directories(root / "model");
    fs::create_directories(root / "render");
    std::ofstream(root / "model" / "Fine.h") << "#include <QImage>\n#include \"platform/Rect.h\"\n";
    std::ofstream(root / "model" / "Bad.cpp") << "#include <QtWidgets/QWidget>\n  #  include <QWidget>\n"
                                                 "#include <QApplication>\n";
    std::ofstream(root / "render" / "Bad.h") << "#include \"widgets/DrawGrid.h\"\n#include \"editor/Map.h\"\n";
    EXPECT_EQ(WidgetIncludes(root).size(), 5u);
}

// karo_model links no Qt, so that karo-export loads none: neither its
// files nor any header they reach include one or test Qt's platform macros.
TEST(Layers, ModelFilesReachNoQtHeader)
{
    const std::vector<std::string> files = ModelSources();
    ASSERT_GT(files.size(), 30u) << KARO_MODEL_SOURCES;
    ASSERT_NE(std::find(files.begin(), files.end(), "files/SaveFiles.cpp"), files.end());
    for (const std::string& offence : QtIncludesReached(KARO_SOURCE_DIR, files))
        ADD_FAILURE() << offence;
}

TEST(Layers, AQtHeaderReachedThroughAnyIncludeIsCaught)
{
    const ScratchDir scratch;
    const fs::path& root = scratch.Path();
    fs::create_directories(root / "model");
    fs::create_directories(root / "platform");
    std::ofstream(root / "model" / "Fine.cpp") << "#include \"model/Fine.h\"\n#include <vector>\n#include <png.h>\n";
    std::ofstream(root / "model" / "Fine.h") << "#include \"platform/Deep.h\"\n#include \"model/Fine.h\"\n";
    std::ofstream(root / "platform" / "Deep.h") << "#include <cstdint>\n  #  include <QString>\n#include <QtEndian>\n"
                                                   "#include <QtCore/qglobal.h>\n";
    std::ofstream(root / "platform" / "Other.h") << "#include <QImage>\n";
    std::ofstream(root / "model" / "Fine.cpp", std::ios::app) << "#ifdef Q_OS_LINUX\n#endif\n";
    EXPECT_EQ(QtIncludesReached(root, {"model/Fine.cpp"}),
              (std::vector<std::string>{"model/Fine.cpp:4: Q_OS_LINUX", "platform/Deep.h:2: QString",
                                        "platform/Deep.h:3: QtEndian", "platform/Deep.h:4: QtCore/qglobal.h"}));
}

TEST(Layers, EditorFilesIncludeNothingOfTheMainWindow)
{
    for (const std::string& offence : WindowIncludesOfEditor(KARO_SOURCE_DIR))
        ADD_FAILURE() << offence;
}

TEST(Layers, AnEditorIncludeOfTheMainWindowIsCaught)
{
    const fs::path root = fs::temp_directory_path() / "karo-layer-test-editor";
    fs::remove_all(root);
    fs::create_directories(root / "editor");
    std::ofstream(root / "editor" / "Fine.cpp") << "#include \"editor/Map.h\"\n#include \"widgets/DrawGrid.h\"\n";
    std::ofstream(root / "editor" / "Bad.cpp") << "#include \"app/KaroForm.h\"\n  # include \"app/Glyphs.h\"\n";
    const std::vector<std::string> found = WindowIncludesOfEditor(root);
    fs::remove_all(root);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].rfind("editor/Bad.cpp:", 0), 0u) << found[0];
}
