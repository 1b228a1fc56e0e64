/*
 * Declares plain data records for the account replies, each with a static fields() that pairs its
 * JSON keys with pointers to the members they belong to. A row record holds one entry of a reply,
 * and a record whose name ends in Array holds such rows in a vector under one key. AccountServer
 * names an Array record as the template argument of callServer, and that choice settles both the
 * key and the row type. A new member has to be added twice, as a declaration and in fields(),
 * because nothing else links the two.
 */
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "server/ReplyMapping.h"

// The reply records of the account calls: points lists and decisions, sending points, the
// change of password, the two reports and the results history. Field names are the servers'
// JSON keys, letter for letter.

namespace dd {

// A row of the points lists. The received list sends the amount as a number, the sent list
// as text.
template <typename Amount>
struct pointsListclass {
    std::string id;
    std::string RCDT;
    std::string memberid;
    std::string memberid1;
    // The braces give 0 for float and an empty string for std::string; without them a float would
    // start with an indeterminate value.
    Amount POINTSALLOTTED{};
    std::string Status;
    std::string Message;

    // R is the current instantiation, so &R::POINTSALLOTTED points to a float or a std::string
    // member as Amount dictates, and one field list serves both row types.
    static constexpr auto fields() {
        using R = pointsListclass;
        return std::tuple{field("id", &R::id),
                          field("RCDT", &R::RCDT),
                          field("memberid", &R::memberid),
                          field("memberid1", &R::memberid1),
                          field("POINTSALLOTTED", &R::POINTSALLOTTED),
                          field("Status", &R::Status),
                          field("Message", &R::Message)};
    }
};

// Both lists use the same key, so the key cannot tell them apart. The Row chosen by receivedList
// or sentList decides whether the amount is a number or text.
template <typename Row>
struct pointsListclassArray {
    std::vector<Row> get_POINT_LIST_CREDIT_DEBIT_Result;

    static constexpr auto fields() {
        return std::tuple{field("get_POINT_LIST_CREDIT_DEBIT_Result",
                                &pointsListclassArray::get_POINT_LIST_CREDIT_DEBIT_Result)};
    }
};

using recievePointsclass = pointsListclass<float>;
using sentPointsclass = pointsListclass<std::string>;
using recievePointsclassArray = pointsListclassArray<recievePointsclass>;
using sentPointsclassArray = pointsListclassArray<sentPointsclass>;

// The row that answers decide(). Its outcome is the text in SPRESULT, not a bool as in
// insertPointsclass. BALANCE starts at 0, so a 0 alone does not show that a balance was received.
struct acceptRejectclass {
    std::string SPRESULT;
    float BALANCE = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("SPRESULT", &acceptRejectclass::SPRESULT),
                          field("BALANCE", &acceptRejectclass::BALANCE)};
    }
};

// Shares its key with insertPointsclassArray although the rows differ: SPRESULT and BALANCE here,
// Status, Message and Balance there. The record must therefore be picked by the call that was
// made, not by the key in the reply.
struct acceptRejectclassArray {
    std::vector<acceptRejectclass> get_insert_points_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("get_insert_points_Result", &acceptRejectclassArray::get_insert_points_Result)};
    }
};

// The reply row of sending points, to the agent and with the PIN alike.
struct insertPointsclass {
    // Starts false, so a row that was not filled does not read as a success.
    bool Status = false;
    std::string Message;
    float Balance = 0.f;

    static constexpr auto fields() {
        return std::tuple{field("Status", &insertPointsclass::Status),
                          field("Message", &insertPointsclass::Message),
                          field("Balance", &insertPointsclass::Balance)};
    }
};

struct insertPointsclassArray {
    std::vector<insertPointsclass> get_insert_points_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("get_insert_points_Result", &insertPointsclassArray::get_insert_points_Result)};
    }
};

// Holds the same rows as insertPointsclassArray under another key. transferWithPin uses it because
// the administration server answers the same get_insert_points path with this key.
struct setPointsclassArray {
    std::vector<insertPointsclass> SetUser_SetPoint_Result;

    static constexpr auto fields() {
        return std::tuple{
            field("SetUser_SetPoint_Result", &setPointsclassArray::SetUser_SetPoint_Result)};
    }
};

// The only content is one text column with no flag beside it, so the caller has to judge the
// outcome from the text.
struct passwordclass {
    std::string Column1;

    static constexpr auto fields() { return std::tuple{field("Column1", &passwordclass::Column1)}; }
};

// changePassword passes the same word, Items, to callServer, so a change of this key touches both
// places.
struct passwordclassArray {
    std::vector<passwordclass> Items;

    static constexpr auto fields() {
        return std::tuple{field("Items", &passwordclassArray::Items)};
    }
};

