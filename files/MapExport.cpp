#include "files/MapExport.h"

#include "files/CIdentifier.h"
#include "files/ExportText.h"

#include <stdexcept>

namespace {

// How each array writes a cell: Put writes the value and returns its end;
// Chars is how many characters that is.
struct ScreenValues {
    static constexpr size_t Chars = 6; // "0xhhhh"
    static char* Put(char* p, const MapCell& cell) { return PutHex4(p, ScreenEntry::FromCell(cell).Raw()); }
};
struct CollisionValues {
    static constexpr size_t Chars = 4; // "0xhh"
    static char* Put(char* p, const MapCell& cell) { return PutHex2(p, cell.CollisionCode().ExportByte()); }
};

// One value per cell in the order of the cells: each map row is one line,
// every value followed by a comma, and every line ends with a line end and
// the tab that starts the next one. The values go straight into room made
// at the end of out, as many characters as they take.
template <typename Values>
void AppendRows(std::string& out, std::span<const MapCell> cells, size_t width)
{
    const size_t start = out.size();
    out.resize(start + cells.size() * (Values::Chars + 1) + cells.size() / width * 2);
    char* p = out.data() + start;
    for (size_t row = 0; row < cells.size(); row += width) {
        for (size_t i = row; i < row + width; ++i) {
            p = Values::Put(p, cells[i]);
            *p++ = ',';
        }
        *p++ = '\n';
        *p++ = '\t';
    }
}

} // namespace

MapExportText BuildMapExport(const std::string& name, std::span<const MapCell> cells, int width, int height,
                             const std::string& sourcePath, const std::string& headerPath, const FramingDates& dates,
                             const MapExportOptions& options)
{
    if (width <= 0 || height <= 0 || size_t(width) * size_t(height) != cells.size())
        throw std::invalid_argument("map '" + name + "' of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " cells holds " + std::to_string(cells.size()) + " cells");
    const std::string id = CIdentifier(name);
    const std::string count = std::to_string(cells.size());
    const std::string qualifier = options.constData ? "const " : "";
    const std::string shortType = qualifier + "unsigned short\t";
    const std::string charType = qualifier + "unsigned char\t";
    MapExportText text;

    std::string& src = text.source;
    // Room for the whole text at once: the framing and declarations take
    // under 2 KB besides the path (doubled at worst by the comment-safe
    // escaping), the dates and the name.
    src.reserve(2048 + 2 * sourcePath.size() + dates.created.size() + 2 * dates.built.size() + 4 * id.size() +
                cells.size() * (ScreenValues::Chars + CollisionValues::Chars + 2) + size_t(height) * 4);
    WriteExportFraming(src, sourcePath, ExportKind::Map, FramingPosition::Opening, ExportRole::Source, dates);
    AppendSeparatorTwice(src);
    src += '\n';
    src += shortType + "g_uhMapData_" + id + "_Width = " + std::to_string(width) + ";\n";
    src += shortType + "g_uhMapData_" + id + "_Height = " + std::to_string(height) + ";\n\n";
    AppendSeparatorTwice(src);
    src += "\n" + shortType + "g_puhMapData_" + id + "[" + count + "]={\n\n\t";
    AppendRows<ScreenValues>(src, cells, size_t(width));
    src += "\n};\n\n";
    AppendSeparatorTwice(src);
    src += "\n" + charType + "g_pubMapCollision_" + id + "[" + count + "]={\n\n\t";
    AppendRows<CollisionValues>(src, cells, size_t(width));
    src += "\n};\n\n";
    WriteExportFraming(src, sourcePath, ExportKind::Map, FramingPosition::Closing, ExportRole::Source, dates);

    std::string& hdr = text.header;
    WriteExportFraming(hdr, headerPath, ExportKind::Map, FramingPosition::Opening, ExportRole::Header, dates);
    hdr += "extern " + shortType + "g_uhMapData_" + id + "_Width;\n";
    hdr += "extern " + shortType + "g_uhMapData_" + id + "_Height;\n\n";
    hdr += "extern " + shortType + "g_puhMapData_" + id + "[" + count + "];\n";
    hdr += "extern " + charType + "g_pubMapCollision_" + id + "[" + count + "];\n\n";
    WriteExportFraming(hdr, headerPath, ExportKind::Map, FramingPosition::Closing, ExportRole::Header, dates);
    return text;
}
