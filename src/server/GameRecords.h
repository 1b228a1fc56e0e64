/*
 * Declares the data records for game server replies: balances, draw states, new tickets, claims,
 * cancellations, day results and ticket details. Each record has a static fields() that ties its
 * JSON keys to members by member pointer, so a reader can fill it without knowing the type in
 * advance. Most replies pair a row record with a second record that holds the rows in a vector
 * under one key. Several of these wrappers share a key while their rows differ, so the caller must
 * choose the type by the server and the call, not by the key.
 */
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "server/ReplyMapping.h"

// The reply records of the game servers. Names and field names are the servers' JSON keys,
// letter for letter; where a record differs between servers, the Card-16 and Horse Game form
// keeps the plain name and the Football Game (or lottery) form carries a suffix.

namespace dd {

// The balance starts at 0, so an unfilled record looks the same as an account with nothing in it;
// check that a row arrived before showing the number.
struct balanceclass {
    float BALANCE_POINTS = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("BALANCE_POINTS", &balanceclass::BALANCE_POINTS)};
    }
};

// The key api_result also wraps draw states, cancellations and day results in this header, so
// finding it says nothing about which rows are inside.
struct balanceclassArray {
    std::vector<balanceclass> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &balanceclassArray::api_result)};
    }
};

// Last results and draw state, Card-16 and Horse Game.
struct lastfive {
    std::string ID;
    std::string last12records;
    std::string RESULT;
    std::string drawtime;
    std::string drawtime1;
    // The key is spelled this way in fields() too, and the string there is what has to match the
    // reply. lastfiveFootball has no such key and carries winningval.
    float winamoiunt = 0.f;
    std::string ServerTime;
    // An int that starts at 0, so 0 can mean either a received 0 or a record that was not filled.
    int playstatus = 0;
    std::string lastticketnuber;
    std::string DrawID;
    std::string CURRENTDRAWID;
    std::string CURRENTDRAWTIME;

    static constexpr auto fields() {
        using R = lastfive;
        return std::tuple{field("ID", &R::ID),
                          field("last12records", &R::last12records),
                          field("RESULT", &R::RESULT),
                          field("drawtime", &R::drawtime),
                          field("drawtime1", &R::drawtime1),
                          field("winamoiunt", &R::winamoiunt),
                          field("ServerTime", &R::ServerTime),
                          field("playstatus", &R::playstatus),
                          field("lastticketnuber", &R::lastticketnuber),
                          field("DrawID", &R::DrawID),
                          field("CURRENTDRAWID", &R::CURRENTDRAWID),
                          field("CURRENTDRAWTIME", &R::CURRENTDRAWTIME)};
    }
};

// The vector starts empty, so test it before taking the first row; reading element 0 of an empty
// vector is undefined behaviour.
struct lastfiveObj {
    std::vector<lastfive> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &lastfiveObj::api_result)};
    }
};

// Last result and draw state, Football Game.
struct lastfiveFootball {
    std::string ID;
    std::string last12records;
    // Lower case here but RESULT in lastfive. JSON keys are case-sensitive, so the two records
    // cannot stand in for each other.
    std::string result;
    std::string drawtime;
    std::string drawtime1;
    float winningval = 0.f;
    std::string ServerTime;
    int ticketcount = 0;
    std::string DrawID;
    std::string drawtimeFULL;
    // The counterpart records differ in name as well: lastfive has playstatus and no drawstatus,
    // so code shared between the games cannot read one common member.
    int drawstatus = 0;

    static constexpr auto fields() {
        using R = lastfiveFootball;
        return std::tuple{field("ID", &R::ID),
                          field("last12records", &R::last12records),
                          field("result", &R::result),
                          field("drawtime", &R::drawtime),
                          field("drawtime1", &R::drawtime1),
                          field("winningval", &R::winningval),
                          field("ServerTime", &R::ServerTime),
                          field("ticketcount", &R::ticketcount),
                          field("DrawID", &R::DrawID),
                          field("drawtimeFULL", &R::drawtimeFULL),
                          field("drawstatus", &R::drawstatus)};
    }
};

// Has the same key as lastfiveObj and lastfiveObjLottery, so only the row type separates the
// three.
struct lastfiveObjFootball {
    std::vector<lastfiveFootball> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &lastfiveObjFootball::api_result)};
    }
};

