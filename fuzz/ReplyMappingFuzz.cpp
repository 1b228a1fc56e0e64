// Reply bodies come from the network: mapping one onto the records the game screens read must
// never crash, whatever the body holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/GameRecords.h"
#include "server/ReplyMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    dd::mapReply<dd::balanceclassArray>(body);
    dd::mapReply<dd::lastfiveObj>(body);
    dd::mapReply<dd::lastfiveObjLottery>(body);
    dd::mapReply<dd::takeallTargetObj>(dd::wrapBareList("gettakepoints_Result", body));
    return 0;
}
