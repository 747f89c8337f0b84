#pragma once

#include <string>
#include <string_view>

/// Which export a file belongs to; it picks the DESCRIPTION line.
enum class ExportKind { Map, Tiles };
/// The framing at the top or at the bottom of a file.
enum class FramingPosition { Opening, Closing };
/// A header also gets the include guard.
enum class ExportRole { Source, Header };

/// The two dates the banners show. Exporters take the current ones; tests
/// pass fixed ones so that whole files can be compared byte for byte.
struct FramingDates {
    /// The day of the export in the system's short date format.
    std::string created;
    /// The day the program was built, as "Jul  7 2001".
    std::string built;
};

/// Today's date and this program's build date.
FramingDates CurrentFramingDates();

/// Appends the opening or the closing framing of an exported file to out:
/// the banner comment (opening) or the closing comment, and for a header the
/// include guard. path is the file's own path, shown in the FILE line with
/// every control, bidirectional-control or other non-printable character as
/// a visible escape such as <U+202E> (a byte that is no UTF-8 as <0xFF>), and
/// a "*/" or "/*" broken up with a backslash, so that the banner stays one
/// comment that reads as it is compiled. The date text is shown the same way.
void WriteExportFraming(std::string& out, const std::string& path, ExportKind kind, FramingPosition position,
                        ExportRole role, const FramingDates& dates);

/// The include guard name of path: its file name without directory and last
/// extension, upper-cased, with characters that cannot stand in a C
/// identifier turned into '_'.
std::string ExportGuardName(const std::string& path);

/// The C source an export writes for the file name the user chose: that
/// name as it is, with the extension "c" added when it has none. A chosen
/// ".h" name becomes ".c", so the header never overwrites the source.
std::string ExportSourcePath(const std::string& chosen);
/// The matching header: the chosen name with the extension "h".
std::string ExportHeaderPath(const std::string& chosen);
/// The file name an export proposes for the map or tile set called name:
/// its C identifier with ".c", in the folder of the project file at
/// projectPath, so that the source and the header never take another
/// export's name by default.
std::string ProposedExportPath(const std::string& projectPath, std::string_view name);