// Last result and draw state as the lottery servers send it.
struct lastfiveLottery {
    std::string ID;
    std::string last12records;
    // Together with lastticketnuber this is what the lottery form has beyond the Football Game
    // form. In turn it lacks drawtime1, so code moved over from lastfiveFootball must do without
    // that member.
    std::string rcdt;
    std::string result;
    std::string drawtime;
    std::string drawtimeFULL;
    float winningval = 0.f;
    std::string ServerTime;
    int ticketcount = 0;
    std::string DrawID;
    int drawstatus = 0;
    std::string lastticketnuber;

    static constexpr auto fields() {
        using R = lastfiveLottery;
        return std::tuple{field("ID", &R::ID),
                          field("last12records", &R::last12records),
                          field("rcdt", &R::rcdt),
                          field("result", &R::result),
                          field("drawtime", &R::drawtime),
                          field("drawtimeFULL", &R::drawtimeFULL),
                          field("winningval", &R::winningval),
                          field("ServerTime", &R::ServerTime),
                          field("ticketcount", &R::ticketcount),
                          field("DrawID", &R::DrawID),
                          field("drawstatus", &R::drawstatus),
                          field("lastticketnuber", &R::lastticketnuber)};
    }
};

// Kept apart from lastfiveObjFootball, despite the equal key, so that rcdt and lastticketnuber
// have members to go to.
struct lastfiveObjLottery {
    std::vector<lastfiveLottery> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &lastfiveObjLottery::api_result)};
    }
};

// New ticket number, Card-16 and Horse Game.
struct ticketNum {
    // Text rather than a number, which keeps leading zeros: "00123" stays five characters, while
    // an int would hold 123.
    std::string Ticket_Number;

    static constexpr auto fields() {
        return std::tuple{field("Ticket_Number", &ticketNum::Ticket_Number)};
    }
};

// New ticket number, Football Game and lottery (a plain object reply).
struct ticketNumFootball {
    // The key has no underscore, unlike Ticket_Number in ticketNum. No vector record wraps this
    // type, because the object itself is the whole reply.
    std::string TicketNumber;

    static constexpr auto fields() {
        return std::tuple{field("TicketNumber", &ticketNumFootball::TicketNumber)};
    }
};

// The key ends in a lower-case "result", whereas the ticket details and claim keys end in
// "Result", so it cannot be adjusted to match them.
struct ticketNumarray {
    std::vector<ticketNum> SaveTicket_Generatenew2_result;

    static constexpr auto fields() {
        return std::tuple{field("SaveTicket_Generatenew2_result",
                                &ticketNumarray::SaveTicket_Generatenew2_result)};
    }
};

// Holds the balance as a number and the outcome as text, so a Balance of 0 must be read together
// with Status.
struct resultInfo {
    float Balance = 0.f;
    std::string Status;

    static constexpr auto fields() {
        return std::tuple{field("Balance", &resultInfo::Balance),
                          field("Status", &resultInfo::Status)};
    }
};

struct resultsInfo {
    std::vector<resultInfo> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &resultsInfo::api_result)};
    }
};

// The outcome is a real bool here and starts false, so a row that was not filled does not read as
// a successful take.
struct takeButtonclass {
    bool Result = false;
    std::string PlayerID;
    float WINAMOUNT = 0.f;

    static constexpr auto fields() {
        using R = takeButtonclass;
        return std::tuple{field("Result", &R::Result), field("PlayerID", &R::PlayerID),
                          field("WINAMOUNT", &R::WINAMOUNT)};
    }
};

// Being a vector, the reply can hold more than one row, and each row has its own Result, PlayerID
// and WINAMOUNT; the first row does not speak for the others.
struct takeallTargetObj {
    std::vector<takeButtonclass> gettakepoints_Result;

    static constexpr auto fields() {
        return std::tuple{field("gettakepoints_Result", &takeallTargetObj::gettakepoints_Result)};
    }
};

// Claim answer, Card-16 and Horse Game.
struct claimPoints {
    std::string Status;
    // The same idea of a balance is named Balance in claimPointsFootball, so a caller that serves
    // both forms needs a separate read for each.
    float BALANCE_POINTS = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("Status", &claimPoints::Status),
                          field("BALANCE_POINTS", &claimPoints::BALANCE_POINTS)};
    }
};

