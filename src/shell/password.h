#pragma once

#include "platform/Node.h"
#include "platform/Task.h"
#include "platform/TaskScope.h"
#include "server/AccountServer.h"
#include "shell/AppContext.h"

namespace dd {

// The password panel of the reports screen: the change of password, and sending points to any
// retailer id once the PIN (the sign-in password) has been checked here; the server is never
// sent the PIN. It builds its nodes into `passwordChange` and must outlive the tasks it starts.
class password {
  public:
    password(AppContext& context, TaskScope& tasks, Node& passwordChange);
    password(const password&) = delete;
    password& operator=(const password&) = delete;

    void resetPassword();
    void updatePassword();
    void transferPoints();

  private:
    Task<> change();
    Task<> send(int points);

    AppContext& context_;
    TaskScope& tasks_;
    AccountServer server_;
    Node& oldPassword_;
    Node& newPassword_;
    Node& confirmPassword_;
    Node& sponsorID_;
    Node& points_;
    Node& pin_;
    Node& passResult_;
    Node& pointsID_;
    Node& responseText_;
};

}  // namespace dd
