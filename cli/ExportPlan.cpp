/*
 * Decides which maps and tile sets a run exports and to which paths, without writing a file
 * itself, and builds the project listing and the printable form of names. PlanExports first sets
 * one flag per record asked for, then sorts out tile sets without images, turns the remaining
 * flags into exports and last looks for exports that collide. A failed step returns early with ok
 * still false and the reason in error. Names and paths go through ShownName on their way into
 * messages and list lines.
 */
#include "cli/ExportPlan.h"

#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/TextChars.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Writes a fixed number of digits, highest first, keeping leading zeros: 0x85 with 4 digits gives
// 0085. Higher digits that do not fit are dropped, so the caller picks a wide enough count.
void AppendHex(std::string& out, uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 15];
}

const char* KindWord(ExportItemKind kind) { return kind == ExportItemKind::Map ? "map" : "tile set"; }

const std::string& NameOf(const ProjectContents& project, const PlannedExport& e)
{
    return e.kind == ExportItemKind::Map ? project.Maps[e.index].Name : project.TileSets[e.index].Name;
}

// Counts whole images from the stored pixels at one byte each: 640 bytes of 8 x 8 tiles make 10. A
// zero tile side gives 0 instead of a division by zero.
size_t KeptImages(const ProjectTileSet& set)
{
    const size_t blockBytes = size_t(set.TileWidth) * size_t(set.TileHeight);
    return blockBytes == 0 ? 0 : set.Pixels.size() / blockBytes;
}

// Marks the one record of records that is named name, or says why none is.
template <typename Record>
bool MarkNamed(const std::vector<Record>& records, const std::string& name, std::vector<bool>& asked, const char* kind,
               const char* kinds, const char* option, std::string& error)
{
    size_t found = records.size();
    size_t count = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].Name == name) {
            found = i;
            ++count;
        }
    }
    // Setting a flag that is already set changes nothing, so a name given twice still leads to one
    // export. The index in found is used only here, where exactly one record matched.
    if (count == 1) {
        asked[found] = true;
        return true;
    }
    error = count == 0 ? std::string("no ") + kind + " named '" + ShownName(name) + "'"
                       : std::to_string(count) + " " + kinds + " are named '" + ShownName(name) + "'; " + option +
                             " cannot tell them apart";
    return false;
}

// Why a and b may not be exported together: the same files, or headers
// with the same include guard (TMX files whose names differ only in case).
std::string Clash(const ProjectContents& project, const PlannedExport& a, const PlannedExport& b, bool tmx)
{
    const std::string& nameA = NameOf(project, a);
    const std::string& nameB = NameOf(project, b);
    // PlanExports calls this for two exports with equal guard names, so differing identifiers
    // differ only in case, such as Level and level. Both are called maps here because a TMX run
    // drops the tile sets from its plan.
    if (a.identifier != b.identifier && tmx)
        return "map '" + ShownName(nameA) + "' and map '" + ShownName(nameB) + "' would be written to '" +
               ShownName(a.sourcePath) + "' and '" + ShownName(b.sourcePath) + "', whose names differ only in case";
    if (a.identifier != b.identifier)
        return std::string(KindWord(a.kind)) + " '" + ShownName(nameA) + "' and " + KindWord(b.kind) + " '" +
               ShownName(nameB) + "' would give '" + ShownName(a.headerPath) + "' and '" + ShownName(b.headerPath) +
               "' the same include guard _" + ExportGuardName(a.headerPath) + "_H";
    std::string files(1, '\'');
    files += ShownName(a.sourcePath) + "' and '" + ShownName(a.headerPath) + "'";
    if (tmx)
        files += " and '" + ShownName(a.picturePath) + "'";
    // From here the identifiers are equal: either two records of one kind share a name, or
    // different names or kinds lead to the same identifier. The second case needs both names in
    // the message.
    if (a.kind == b.kind && nameA == nameB)
        return std::string("two ") + (a.kind == ExportItemKind::Map ? "maps" : "tile sets") + " are named '" +
               ShownName(nameA) + "'; both would be written to " + files;
    return std::string(KindWord(a.kind)) + " '" + ShownName(nameA) + "' and " + KindWord(b.kind) + " '" +
           ShownName(nameB) + "' would both be written to " + files;
}

} // namespace

std::string OutputPath(const std::string& dir, const std::string& file)
{
    return dir.empty() ? file : (std::filesystem::path(dir) / file).string();
}

