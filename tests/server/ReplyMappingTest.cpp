/*
 * Turns JSON bodies into structs and checks what a reply has to look like to be accepted. A struct
 * names its keys in fields(), the mapper fills the members from them, and the caller gets an
 * optional that is empty when the body does not fit. A bare list is first wrapped as text under a
 * key, so that it can be mapped like an object.
 */
#include "server/ReplyMapping.h"

#include <gtest/gtest.h>

#include "server/LoginClient.h"

namespace dd {
namespace {

struct Row {
    std::string name;
    // The defaults of -1 tell a member that was left alone from one that was set to 0.
    float amount = -1.f;
    int count = -1;
    bool flag = false;
    static constexpr auto fields() {
        return std::tuple{field("name", &Row::name), field("amount", &Row::amount),
                          field("count", &Row::count), field("flag", &Row::flag)};
    }
};

struct Rows {
    std::vector<Row> api_result;
    static constexpr auto fields() { return std::tuple{field("api_result", &Rows::api_result)}; }
};

TEST(ReplyMappingTest, MapsByNameKeepsDefaultsAndIgnoresUnknownKeys) {
    // The second row spells the key Name, which does not match name, and its null count leaves the
    // -1 in place as if the key were absent.
    const auto rows = mapReply<Rows>(
        R"({"api_result":[{"name":"a","amount":2.5,"count":3,"flag":true,"extra":[1]},)"
        R"({"Name":"case matters","count":null}]})");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->api_result.size(), 2u);
    EXPECT_EQ(rows->api_result[0].name, "a");
    EXPECT_FLOAT_EQ(rows->api_result[0].amount, 2.5f);
    EXPECT_EQ(rows->api_result[0].count, 3);
    EXPECT_TRUE(rows->api_result[0].flag);
    EXPECT_EQ(rows->api_result[1].name, "");
    EXPECT_FLOAT_EQ(rows->api_result[1].amount, -1.f);
    EXPECT_EQ(rows->api_result[1].count, -1);
}

TEST(ReplyMappingTest, BodiesThatCannotBeMappedGiveNothing) {
    // One misfit rejects the whole body: 1.5 has a fraction, 99999999999 exceeds a 32-bit int, and
    // the last body lacks its closing brace.
    const char* bodies[] = {
        "",
        "not json",
        R"({"api_result":[{"name":5}]})",
        R"({"api_result":[{"amount":"12"}]})",
        R"({"api_result":[{"count":1.5}]})",
        R"({"api_result":[{"count":99999999999}]})",
        R"({"api_result":[{"flag":"true"}]})",
        R"({"api_result":{"name":"x"}})",
        R"({"api_result":[1,2]})",
        R"([{"name":"x"}])",
        R"({"api_result":[{"name":"x"}])",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(mapReply<Rows>(body));
    }
}

TEST(ReplyMappingTest, BareListIsWrappedByTextAndAnEmptyArrayGivesAnEmptyList) {
    EXPECT_EQ(wrapBareList("api_result", "[]"), R"({"api_result":[]})");
    const auto empty = mapReply<Rows>(wrapBareList("api_result", "[]"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->api_result.empty());
    // A number written 2.0 has no fraction to lose, so it fits an int.
    const auto one = mapReply<Rows>(wrapBareList("api_result", R"([{"count":2.0}])"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->api_result.at(0).count, 2);
}

TEST(ReplyMappingTest, DeeplyNestedBodyDoesNotCrash) {
    // Nesting this deep would exhaust the stack of a parser that recursed without a limit.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(mapReply<Rows>(wrapBareList("api_result", deep)));
}

TEST(ReplyMappingTest, SignInReplyMapsEveryField) {
    const auto reply = mapReply<LoginClientReply>(
        R"({"LoginClient_Result":[{"Status":true,"BALANCE_POINTS":1500.5,"recievedPoints":1,)"
        R"("sentPoints":2,"parentid":"p","Message":"ok","ISACTIVE":"1","AgentID":"A7",)"
        R"("version":"0.1.0","CustomerName":"Shop","CustomerID":"C1"}]})");
    ASSERT_TRUE(reply);
    const auto& row = reply->LoginClient_Result.at(0);
    EXPECT_TRUE(row.Status);
    EXPECT_FLOAT_EQ(row.BALANCE_POINTS, 1500.5f);
    EXPECT_EQ(row.AgentID, "A7");
    EXPECT_EQ(row.version, "0.1.0");
    EXPECT_EQ(row.CustomerID, "C1");
}

}  // namespace
}  // namespace dd
