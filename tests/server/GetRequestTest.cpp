/*
 * Builds GET requests and compares the finished URL with the text expected on the wire. A base and
 * a path come first, then encoded values and fixed pieces follow in the order of the calls, until
 * build() hands over the URL and the timeout. The sign-in request is checked for the same encoding
 * and for its secret mark.
 */
#include "server/GetRequest.h"

#include <gtest/gtest.h>

#include "server/LoginClient.h"

namespace dd {
namespace {

TEST(GetRequestTest, ValuesArePercentEncodedAndFixedPiecesSentUnchanged) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    // An ä is the two UTF-8 bytes C3 A4, so it becomes %C3%A4, while - . _ ~ stay as they are.
    const Case cases[] = {
        {"1001", "1001"},
        {"a&b=c", "a%26b%3Dc"},
        {" padded ", "%20padded%20"},
        {"x-y.z_w~", "x-y.z_w~"},
        {"2026-12-23", "2026-12-23"},
        {"pässwörd", "p%C3%A4ssw%C3%B6rd"},
        {"50%+/?#", "50%25%2B%2F%3F%23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto request = GetRequest("http://h/card16/Home/", "X/?a=")
                                 .value(c.value)
                                 .piece("&b=")
                                 .value("1")
                                 .timeout(4)
                                 .build();
        EXPECT_EQ(request.url, "http://h/card16/Home/X/?a=" + c.encoded + "&b=1");
        EXPECT_EQ(request.timeoutSeconds, 4);
    }
}

TEST(GetRequestTest, SignInRequestCarriesItsParametersInOrderAndIsMarkedSecret) {
    LoginState login;
    login.urlFour = "http://127.0.0.1:9/card16/Home/";
    // Left unencoded, the & in this value would start a new parameter in the query.
    login.imei = "dev&1";
    login.ram = "16000";
    const auto request = loginClientRequest(login, " 10 01", "p=w&x");
    EXPECT_TRUE(request.carriesSecret);
    EXPECT_EQ(request.http.url,
              "http://127.0.0.1:9/card16/Home/LoginClient/?username=%2010%2001&password=p%3Dw%26x"
              "&IMEIno=dev%261&mobiledesc=16000");
    EXPECT_EQ(request.http.timeoutSeconds, 0);
}

}  // namespace
}  // namespace dd
