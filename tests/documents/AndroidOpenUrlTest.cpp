/*
 * Checks how a document is handed to an Android viewer by recording the calls made over the
 * bridge. The recording bridge writes each call down as text, gives created objects running
 * numbers and returns just enough for the next step to go on. The tests compare that record, so
 * the order of calls and the passing of objects between them are both covered. The SDK number
 * given to the bridge selects between a content URI and a file URI.
 */
#include "documents/AndroidOpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dd {
namespace {

// Strings are put in quotes and objects written as class and number, so the text "1" and the
// number 1 stay distinct in the record. What is none of the three, such as an empty result, reads
// "void".
std::string describe(const AndroidBridge::Value& value) {
    if (const auto* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return '"' + *text + '"';
    if (const auto* object = std::get_if<AndroidBridge::Object>(&value)) {
        return object->className + "#" + std::to_string(object->id);
    }
    return "void";
}

std::string describe(const std::vector<AndroidBridge::Value>& args) {
    std::string joined;
    // The separator is left out while the text is still empty, that is, before the first argument.
    for (const auto& arg : args) joined += (joined.empty() ? "" : ", ") + describe(arg);
    return joined;
}

// Records every call in order and answers like a small Android runtime would.
class RecordingBridge : public AndroidBridge {
  public:
    explicit RecordingBridge(int sdk) : sdk_(sdk) {}

    Object hostActivity() override {
        calls.push_back("hostActivity");
        return make("Activity");
    }
    Object newObject(std::string_view className, std::vector<Value> args) override {
        calls.push_back("new " + std::string(className) + "(" + describe(args) + ")");
        return make(std::string(className));
    }
    int staticInt(std::string_view className, std::string_view field) override {
        calls.push_back("static " + std::string(className) + "." + std::string(field));
        // Other constants read as 1, which is why the expected record shows addFlags(1).
        if (field == "SDK_INT") return sdk_;
        return 1;
    }
    std::string staticString(std::string_view className, std::string_view field) override {
        calls.push_back("static " + std::string(className) + "." + std::string(field));
        return "android.intent.action.VIEW";
    }
    Value call(const Object& target, std::string_view method, std::vector<Value> args) override {
        // Only the two getters below return something; the remaining calls are recorded and
        // answered with nothing.
        calls.push_back(describe(target) + "." + std::string(method) + "(" + describe(args) + ")");
        if (method == "getApplicationContext") return make("Context");
        if (method == "getPackageName") return std::string("com.drawdesk.terminal");
        return std::monostate{};
    }
    Value callStatic(std::string_view className, std::string_view method,
                     std::vector<Value> args) override {
        calls.push_back(std::string(className) + "." + std::string(method) + "(" + describe(args) +
                        ")");
        // Thrown after the call has been recorded, so the failing call is the last entry.
        if (failStatic) throw AndroidError("Failed to find configured root");
        return make("Uri");
    }

    std::vector<std::string> calls;
    bool failStatic = false;

  private:
    // Numbers start at 1 and rise with each object handed out, whatever its class, so they show
    // which object a later call was given.
    Object make(std::string className) { return Object{++next_, std::move(className)}; }
    int sdk_;
    std::uint64_t next_ = 0;
};

TEST(AndroidOpenUrlTest, ContentUriFromTheFileProviderOnSdk24AndLater) {
    RecordingBridge bridge(24);
    AndroidOpenUrl::OpenFile(bridge, "/data/app/files/card/T1.pdf", "application/pdf");
    // The numbers follow the order of creation: activity 1, intent 2, file 3, context 4, URI 5.
    // Comparing the whole list makes an added, lost or moved call fail the test.
    const std::vector<std::string> expected{
        "hostActivity",
        "new android.content.Intent()",
        "static android.content.Intent.FLAG_GRANT_READ_URI_PERMISSION",
        "android.content.Intent#2.addFlags(1)",
        "static android.content.Intent.ACTION_VIEW",
        "android.content.Intent#2.setAction(\"android.intent.action.VIEW\")",
        "static android.os.Build$VERSION.SDK_INT",
        "new java.io.File(\"/data/app/files/card/T1.pdf\")",
        "Activity#1.getApplicationContext()",
        "Context#4.getPackageName()",
        "android.support.v4.content.FileProvider.getUriForFile(Context#4, "
        "\"com.drawdesk.terminal.fileprovider\", java.io.File#3)",
        "android.content.Intent#2.setDataAndType(Uri#5, \"application/pdf\")",
        "Activity#1.startActivity(android.content.Intent#2)",
    };
    EXPECT_EQ(bridge.calls, expected);
}

TEST(AndroidOpenUrlTest, FileUriOnSdk23AndEarlier) {
    RecordingBridge bridge(23);
    AndroidOpenUrl::OpenFile(bridge, "/f.pdf", "application/pdf");
    // Without three entries the unsigned subtraction below would wrap around and read outside the
    // list.
    ASSERT_GE(bridge.calls.size(), 3u);
    // Counted from the end, as the last entry is the start of the viewer. The URI is number 4
    // here, not 5, because this way asks for no application context.
    EXPECT_EQ(bridge.calls[bridge.calls.size() - 3], "android.net.Uri.fromFile(java.io.File#3)");
    EXPECT_EQ(bridge.calls[bridge.calls.size() - 2],
              "android.content.Intent#2.setDataAndType(Uri#4, \"application/pdf\")");
}

TEST(AndroidOpenUrlTest, ProviderFailureReachesTheCallerBeforeAnyViewerStarts) {
    RecordingBridge bridge(30);
    bridge.failStatic = true;
    EXPECT_THROW(AndroidOpenUrl::OpenFile(bridge, "/elsewhere/x.pdf", "application/pdf"),
                 AndroidError);
    // With getUriForFile as the last entry, neither setDataAndType nor startActivity was reached.
    EXPECT_NE(bridge.calls.back().find("getUriForFile"), std::string::npos);
}

}  // namespace
}  // namespace dd
