#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace dd::test {

// Output of a poppler tool run on a PDF file (pdftotext, pdffonts, pdfinfo); empty when the
// tool fails. Only for paths the tests make themselves, so quoting is plain.
inline std::string runPdfTool(const std::string& tool, const std::filesystem::path& file,
                              const std::string& tail = "") {
    const std::string command = tool + " '" + file.string() + "' " + tail + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? out : std::string();
}

inline std::string pdfLayoutText(const std::filesystem::path& file) {
    return runPdfTool("pdftotext -layout", file, "-");
}

}  // namespace dd::test
