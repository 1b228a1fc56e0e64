#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace dd::test {

// Standard output of a shell command; nullopt when it exits with an error. Only for paths the
// tests make themselves, so quoting is plain.
inline std::optional<std::string> commandOutput(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

// Output of a poppler tool run on a PDF file (pdftotext, pdffonts, pdfinfo); empty when the
// tool fails.
inline std::string runPdfTool(const std::string& tool, const std::filesystem::path& file,
                              const std::string& tail = "") {
    return commandOutput(tool + " '" + file.string() + "' " + tail).value_or("");
}

inline std::string pdfLayoutText(const std::filesystem::path& file) {
    return runPdfTool("pdftotext -layout", file, "-");
}

// What a barcode reader finds on the first page as printed: the page rendered at 150 dpi
// (pdftoppm), then read by zbarimg, one decoded text a line; empty when nothing is found.
inline std::string scannedCodes(const std::filesystem::path& file) {
    const std::string image = file.string() + ".scan";
    if (!commandOutput("pdftoppm -r 150 -gray -singlefile -f 1 -l 1 -png '" + file.string() +
                       "' '" + image + "'"))
        return {};
    const auto codes = commandOutput("zbarimg --quiet --raw '" + image + ".png'");
    std::filesystem::remove(image + ".png");
    return codes.value_or("");
}

}  // namespace dd::test