ExportPlan PlanExports(const ProjectContents& project, const ExportArguments& arguments)
{
    ExportPlan plan;
    // With --all every flag starts set; names given as well are still looked up, so an unknown one
    // fails the run.
    std::vector<bool> mapAsked(project.Maps.size(), arguments.all);
    std::vector<bool> tileSetAsked(project.TileSets.size(), arguments.all);
    for (const std::string& name : arguments.maps) {
        if (!MarkNamed(project.Maps, name, mapAsked, "map", "maps", "--map", plan.error))
            return plan;
    }
    for (const std::string& name : arguments.tileSets) {
        if (!MarkNamed(project.TileSets, name, tileSetAsked, "tile set", "tile sets", "--tiles", plan.error))
            return plan;
    }
    // An export of no tile images would be an empty C array, which C does
    // not allow.
    for (size_t i = 0; i < project.TileSets.size(); ++i) {
        if (!tileSetAsked[i] || KeptImages(project.TileSets[i]) > 0)
            continue;
        const std::string named = "tile set '" + ShownName(project.TileSets[i].Name) + "' has no tile images";
        // Without --all a flagged tile set must have been named, so it is an error. With --all it
        // is one only if it was named too; otherwise the set is left out with a warning.
        if (!arguments.all || std::find(arguments.tileSets.begin(), arguments.tileSets.end(),
                                        project.TileSets[i].Name) != arguments.tileSets.end()) {
            plan.error = named + ": there is nothing to export";
            return plan;
        }
        plan.warnings.push_back(named + " and is not exported");
        tileSetAsked[i] = false;
    }

    // The header path is filled in both forms, as .h or .tsx, since the collision check below
    // derives its key from it. The picture path stays empty for C exports.
    const auto add = [&](ExportItemKind kind, size_t index, const std::string& name) {
        const std::string id = CIdentifier(name);
        if (arguments.tmx)
            plan.exports.push_back({kind, index, id, OutputPath(arguments.outputDir, id + ".tmx"),
                                    OutputPath(arguments.outputDir, id + ".tsx"),
                                    OutputPath(arguments.outputDir, id + ".png")});
        else
            plan.exports.push_back({kind, index, id, OutputPath(arguments.outputDir, id + ".c"),
                                    OutputPath(arguments.outputDir, id + ".h"), {}});
    };
    for (size_t i = 0; i < project.Maps.size(); ++i) {
        if (mapAsked[i])
            add(ExportItemKind::Map, i, project.Maps[i].Name);
    }
    for (size_t i = 0; i < project.TileSets.size(); ++i) {
        if (tileSetAsked[i])
            add(ExportItemKind::TileSet, i, project.TileSets[i].Name);
    }

    // Identifiers are equal, or equal but for case, exactly when the guard
    // names of their headers are.
    std::map<std::string, size_t> byGuard;
    for (size_t i = 0; i < plan.exports.size(); ++i) {
        // emplace keeps the earlier entry when the key is taken, so at leads to the first export
        // of the pair and the message names the two in plan order.
        const auto [at, added] = byGuard.emplace(ExportGuardName(plan.exports[i].headerPath), i);
        if (!added) {
            plan.error = Clash(project, plan.exports[at->second], plan.exports[i], arguments.tmx);
            // Cleared only after Clash has read its two exports from this list.
            plan.exports.clear();
            return plan;
        }
    }
    plan.ok = true;
    return plan;
}

std::string ShownName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    // The loop head has no step because each branch moves on by what it used up: one byte, or a
    // whole UTF-8 character.
    for (size_t i = 0; i < name.size();) {
        const auto c = uint8_t(name[i]);
        if (c < 0x80) {
            // Doubled so that a real backslash cannot be mistaken for an escape: a name holding a
            // backslash and the letter n shows two backslashes and n, a line end only one.
            if (c == '\\') {
                out += "\\\\";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                AppendHex(out, c, 2);
            } else {
                out += char(c);
            }
            ++i;
            continue;
        }
        const auto [code, length] = DecodeUtf8(name, i);
        // No character starts at this byte. Showing it alone and moving on by one lets decoding
        // resume at the next byte and keeps the loop from standing still; a byte 0xFF becomes
        // \xff.
        if (length == 0) {
            out += "\\x";
            AppendHex(out, c, 2);
            ++i;
        } else if (IsHiddenCharacter(code)) {
            // The capital form has eight digits and the small one four, so the reader can tell
            // where the code ends.
            out += code > 0xFFFF ? "\\U" : "\\u";
            AppendHex(out, code, code > 0xFFFF ? 8 : 4);
            i += length;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string ListProject(const ProjectContents& project)
{
    std::vector<ProjectRecordRef> order = project.FileOrder;
    // Without a stored order, one is built in the local copy, so both cases share the loop below.
    if (order.empty()) {
        for (size_t i = 0; i < project.Maps.size(); ++i)
            order.push_back({MapChunkType, i});
        for (size_t i = 0; i < project.TileSets.size(); ++i)
            order.push_back({TileSetChunkType, i});
    }
    std::string out;
    for (const ProjectRecordRef& record : order) {
        if (record.Type == MapChunkType) {
            const ProjectGrid& map = project.Maps[record.Index];
            // ShownName turns a tab or line end inside a name into an escape, so the name cannot
            // add a field or a line.
            out += "map\t" + ShownName(map.Name) + "\t" + CIdentifier(map.Name) + "\t" + std::to_string(map.Width) +
                   "x" + std::to_string(map.Height) + "\n";
        } else if (record.Type == TileSetChunkType) {
            const ProjectTileSet& set = project.TileSets[record.Index];
            // The last two fields may differ: the first counts stored images, the second the
            // cells, and several cells may show one image.
            out += "tiles\t" + ShownName(set.Name) + "\t" + CIdentifier(set.Name) + "\t" +
                   std::to_string(set.TileWidth) + "x" + std::to_string(set.TileHeight) + "\t" +
                   std::to_string(KeptImages(set)) + "\t" + std::to_string(set.Cells.size()) + "\n";
        }
    }
    return out;
}
