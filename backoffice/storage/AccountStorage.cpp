/*
 * Turns a transfer's status into its text and back, with the spellings held in statusText alone
 * because statusOf searches through it.
 */
#include "backoffice/storage/AccountStorage.h"

namespace dd::backoffice {

const char* AccountStorage::statusText(Status status) {
    switch (status) {
        case Status::Pending:
            return "PENDING";
        case Status::Accepted:
            return "ACCEPTED";
        case Status::Rejected:
            return "REJECTED";
        case Status::Cancelled:
            return "CANCELLED";
    }
    return "PENDING";
}

std::optional<AccountStorage::Status> AccountStorage::statusOf(std::string_view text) {
    // A new status must join this list, or its text reads back as nullopt.
    for (const Status status :
         {Status::Pending, Status::Accepted, Status::Rejected, Status::Cancelled}) {
        if (text == statusText(status)) return status;
    }
    return std::nullopt;
}

}  // namespace dd::backoffice
