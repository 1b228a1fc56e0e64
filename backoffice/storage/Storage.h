#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backoffice/storage/AccountStorage.h"
#include "backoffice/storage/DrawStorage.h"
#include "backoffice/storage/SessionStorage.h"
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

// The back office's records of agents, retailers, money and sign-ins, behind one interface so
// that the embedded and the shared database serve alike. Balances are whole points and are the
// sum of the retailer's ledger; every move of money is a set of ledger entries applied in one
// transaction or not at all. Checking who may ask for what is left to the callers.
class Storage {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Retailer {
        std::string id;
        std::string agent;
        std::string passwordHash;
        bool active = true;
        TimePoint created;
    };

    struct NewRetailer {
        std::string id;
        std::string agent;
        std::string passwordHash;
        std::int64_t openingBalance = 0;
    };

    // One line of the ledger: a positive amount credits the retailer, a negative one debits.
    struct Entry {
        std::string retailer;
        std::int64_t amount = 0;
        std::string reason;
    };

    struct SignIn {
        std::string retailer;
        std::string address;
        std::string device;
        std::string memoryMb;
        TimePoint at;
    };

    enum class AddOutcome { Added, AlreadyExists, UnknownAgent, InvalidAmount };
    enum class MoveOutcome { Applied, UnknownRetailer, InsufficientBalance, InvalidAmount };

    virtual ~Storage() = default;

    virtual AddOutcome addAgent(const std::string& id) = 0;
    virtual bool agentExists(std::string_view id) = 0;
    // The opening balance, when above zero, is the retailer's first ledger entry.
    virtual AddOutcome addRetailer(const NewRetailer& retailer) = 0;
    virtual std::optional<Retailer> findRetailer(std::string_view id) = 0;
    virtual std::int64_t retailerCount() = 0;
    virtual bool setPasswordHash(std::string_view id, const std::string& passwordHash) = 0;
    virtual bool setActive(std::string_view id, bool active) = 0;

    virtual std::optional<std::int64_t> balance(std::string_view id) = 0;
    // All entries or none; refused when any retailer would end below zero or an amount is 0.
    virtual MoveOutcome apply(std::span<const Entry> entries) = 0;
    MoveOutcome credit(const std::string& retailer, std::int64_t points, const std::string& reason);
    MoveOutcome debit(const std::string& retailer, std::int64_t points, const std::string& reason);

    // One record per retailer and client address: the latest successful sign-in from there.
    virtual void recordSignIn(const SignIn& signIn) = 0;
    virtual std::optional<SignIn> lastSignIn(std::string_view retailer,
                                             std::string_view address) = 0;

    // Draws, tickets and settlement, over the same database.
    virtual DrawStorage& draws() = 0;
    // Transfers, commission rates and the ledger by day, over the same database.
    virtual AccountStorage& accounts() = 0;
    // Live sessions and failed sign-in counts, over the same database.
    virtual SessionStorage& sessions() = 0;
    // Where failures of this database are reported, and its recovery seen.
    virtual StorageFaults& faults() = 0;
};

}  // namespace dd::backoffice
