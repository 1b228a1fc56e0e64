#include "backoffice/roles/Role.h"

namespace dd::backoffice {
namespace {

constexpr ReplyStyle kEnveloped(ReplyStyle::Kind::EnvelopedList);
constexpr ReplyStyle kBare(ReplyStyle::Kind::BareList);

// Ordered as Role::Id. The account, administration and results roles take their styles per
// endpoint when their endpoints arrive; bare lists are their common form.
constexpr std::array<Role, 8> kRoles = {
    Role(Role::Id::Card16, "card16", "/card16/Home/", kEnveloped),
    Role(Role::Id::Horse, "horse", "/horse/Home/", kEnveloped),
    Role(Role::Id::Football, "football", "/football/Home/", kBare),
    Role(Role::Id::Vorla, "vorla", "/vorla/Home/", kBare),
    Role(Role::Id::Hockey, "hockey", "/hockey/Home/", kBare),
    Role(Role::Id::Account, "account", "/account/Home/", kBare),
    Role(Role::Id::Admin, "admin", "/admin/api/ServiceAPI/", kBare),
    Role(Role::Id::Results, "results", "/results/Home/", kBare),
};

constexpr std::array<Role::Id, 5> kGames = {Role::Id::Card16, Role::Id::Horse, Role::Id::Football,
                                            Role::Id::Vorla, Role::Id::Hockey};

}  // namespace

const Role& Role::get(Id id) {
    return kRoles[static_cast<std::size_t>(id)];
}

const std::array<Role, 8>& Role::all() {
    return kRoles;
}

const std::array<Role::Id, 5>& Role::games() {
    return kGames;
}

}  // namespace dd::backoffice
