#include "shell/HeadlessDriver.h"

#include <sstream>

#include "support/ShellFixture.h"

namespace dd {
namespace {

class HeadlessDriverTest : public test::ShellFixture {
  protected:
    HeadlessDriverTest() {
        http.responder = [](const HttpRequest&) {
            return HttpResponse{true,
                                200,
                                R"({"LoginClient_Result":[{"Status":true,"BALANCE_POINTS":750,)"
                                R"("AgentID":"A","version":"9.9.9"}]})",
                                {}};
        };
        registerHomeStandIn();
        open(screens::kLogin);
    }
    int run(const std::string& script) {
        ScriptRunner runner(runtime, true, out);
        return runner.run(script);
    }
    std::ostringstream out;
};

TEST_F(HeadlessDriverTest, ScriptSignsInAndChecksTheHomeScreen) {
    EXPECT_EQ(run("# sign in\n"
                  "type logId  1001\n"
                  "type passwordId pw with spaces\n"
                  "click EnterFunc\n"
                  "expect-screen Login\n"
                  "wait 1.1\n"
                  "expect-screen 2\n"
                  "expect playerID text \n"
                  "dump\n"),
              0)
        << out.str();
    EXPECT_NE(http.requests.at(0).url.find("username=%201001&password=pw%20with%20spaces"),
              std::string::npos);
    EXPECT_NE(out.str().find("screen Vorla (2)"), std::string::npos);
    EXPECT_FLOAT_EQ(state.mainMoney, 750);
}

TEST_F(HeadlessDriverTest, FailuresNameTheLineAndTheDifference) {
    struct Case {
        std::string script;
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"expect exclam shown true\n", 1, "expected exclam shown to be \"true\", it is \"false\""},
        {"click nothing\n", 1, "cannot click nothing"},
        {"expect-screen Lobby\n", 1, "the open screen is Login (0)"},
        {"open Nowhere\n", 1, "no such screen"},
        {"wait-until exclam shown 0.5 true\n", 1,
         "waited 0.5 s for exclam shown to be \"true\", it is \"false\""},
        {"wait-until exclam shown soon true\n", 2, "not understood"},
        {"fly away\n", 2, "line 1 not understood"},
        {"wait soon\n", 2, "not understood"},
        {"expect logId colour red\n", 2, "unknown property colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        out.str("");
        EXPECT_EQ(run(c.script), c.code);
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
    }
}

}  // namespace
}  // namespace dd
