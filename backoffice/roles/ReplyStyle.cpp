/*
 * Puts an endpoint's rows into the list shape of a server role.
 */
#include "backoffice/roles/ReplyStyle.h"

namespace dd::backoffice {

nlohmann::ordered_json ReplyStyle::list(std::string_view key, nlohmann::ordered_json rows) const {
    // Callers may pass a lone row: {"a":1} becomes [{"a":1}], while an array, even an empty one,
    // is kept as it is.
    if (!rows.is_array()) {
        auto single = nlohmann::ordered_json::array();
        single.push_back(std::move(rows));
        rows = std::move(single);
    }
    if (kind_ == Kind::BareList) return rows;
    auto envelope = nlohmann::ordered_json::object();
    envelope[std::string(key)] = std::move(rows);
    return envelope;
}

nlohmann::ordered_json ReplyStyle::emptyList(std::string_view key) const {
    return list(key, nlohmann::ordered_json::array());
}

}  // namespace dd::backoffice
