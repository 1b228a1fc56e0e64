#pragma once

#include <array>
#include <string_view>

#include "backoffice/roles/ReplyStyle.h"

namespace dd::backoffice {

// One server role of the back office: its path prefix and the reply style the terminal expects
// from it. The table of roles is here; each role's endpoints are its modules'.
class Role {
  public:
    enum class Id { Card16, Horse, Football, Vorla, Hockey, Account, Admin, Results };

    static const Role& get(Id id);
    static const std::array<Role, 8>& all();
    // The five game servers, which share the game calls (balance, ...).
    static const std::array<Id, 5>& games();

    constexpr Role(Id id, std::string_view name, std::string_view prefix, ReplyStyle style)
        : id_(id), name_(name), prefix_(prefix), style_(style) {}

    Id id() const { return id_; }
    std::string_view name() const { return name_; }
    // Ends in '/': the endpoint name follows it directly.
    std::string_view prefix() const { return prefix_; }
    const ReplyStyle& style() const { return style_; }

  private:
    Id id_;
    std::string_view name_;
    std::string_view prefix_;
    ReplyStyle style_;
};

}  // namespace dd::backoffice
