/*
 * Drives a Router through its add and dispatch calls and checks which requests reach a handler and
 * what the handler then sees. The fixture registers four endpoints under four roles with one
 * shared handler, which writes its request back as JSON. A reply body therefore shows the role and
 * the decoded fields, while a status of 404, 405 or 400 shows a refusal. No socket or storage
 * takes part, and GoogleTest builds a fresh router for each test.
 */
#include "backoffice/http/Router.h"

#include <gtest/gtest.h>

namespace dd::backoffice {
namespace {

using Method = Router::Method;

// Echoes what the endpoint saw, so that the tests read routing and decoding from the body.
Reply echo(const RoleRequest& request) {
    nlohmann::ordered_json seen;
    seen["role"] = request.role.name();
    seen["endpoint"] = request.endpoint;
    seen["id"] = request.query.value("username");
    seen["form"] = request.form.value("retailerid");
    seen["address"] = request.clientAddress;
    return Reply::json(seen);
}

class RouterTest : public ::testing::Test {
  protected:
    RouterTest() {
        router.add(Role::Id::Card16, Method::Get, "LoginClient", echo);
        router.add(Role::Id::Football, Method::Get, "gettakepoints", echo);
        router.add(Role::Id::Horse, Method::Post, "SaveTicket_advance10", echo);
        // Admin endpoints sit under /admin/api/ServiceAPI/ where the other roles use /Home/; the
        // table below tries this name under both.
        router.add(Role::Id::Admin, Method::Get, "SetUser_SetPoint", echo);
    }

    Reply get(std::string_view target) const {
        return router.dispatch(Method::Get, target, "", "", "127.0.0.1");
    }

    Router router;
};

TEST_F(RouterTest, EndpointsMatchExactlyWithAnOptionalTrailingSlash) {
    struct Case {
        const char* target;
        unsigned status;
        const char* role;
    };
    // One trailing slash is dropped before the name is compared, a second one is not, and upper
    // and lower case differ in both the folder and the endpoint.
    const Case cases[] = {
        {"/card16/Home/LoginClient/?username=1", 200, "card16"},
        {"/card16/Home/LoginClient?username=1", 200, "card16"},
        {"/card16/Home/LoginClient", 200, "card16"},
        {"/football/Home/gettakepoints?PlayerID=1", 200, "football"},
        {"/football/Home/gettakepoints/?PlayerID=1", 200, "football"},
        {"/admin/api/ServiceAPI/SetUser_SetPoint/?a=1", 200, "admin"},
        {"/card16/Home/LoginClient//?username=1", 404, nullptr},
        {"/card16/Home/loginclient/?username=1", 404, nullptr},
        {"/card16/Home/LoginClientX/", 404, nullptr},
        {"/horse/Home/LoginClient/", 404, nullptr},
        {"/card16/home/LoginClient/", 404, nullptr},
        {"/card16/LoginClient/", 404, nullptr},
        {"/card16/Home/", 404, nullptr},
        {"/", 404, nullptr},
        {"", 404, nullptr},
        {"/admin/Home/SetUser_SetPoint/", 404, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = get(c.target);
        EXPECT_EQ(reply.status, c.status);
        // Refused targets carry a null role, so their bodies are not parsed as JSON.
        if (c.role != nullptr) {
            EXPECT_EQ(nlohmann::json::parse(reply.body)["role"], c.role);
        }
    }
}

TEST_F(RouterTest, WrongMethodAndMalformedQueryAreRefusedBeforeTheHandler) {
    // The path is registered and just the method differs, hence 405 and not 404.
    EXPECT_EQ(router.dispatch(Method::Post, "/card16/Home/LoginClient/", "", "", "").status, 405u);
    EXPECT_EQ(router.dispatch(Method::Other, "/card16/Home/LoginClient/", "", "", "").status, 405u);
    EXPECT_EQ(get("/card16/Home/LoginClient/?username=%zz").status, 400u);
}

TEST_F(RouterTest, FormBodiesDecodePlusAsSpaceButQueriesDoNot) {
    // The body is split at & before escapes are decoded, so %26 stays inside the value: 10+01%26x
    // becomes "10 01&x".
    const Reply posted = router.dispatch(
        Method::Post, "/horse/Home/SaveTicket_advance10/?username=a+b",
        "application/x-www-form-urlencoded; charset=utf-8", "drawid=7&retailerid=10+01%26x", "");
    ASSERT_EQ(posted.status, 200u);
    const auto seen = nlohmann::json::parse(posted.body);
    EXPECT_EQ(seen["form"], "10 01&x");
    EXPECT_EQ(seen["id"], "a+b");

    const Reply notForm = router.dispatch(Method::Post, "/horse/Home/SaveTicket_advance10/",
                                          "text/plain", "retailerid=1", "");
    EXPECT_EQ(nlohmann::json::parse(notForm.body)["form"], "");
    EXPECT_EQ(router
                  .dispatch(Method::Post, "/horse/Home/SaveTicket_advance10/",
                            "application/x-www-form-urlencoded", "retailerid=%", "")
                  .status,
              400u);
}

TEST_F(RouterTest, RegisteringAnEndpointTwiceOrWithASlashIsAnError) {
    EXPECT_THROW(router.add(Role::Id::Card16, Method::Get, "LoginClient", echo), std::logic_error);
    EXPECT_THROW(router.add(Role::Id::Card16, Method::Get, "a/b", echo), std::logic_error);
    // A name is taken per role, so LoginClient may exist under horse as well.
    EXPECT_NO_THROW(router.add(Role::Id::Horse, Method::Get, "LoginClient", echo));
}

}  // namespace
}  // namespace dd::backoffice
