/*
 * Derives every server base from one root, then lets individual settings replace single bases.
 */
#include "server/ServerBases.h"

#include "platform/Settings.h"

namespace dd {

ServerBases ServerBases::forBackOffice(std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    // With trailing slashes gone, "root" and "root/" both give "root/card16/Home/".
    ServerBases bases;
    bases.card16 = root + "/card16/Home/";
    bases.horse = root + "/horse/Home/";
    bases.football = root + "/football/Home/";
    bases.account = root + "/account/Home/";
    bases.vorla = root + "/vorla/Home/";
    bases.hockey = root + "/hockey/Home/";
    bases.admin = root + "/admin/api/ServiceAPI/";
    bases.results = root + "/results/Home/";
    return bases;
}

ServerBases ServerBases::fromSettings(const Settings& settings) {
    auto bases = forBackOffice(settings.get("backoffice", kDefaultBackOffice));
    // The pointers lead into the local `bases`, so an override is written straight into the
    // result.
    const std::pair<const char*, std::string*> overrides[] = {
        {"url.card16", &bases.card16},     {"url.horse", &bases.horse},
        {"url.football", &bases.football}, {"url.account", &bases.account},
        {"url.vorla", &bases.vorla},       {"url.hockey", &bases.hockey},
        {"url.admin", &bases.admin},       {"url.results", &bases.results},
    };
    for (const auto& [key, field] : overrides) {
        // An override is taken as it stands, with no slash added, so the setting must end in one
        // itself. Without the key the derived base remains.
        if (settings.has(key)) *field = settings.get(key);
    }
    return bases;
}

}  // namespace dd
