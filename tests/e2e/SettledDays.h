#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backoffice/ManualClock.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/draws/GameCatalog.h"
#include "backoffice/storage/OpenStorage.h"

namespace dd::test {

// Days before today with known sales, Vorla draws and wins, written into a back office's
// database through its own storage before the back office serves it, so that a test reads
// settled days without waiting for any draw. Every record is stamped with the time the test
// names on its day; days count back from the back office's today in local time (the
// process's TZ, which the back office shares), so the records fall on the same days at any
// hour and in any zone.
class SettledDays {
  public:
    using Ticket = std::string;

    // The date `daysAgo` days before `today` (the local date when the days were made).
    struct Day {
        int year = 0;
        int month = 0;
        int day = 0;
    };

    explicit SettledDays(const std::string& db)
        : today_(localNow()), storage_(backoffice::openStorage(db, clock_)) {
        storage_->draws().ensurePayouts(vorla().id, vorla().defaultPayouts());
    }

    Day day(int daysAgo) const { return dateOf(today_, daysAgo); }
    // Today's local date now, which is a later day than day(0) once midnight has passed.
    static Day currentDay() { return dateOf(localNow(), 0); }
    // Local HH:MM on the day `daysAgo` days before today, in Unix seconds.
    std::int64_t at(int daysAgo, int hour, int minute) const {
        std::tm t = today_;
        t.tm_mday -= daysAgo;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = 0;
        t.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&t));
    }
    // The storage's clock moves to `seconds`: what is written next is stamped then.
    void moveTo(std::int64_t seconds) {
        clock_.advance(std::chrono::seconds(seconds) - clock_.now().time_since_epoch());
    }

    void retailer(const std::string& id, const std::string& password, std::int64_t balance,
                  double commissionPercent) {
        if (!storage_->agentExists("AG-1")) storage_->addAgent("AG-1");
        const backoffice::PasswordHasher hasher(backoffice::PasswordHasher::minimum());
        ASSERT_EQ(storage_->addRetailer({id, "AG-1", hasher.hash(password), balance}),
                  backoffice::Storage::AddOutcome::Added);
        ASSERT_TRUE(storage_->accounts().setCommissionBasisPoints(
            id, static_cast<std::int64_t>(commissionPercent * 100)));
    }

    // The Vorla draw closing then, opened for bets.
    std::int64_t vorlaDraw(std::int64_t closes) {
        return storage_->draws().openDraw(vorla().id, closes).id;
    }
    // A straight bet of `units` on a Vorla number ("0207" is C07), sold a minute before the
    // draw closes.
    Ticket sell(const std::string& retailer, std::int64_t draw, std::int64_t closes,
                const std::string& number, int units) {
        const auto bet = vorla().lottery->bet(number, "A", std::to_string(units));
        EXPECT_TRUE(bet) << number;
        if (!bet) return {};
        moveTo(closes - 60);
        const Ticket ticket = storage_->draws().newTicketNumber(vorla().id, retailer).value_or("");
        EXPECT_FALSE(ticket.empty());
        const auto saved = storage_->draws().saveTicket({std::string(vorla().id),
                                                         ticket,
                                                         retailer,
                                                         "e2e",
                                                         draw,
                                                         closes,
                                                         {{bet->code, bet->points}},
                                                         bet->points},
                                                        10);
        EXPECT_EQ(saved.outcome, backoffice::DrawStorage::SaveOutcome::Saved) << ticket;
        return ticket;
    }
    // The draw drawn at its closing time with these values (one per set, A to T), every ticket
    // on it settled.
    void draw(std::int64_t draw, std::int64_t closes, const std::vector<int>& values) {
        moveTo(closes);
        const backoffice::LotteryEdition* lottery = vorla().lottery;
        backoffice::DrawStorage::Closing closing{draw,   values.front(),        false,
                                                 values, lottery->valueRange(), {}};
        closing.winRule = [lottery](int cell, std::int64_t amount, std::span<const int> drawn,
                                    std::span<const std::int64_t> payouts) {
            return lottery->win(cell, amount, drawn, payouts);
        };
        ASSERT_TRUE(storage_->draws().closeDraw(closing));
    }
    // The ticket's win credited then; the points credited.
    std::int64_t claim(const std::string& retailer, const Ticket& ticket, std::int64_t when) {
        moveTo(when);
        return storage_->draws().claimTicket(vorla().id, retailer, ticket).amount;
    }

  private:
    static Day dateOf(std::tm t, int daysAgo) {
        t.tm_mday -= daysAgo;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        std::mktime(&t);
        return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    }
    static const backoffice::GameDefinition& vorla() { return backoffice::GameCatalog::vorla(); }
    static std::tm localNow() {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t;
    }

    std::tm today_;
    backoffice::test::ManualClock clock_;
    std::unique_ptr<backoffice::Storage> storage_;
};

}  // namespace dd::test
