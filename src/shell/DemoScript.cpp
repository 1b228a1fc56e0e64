/*
 * Copies a template document and opens the copy, in one coroutine that start() spawns into work_
 * and update() sweeps. The steps run in order: make the folder, wait a frame, read the template
 * whole, write the copy, open it. A failed step is logged and ends the run, so the viewer is asked
 * only for a copy that was written without error.
 */
#include "shell/DemoScript.h"

#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "shell/AppContext.h"

namespace dd {
namespace {

struct Loaded {
    std::string bytes;
    std::string error;
};

// Failure is told by a non-empty error; an empty file loads as empty bytes without one.
Loaded readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, "cannot open " + file.string()};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {{}, "cannot read " + file.string()};
    return {std::move(bytes), {}};
}

}  // namespace

DemoScript::DemoScript(AppContext& context, std::filesystem::path mainDir)
    : LiveObject("DemoScript"), context_(context), mainDir_(std::move(mainDir)) {}

void DemoScript::start() {
    work_.spawn(run());
}

Task<> DemoScript::run() {
    namespace fs = std::filesystem;
    pathToTestFolder = (mainDir_ / testFolderName).string();
    std::error_code ec;
    // A folder that already exists is no error, so the demonstration can be repeated.
    fs::create_directories(pathToTestFolder, ec);
    if (ec) {
        Log::error("ERROR : " + ec.message());
        co_return;
    }
    // The load is suspendable: the read happens a frame later, as a platform load would.
    co_await context_.runtime.nextFrame();
    const Loaded loaded = readWhole(context_.folders.installedData / templatePDFName);
    if (!loaded.error.empty()) {
        Log::error("Error while loading template PDF: " + loaded.error);
        co_return;
    }
    pathToTemplatePDF = (fs::path(pathToTestFolder) / templatePDFName).string();
    std::ofstream out(pathToTemplatePDF, std::ios::binary | std::ios::trunc);
    out.write(loaded.bytes.data(), static_cast<std::streamsize>(loaded.bytes.size()));
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    out.close();
    if (!out) {
        Log::error("ERROR : cannot write " + pathToTemplatePDF);
        co_return;
    }
    context_.fileOpener.OpenFile(pathToTemplatePDF, "application/pdf");
}

}  // namespace dd
