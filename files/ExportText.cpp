/*
 * Appends fixed export text to the caller's string, hex digits through a small stack buffer.
 */
#include "files/ExportText.h"

void AppendHex4(std::string& out, uint16_t v)
{
    char text[6];
    out.append(text, size_t(PutHex4(text, v) - text));
}

void AppendSeparatorTwice(std::string& out)
{
    out += kExportSeparator;
    out += kExportSeparator;
}
