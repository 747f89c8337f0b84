#pragma once

#include "files/HardwareMap.h"
#include "files/SaveFiles.h"

#include <string>
#include <vector>

/// How the hardware export writes its arrays.
enum class HardwareForm : uint8_t {
    /// ID.c with const arrays (they belong in ROM) and ID.h.
    CArrays = 0,
    /// One little-endian .bin file per array and ID.h with their sizes.
    Binary = 1,
};

/// The options of the hardware export, remembered per project.
struct HardwareExportOptions {
    HardwareForm form = HardwareForm::CArrays;
    /// Every array LZ77-compressed in the BIOS format (type 0x10, safe for
    /// the VRAM call).
    bool lz77 = false;
    /// 16-colour tiles (4 bits per pixel) with palette banks instead of
    /// 256-colour ones.
    bool fourBpp = false;
    bool operator==(const HardwareExportOptions&) const = default;
};

/// One file of a hardware export, as bytes.
struct HardwareExportFile {
    std::string path;
    SaveMode mode = SaveMode::Text;
    std::string bytes;
};

/// The files of the hardware export of map, next to headerPath (the header
/// the user chose; ".h" is put in place of any other extension): the header,
/// and ID.c beside it or ID_palette.bin, ID_tiles.bin, ID_map.bin and
/// ID_collision.bin, the stem being the header's. identifier names the
/// arrays and macros (made a valid C identifier). Every array starts
/// 4-byte aligned; compressed ones are padded to a multiple of 4 bytes.
std::vector<HardwareExportFile> BuildHardwareExport(const HardwareMap& map, const std::string& identifier,
                                                    const std::string& headerPath,
                                                    const HardwareExportOptions& options);

/// The files as the save helper takes them; they refer to files.
std::vector<FileToSave> FilesToSave(const std::vector<HardwareExportFile>& files);
