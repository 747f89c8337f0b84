// Writes the manual page of karo-export in man(7) form, from the text its
// --help prints, so that the two never tell different stories. Run by the
// build; the page is installed beside the programs.

#include "cli/Usage.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// One line of the help text as roff input: backslashes and hyphens
// escaped (a hyphen stays a hyphen-minus that can be copied into a shell),
// a leading dot or quote kept from being read as a request.
std::string RoffLine(const std::string& text)
{
    std::string out;
    if (!text.empty() && (text[0] == '.' || text[0] == '\''))
        out = "\\&";
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// The help text's sections are lines at the margin; their contents are
// indented by four spaces, which the page's own indent replaces. The NAME
// line is filled text for whatis(1); everything else keeps its lines.
std::string ManPage()
{
    std::ostringstream page;
    page << ".TH KARO\\-EXPORT 1 \"\" \"KARO " KARO_VERSION "\" \"User Commands\"\n";
    std::istringstream help(KaroExportUsage());
    std::string line;
    std::string section;
    while (std::getline(help, line)) {
        if (!line.empty() && line[0] != ' ') {
            section = line;
            page << ".SH " << line << "\n";
            if (section != "NAME")
                page << ".nf\n";
            continue;
        }
        if (line.find_first_not_of(' ') == std::string::npos) {
            page << ".sp\n";
            continue;
        }
        const std::string text = line.substr(std::min(line.find_first_not_of(' '), size_t(4)));
        page << RoffLine(text) << "\n";
    }
    return page.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: karo_export_man OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << ManPage();
    out.close();
    if (!out) {
        std::cerr << "karo_export_man: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
