/*
 * Turns raw fuzz bytes into a command line and a project file, runs the exporter on them inside
 * the test process, and judges the run from outside: exit status first, then the error text, then
 * the files left behind. The first complaint is the one reported. The run changes the current
 * directory of the whole process, so two cases cannot be checked at the same time in one process.
 */
#include "support/ExportFuzzCase.h"

#include "cli/KaroExport.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

/// The current directory changed for the lifetime of the object.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(previous_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path previous_;
};

// Why err is not one or more whole lines, each a message of karo-export
// that cannot split a line or drive a terminal; "" when it is.
std::string CheckErrorLines(const std::string& err)
{
    if (err.empty())
        return "";
    if (err.back() != '\n')
        return "standard error does not end with a line end: " + err;
    for (size_t start = 0; start < err.size();) {
        // The text is known to end with '\n' by now, so find succeeds for each line and end + 1
        // cannot wrap round.
        const size_t end = err.find('\n', start);
        const std::string line = err.substr(start, end - start);
        if (line.rfind("karo-export: ", 0) != 0)
            return "a line of standard error is not a message of karo-export: " + line;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto c = uint8_t(line[i]);
            // In UTF-8 the control characters U+0080 to U+009F are the byte 0xC2 followed by 0x80
            // to 0x9F. A no-break space, C2 A0, passes.
            const bool c1 = c == 0xC2 && i + 1 < line.size() && uint8_t(line[i + 1]) >= 0x80 &&
                            uint8_t(line[i + 1]) <= 0x9F;
            if (c < 0x20 || c == 0x7F || c1)
                return "a line of standard error holds control character " + std::to_string(c) + ": " + line;
        }
        start = end + 1;
    }
    return "";
}

} // namespace

std::optional<ExportFuzzCase> ParseExportFuzzCase(std::span<const uint8_t> data)
{
    if (data.empty())
        return std::nullopt;
    ExportFuzzCase input;
    size_t at = 1;
    // The bytes 02 'a' 00 'b' 00 'X' give the arguments "a" and "b" and the project "X"; a first
    // byte of 10 would also mean two arguments. Two NULs in a row make an empty argument.
    for (int n = data[0] % 8; n > 0; --n) {
        size_t end = at;
        while (end < data.size() && data[end] != 0)
            ++end;
        if (end == data.size())
            return std::nullopt;
        input.args.emplace_back(reinterpret_cast<const char*>(data.data() + at), end - at);
        at = end + 1;
    }
    // When the last NUL is the last byte, at equals data.size() and the project is empty, which
    // still counts as a case.
    input.project.assign(data.begin() + ptrdiff_t(at), data.end());
    return input;
}

std::string CheckExportFuzzCase(const ExportFuzzCase& input, const fs::path& dir)
{
    // This test comes before anything is written, so a skipped case leaves dir untouched.
    for (const std::string& arg : input.args) {
        if (arg.find('/') != std::string::npos || arg.find("..") != std::string::npos)
            return "";
    }
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // run opens the file.
    std::ofstream(dir / "p.kro", std::ios::binary)
        .write(reinterpret_cast<const char*>(input.project.data()), std::streamsize(input.project.size()));
    std::vector<std::string> args = input.args;
    args.push_back("p.kro");
    std::ostringstream out, err;
    int status = -1;
    {
        // The block ends the directory change right after the run. A relative dir would otherwise
        // be looked up inside itself by the iterators below.
        const InDirectory in(dir);
        status = RunKaroExport(args, {}, out, err);
    }
    std::string why;
    if (status < 0 || status > 2)
        why = "exit status " + std::to_string(status);
    if (why.empty())
        why = CheckErrorLines(err.str());
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != "p.kro")
            ++left;
    }
    if (why.empty() && status != 0 && left > 0)
        why = "a failed run (exit status " + std::to_string(status) + ") left " + std::to_string(left) + " files";
    // Reached after a complaint too, so the next case finds dir empty.
    for (const auto& entry : fs::directory_iterator(dir))
        fs::remove_all(entry.path());
    return why;
}
