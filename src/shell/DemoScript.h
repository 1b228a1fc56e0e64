#pragma once

#include <filesystem>
#include <string>

#include "platform/LiveObject.h"
#include "platform/Task.h"
#include "platform/TaskScope.h"

namespace dd {

struct AppContext;

// The template demonstration: copies the installed template document into a test folder and
// opens it with the system's viewer. The folder it works in is a setting on the desktop.
class DemoScript : public LiveObject {
  public:
    DemoScript(AppContext& context, std::filesystem::path mainDir);

    void start() override;
    void update(double /*dt*/) override { work_.sweep(); }

    static constexpr const char* MAIN_DIR = "/storage/emulated/0";
    static constexpr const char* testFolderName = "Test Documents";
    static constexpr const char* templatePDFName = "template.pdf";
    static inline std::string pathToTestFolder;
    static inline std::string pathToTemplatePDF;

  private:
    Task<> run();

    AppContext& context_;
    std::filesystem::path mainDir_;
    TaskScope work_;
};

}  // namespace dd
