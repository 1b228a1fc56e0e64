/*
 * Builds an Android view intent for one document through the bridge and launches it from the host
 * activity. The intent gets its read grant and action first, then a URI whose form depends on the
 * SDK level, together with the type; startActivity comes last because it sends the finished
 * intent. Bridge replies are variants, so asObject and asString unpack them and turn a reply of
 * another kind into AndroidError.
 */
#include "documents/AndroidOpenUrl.h"

namespace dd {
namespace {

constexpr const char* kIntent = "android.content.Intent";

std::string asString(const AndroidBridge::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    throw AndroidError("expected a string from the Android runtime");
}

AndroidBridge::Object asObject(const AndroidBridge::Value& value) {
    if (const auto* object = std::get_if<AndroidBridge::Object>(&value)) return *object;
    throw AndroidError("expected an object from the Android runtime");
}

}  // namespace

void AndroidOpenUrl::OpenFile(AndroidBridge& bridge, const std::string& url,
                              const std::string& dataType) {
    const auto activity = bridge.hostActivity();
    const auto intent = bridge.newObject(kIntent, {});
    bridge.call(intent, "addFlags", {bridge.staticInt(kIntent, "FLAG_GRANT_READ_URI_PERMISSION")});
    bridge.call(intent, "setAction", {bridge.staticString(kIntent, "ACTION_VIEW")});
    const int sdk = bridge.staticInt("android.os.Build$VERSION", "SDK_INT");

    AndroidBridge::Object uri;
    // From SDK 24 on, Android can reject a file URI handed to another app with
    // FileUriExposedException, so the file goes through FileProvider.
    if (sdk >= 24) {
        const auto file = bridge.newObject("java.io.File", {url});
        const auto context = asObject(bridge.call(activity, "getApplicationContext", {}));
        // The authority must equal the one the app's manifest declares for the provider: package
        // demo.app gives demo.app.fileprovider.
        const auto authority =
            asString(bridge.call(context, "getPackageName", {})) + kProviderSuffix;
        uri = asObject(bridge.callStatic("android.support.v4.content.FileProvider", "getUriForFile",
                                         {context, authority, file}));
    } else {
        const auto file = bridge.newObject("java.io.File", {url});
        uri = asObject(bridge.callStatic("android.net.Uri", "fromFile", {file}));
    }
    // setData and setType each clear the other, so the pair goes in one call.
    bridge.call(intent, "setDataAndType", {uri, dataType});
    bridge.call(activity, "startActivity", {intent});
}

}  // namespace dd
