#include "backoffice/storage/LastTickets.h"

#include <nlohmann/json.hpp>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

bool readKeptNumber(const nlohmann::json& value, std::optional<std::string>& number) {
    if (value.is_null()) {
        number.reset();
        return true;
    }
    if (!value.is_string()) return false;
    number = value.get<std::string>();
    return true;
}

nlohmann::json keptNumberValue(const std::optional<std::string>& number) {
    return number ? nlohmann::json(*number) : nlohmann::json(nullptr);
}

}  // namespace

std::optional<LastTickets> LastTickets::parse(std::string_view text) {
    const auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    LastTickets tickets;
    for (const auto& [game, value] : object.items()) {
        if (!value.is_array() || value.size() != 3) return std::nullopt;
        OfGame kept;
        if (!readKeptNumber(value[0], kept.newest) || !readKeptNumber(value[1], kept.live) ||
            !readKeptNumber(value[2], kept.previousLive)) {
            return std::nullopt;
        }
        tickets.games_.emplace(game, std::move(kept));
    }
    return tickets;
}

std::string LastTickets::text() const {
    auto object = nlohmann::json::object();
    for (const auto& [game, kept] : games_) {
        object[game] =
            nlohmann::json::array({keptNumberValue(kept.newest), keptNumberValue(kept.live),
                                   keptNumberValue(kept.previousLive)});
    }
    try {
        return object.dump();
    } catch (const nlohmann::json::exception&) {
        // A number or game kept by an older build that is not UTF-8 text.
        throw StorageError(
            "the last tickets cannot be kept as text: a number or game is not "
            "UTF-8");
    }
}

LastTickets::OfGame LastTickets::of(std::string_view game) const {
    const auto found = games_.find(game);
    return found == games_.end() ? OfGame{} : found->second;
}

std::vector<std::string> LastTickets::games() const {
    std::vector<std::string> names;
    for (const auto& [game, kept] : games_) names.push_back(game);
    return names;
}

void LastTickets::sold(std::string_view game, std::string_view number) {
    auto& kept = games_[std::string(game)];
    kept.previousLive = std::move(kept.live);
    kept.live = std::string(number);
    kept.newest = std::string(number);
}

void LastTickets::newestDeleted(std::string_view game) {
    const auto found = games_.find(game);
    if (found == games_.end()) return;
    found->second.live = std::move(found->second.previousLive);
    found->second.previousLive.reset();
}

}  // namespace dd::backoffice
