#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dd {

// Our own narrow view of the bridge to the Android runtime: create objects, read static fields
// and call methods by name. An Android build implements it over JNI; tests record the calls.
// A failure on the Android side comes back as AndroidError.
class AndroidBridge {
  public:
    struct Object {
        std::uint64_t id = 0;
        std::string className;
        bool operator==(const Object&) const = default;
    };
    using Value = std::variant<std::monostate, int, std::string, Object>;

    virtual ~AndroidBridge() = default;

    virtual Object hostActivity() = 0;
    virtual Object newObject(std::string_view className, std::vector<Value> args) = 0;
    virtual int staticInt(std::string_view className, std::string_view field) = 0;
    virtual std::string staticString(std::string_view className, std::string_view field) = 0;
    virtual Value call(const Object& target, std::string_view method, std::vector<Value> args) = 0;
    virtual Value callStatic(std::string_view className, std::string_view method,
                             std::vector<Value> args) = 0;
};

struct AndroidError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace dd