// Claim answer, Football Game and lottery.
struct claimPointsFootball {
    std::string Status;
    float Balance = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("Status", &claimPointsFootball::Status),
                          field("Balance", &claimPointsFootball::Balance)};
    }
};

// Has the same key as claimpointsArrayFootball. Choosing the wrong one of the two would still find
// the list, but its rows would offer BALANCE_POINTS where the other form has Balance.
struct claimpointsArray {
    std::vector<claimPoints> Get_ClaimDetails_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("Get_ClaimDetails_Result", &claimpointsArray::Get_ClaimDetails_Result)};
    }
};

// The row type is the only difference from claimpointsArray, so a change to the shared key has to
// be made in both records.
struct claimpointsArrayFootball {
    std::vector<claimPointsFootball> Get_ClaimDetails_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("Get_ClaimDetails_Result", &claimpointsArrayFootball::Get_ClaimDetails_Result)};
    }
};

// There is no status member, so the outcome of a cancellation can be told only from the text in
// Message; Balance starts at 0 whatever the outcome.
struct cancelBetclass {
    std::string Message;
    float Balance = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("Message", &cancelBetclass::Message),
                          field("Balance", &cancelBetclass::Balance)};
    }
};

struct cancelbetarray {
    std::vector<cancelBetclass> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &cancelbetarray::api_result)};
    }
};

// One draw of a day's results.
struct resultApi {
    std::string result;
    std::string drawtimeFULL;
    std::string drawtime;
    std::string STATUS;
    std::string NARRATION;
    std::string number;
    int winningpoints = 0;

    static constexpr auto fields() {
        using R = resultApi;
        return std::tuple{field("result", &R::result),
                          field("drawtimeFULL", &R::drawtimeFULL),
                          field("drawtime", &R::drawtime),
                          field("STATUS", &R::STATUS),
                          field("NARRATION", &R::NARRATION),
                          field("number", &R::number),
                          field("winningpoints", &R::winningpoints)};
    }
};

// An empty vector is a valid value of this record, so code that lists the draws must cope with
// having no rows.
struct resultsApi {
    std::vector<resultApi> api_result;

    static constexpr auto fields() {
        return std::tuple{field("api_result", &resultsApi::api_result)};
    }
};

// Ticket details, Card-16 and Horse Game.
struct scanclass {
    // Starts at 0, so read it together with STATUS before treating a ticket as having won nothing.
    float WINAMOUNT = 0.f;
    std::string STATUS;
    std::string NARRATION;

    static constexpr auto fields() {
        using R = scanclass;
        return std::tuple{field("WINAMOUNT", &R::WINAMOUNT), field("STATUS", &R::STATUS),
                          field("NARRATION", &R::NARRATION)};
    }
};

// Ticket details, Football Game.
struct scanclassFootball {
    std::string Message;
    // Separate from winningpoints below: the keys differ in case and underscore, and the types are
    // float and int. Copying this one into the other would cut 12.5 down to 12.
    float Winning_points = 0.f;
    std::string STATUS;
    std::string NARRATION;
    std::string number;
    int winningpoints = 0;

    static constexpr auto fields() {
        using R = scanclassFootball;
        return std::tuple{
            field("Message", &R::Message), field("Winning_points", &R::Winning_points),
            field("STATUS", &R::STATUS),   field("NARRATION", &R::NARRATION),
            field("number", &R::number),   field("winningpoints", &R::winningpoints)};
    }
};

// Shares its key with scanObjFootball, whose rows have no WINAMOUNT, so the game the ticket
// belongs to must be known before the reply is read.
struct scanObj {
    std::vector<scanclass> Get_TICKETDETAILS_Result;

    static constexpr auto fields() {
        return std::tuple{field("Get_TICKETDETAILS_Result", &scanObj::Get_TICKETDETAILS_Result)};
    }
};

// Uses the Football Game rows, where the amounts are Winning_points and winningpoints; only STATUS
// and NARRATION are common to both kinds of row.
struct scanObjFootball {
    std::vector<scanclassFootball> Get_TICKETDETAILS_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("Get_TICKETDETAILS_Result", &scanObjFootball::Get_TICKETDETAILS_Result)};
    }
};

}  // namespace dd