// The amounts stay text, so arithmetic on them needs a conversion first, whereas shiftTicketclass
// already holds its amounts as floats.
struct cashSummaryclass {
    std::string RDATE;
    // The spelling is that of the key; a corrected string in fields() would name a different key.
    std::string OEPNING_BALANCE;
    std::string Points;
    std::string Play;
    std::string Winning;
    std::string COMMISSION;
    std::string NETAMOUNT;
    std::string PAYABLEAMOUNT;
    std::string PURCHASE;

    static constexpr auto fields() {
        using R = cashSummaryclass;
        return std::tuple{
            field("RDATE", &R::RDATE),         field("OEPNING_BALANCE", &R::OEPNING_BALANCE),
            field("Points", &R::Points),       field("Play", &R::Play),
            field("Winning", &R::Winning),     field("COMMISSION", &R::COMMISSION),
            field("NETAMOUNT", &R::NETAMOUNT), field("PAYABLEAMOUNT", &R::PAYABLEAMOUNT),
            field("PURCHASE", &R::PURCHASE)};
    }
};

struct cashSummaryclassArray {
    std::vector<cashSummaryclass> Fun_GET_SP_CASHSUMMARY_FROMTO_Result;

    static constexpr auto fields() {
        return std::tuple{field("Fun_GET_SP_CASHSUMMARY_FROMTO_Result",
                                &cashSummaryclassArray::Fun_GET_SP_CASHSUMMARY_FROMTO_Result)};
    }
};

// Letter case differs from cashSummaryclass: rDATE here against RDATE there, and cOMMISSION
// against COMMISSION. Entries of fields() therefore cannot be copied from one record to the other.
struct ledgerclass {
    std::string rDATE;
    std::string POINT;
    std::string Percentage;
    std::string WINNING;
    std::string cOMMISSION;
    std::string GrossPAY;
    std::string Dateid;
    std::string NetToPayPer;
    // This key begins with the whole of the next one, NETTOPAY, so the two are told apart only by
    // their full names.
    std::string NETTOPAYRetailer;
    std::string NETTOPAY;
    std::string Purchase;
    std::string OLDOUTSTANDING;
    std::string CURRENTOUTSTANDING;
    std::string CURRENTPAID;
    std::string NETOUTSTANDING;

    static constexpr auto fields() {
        using R = ledgerclass;
        return std::tuple{field("rDATE", &R::rDATE),
                          field("POINT", &R::POINT),
                          field("Percentage", &R::Percentage),
                          field("WINNING", &R::WINNING),
                          field("cOMMISSION", &R::cOMMISSION),
                          field("GrossPAY", &R::GrossPAY),
                          field("Dateid", &R::Dateid),
                          field("NetToPayPer", &R::NetToPayPer),
                          field("NETTOPAYRetailer", &R::NETTOPAYRetailer),
                          field("NETTOPAY", &R::NETTOPAY),
                          field("Purchase", &R::Purchase),
                          field("OLDOUTSTANDING", &R::OLDOUTSTANDING),
                          field("CURRENTOUTSTANDING", &R::CURRENTOUTSTANDING),
                          field("CURRENTPAID", &R::CURRENTPAID),
                          field("NETOUTSTANDING", &R::NETOUTSTANDING)};
    }
};

struct ledgerclassArray {
    std::vector<ledgerclass> Fun_GET_SP_summarized_ledger_Result;

    static constexpr auto fields() {
        return std::tuple{field("Fun_GET_SP_summarized_ledger_Result",
                                &ledgerclassArray::Fun_GET_SP_summarized_ledger_Result)};
    }
};

// A ticket as the back office holds it, for the shift reconciliation.
struct shiftTicketclass {
    std::string number;
    std::string game;
    std::string draw;
    std::string drawCloses;
    // A float holds whole amounts exactly up to 16,777,216 but a fraction such as 0.1 only
    // approximately, so compare sums of stakes or wins with a tolerance.
    float stake = 0.f;
    float win = 0.f;
    // The two flags are independent, so the type allows a ticket that is both paid and deleted; a
    // total has to decide how to treat that case.
    bool paid = false;
    bool deleted = false;

    static constexpr auto fields() {
        using R = shiftTicketclass;
        return std::tuple{field("number", &R::number), field("game", &R::game),
                          field("draw", &R::draw),     field("drawCloses", &R::drawCloses),
                          field("stake", &R::stake),   field("win", &R::win),
                          field("paid", &R::paid),     field("deleted", &R::deleted)};
    }
};

struct shiftTicketclassArray {
    std::vector<shiftTicketclass> Fun_GET_shift_tickets_Result;

    static constexpr auto fields() {
        return std::tuple{field("Fun_GET_shift_tickets_Result",
                                &shiftTicketclassArray::Fun_GET_shift_tickets_Result)};
    }
};

}  // namespace dd
