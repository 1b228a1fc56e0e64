/*
 * Runs the screen of a round-based chip game: it counts down to the draw, sends the board's bet as
 * a ticket and settles the result. update() drives the clock and calls betClose() and drawEnd() at
 * their limits; server calls run as coroutines whose replies come back through onLastResults(),
 * which also resets the clock. Differences between the games are read from table_, so one path
 * serves them all. The steps share a few flags: submitBet marks a bet that is sent or winnings
 * that wait, oneTime a closing already done, timeBool a running clock. Winnings cover the board
 * until they are taken or claimed.
 */
#include "chipboard/ChipBoardController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "documents/TicketCode.h"
#include "documents/TicketDocument.h"
#include "documents/infoAB.h"
#include "platform/DateTimeFormat.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "shell/GameStatusLines.h"
#include "shell/disableOnenable.h"
#include "shell/menuPanel.h"

namespace dd {
namespace {

// The switch has no default, so a compiler can warn when a new game lacks a case; the return after
// it serves only values outside the enum.
GameServerKind serverKind(ChipGame game) {
    switch (game) {
        case ChipGame::Card16:
            return GameServerKind::Card16;
        case ChipGame::HorseGame:
            return GameServerKind::HorseGame;
        case ChipGame::FootballGame:
            return GameServerKind::FootballGame;
    }
    return GameServerKind::Card16;
}

const TicketLayout& ticketLayout(ChipGame game) {
    switch (game) {
        case ChipGame::Card16:
            return TicketLayout::card16();
        case ChipGame::HorseGame:
            return TicketLayout::horseGame();
        case ChipGame::FootballGame:
            return TicketLayout::footballGame();
    }
    return TicketLayout::card16();
}

// Returns a reference into bases, so the result must not outlive the object passed in.
const std::string& gameBase(const ServerBases& bases, ChipGame game) {
    switch (game) {
        case ChipGame::Card16:
            return bases.card16;
        case ChipGame::HorseGame:
            return bases.horse;
        case ChipGame::FootballGame:
            return bases.football;
    }
    return bases.card16;
}

// A ticket number names a document file: anything but plain characters could leave the folder.
bool safeTicketNumber(const std::string& number) {
    // An empty number would give no file name, and 64 characters is the longest accepted. Dots and
    // slashes fail the character test below, so "A-12_3" passes and "../x" does not.
    if (number.empty() || number.size() > 64) return false;
    // The parameter is unsigned char because isalnum is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    return std::all_of(number.begin(), number.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

// Each entry serves both as a button name and as a screen name: start() passes it to hasScreen(),
// and loadOtherGame() opens the screen named like the pressed button.
constexpr const char* kGameSwitches[] = {"Vorla",     "Hockey",       "Card16",
                                         "HorseGame", "FootballGame", "Lobby"};
// Months with 31 days, by selector index (0 = January).
constexpr int kDayContain[] = {0, 2, 4, 6, 7, 9, 11};

}  // namespace

// Formats as minutes and seconds, dropping fractions and whole hours: 125.9 gives "02:05", and
// 3725 also gives "02:05". Negative time shows as "00:00", which covers the moment before
// drawEnd() resets the timer.
std::string clockText(double secondsLeft) {
    if (secondsLeft < 0) secondsLeft = 0;
    const auto whole = static_cast<long long>(secondsLeft);
    const long long minutes = (whole / 60) % 60;
    const long long seconds = whole % 60;
    // Both numbers are below 60, so the text takes five characters and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes, seconds);
    return text;
}

// Members are initialised in the order the class declares them, not in the order of this list. The
// node references handed to board_ must therefore be declared before it.
ChipBoardController::ChipBoardController(Runtime& runtime, AppContext& context,
                                         const ChipGameTable& table)
    : Screen(runtime, table.screenName, table.buildIndex),
      context_(context),
      table_(table),
      server_(context.server, serverKind(table.game)),
      timetext_(root().label("timetext")),
      instructions_(root().label("instructions")),
      result_(root().label("result", "0")),
      mainMoneyText_(root().label("mainMoneyText")),
      betText_(root().label("betText", "0")),
      lastTransaction_(root().label("lastTransaction")),
      lastTicketNumber_(root().label("lastTicketNumber")),
      nextDrawTime_(root().label("nextDrawTime")),
      touchDisable_(root().group("touchDisable")),
      disableAll_(root().group("disableAll")),
      takeGlow_(root().image("takeGlow")),
      takeMoneyAnim_(root().animator("takeMoneyAnim")),
      disableGlowObj_(root().group("disableGlowObj")),
      betSent_(root().group("betSent")),
      resultImage_(root().image("resultImage")),
      board_(*this, table, context,
             BoardNodes{mainMoneyText_, betText_, instructions_, touchDisable_, disableGlowObj_}) {
    buildNodes();
}

ChipBoardController::~ChipBoardController() {
    // The delayed animation steps capture this, and the tasks are coroutines of this object. Both
    // are dropped here, before any member they use is destroyed.
    animation_.clear();
    tasks().clear();
}

// Creates the nodes that other methods later fetch by name with require() or find(), so a name
// changed here must be changed at those calls too.
void ChipBoardController::buildNodes() {
    root().label("id");
    // Set directly and not through setTouchDisable(), which requires the showList button that is
    // created further down.
    touchDisable_.setShown(false);
    disableAll_.setShown(false);
    takeGlow_.setShown(false);
    disableGlowObj_.setShown(false);
    betSent_.label("betSentText", "Ticket Saved");
    betSent_.setShown(false);
    addObject(std::make_unique<disableOnenable>(runtime(), betSent_));
    addObject(std::make_unique<GameStatusLines>(*this, context_.printCommand, context_.fileOpener,
                                                context_.state));
    // A stand-by countdown until the first usable reply brings the real draw time.
    timer = table_.provisionalClock;

    root().button("showList", [this] { showList(); });
    root().button("takeMoney", [this] { takeMoney(); }).setUsable(false);
    root().button("claimPointsFunc", [this] { claimPointsFunc(); });
    root().button("deleteticket", [this] { deleteticket(); });
    root().button("Reprint", [this] { Reprint(); });
    root().button("previousBet", [this] {
        board_.previousBet();
        if (table_.locksTicketButtons) require("previousBet").setShown(false);
    });
    root().button("cancelBetOpti", [this] { board_.cancelBetOpti(); });
    root().button("cancelSpecificBet", [this] { board_.cancelSpecificBet(); });
    root().button("disableGlow", [this] {
        board_.disableGlow();
        if (table_.glowStopFreesExit) require("exit").setUsable(true);
        if (table_.locksTicketButtons) require("previousBet").setShown(false);
    });
    if (table_.tickSound) root().animator("tickSound");
    root().button("exit", [this] { exit(); });
    root().button("reportScene", [this] { reportScene(); });
    root().button("openResults", [this] { openResults(); });
    for (const char* name : kGameSwitches) {
        if (name != table_.screenName) root().button(name, [this] { loadOtherGame(); });
    }

    Node& results = root().group("resultsPanel");
    results.setShown(false);
    results.dropdown("yearSelect").onChanged = [this] { dateChange(); };
    results
        .dropdown("monthSelect",
                  {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"})
        .onChanged = [this] { dateChange(); };
    results.dropdown("daySelect").onChanged = [this] { dateChange(); };
    results.rows("indiParent", [](Node& row) {
        row.label("nums");
        row.image("image");
    });
    // The reference to the panel is captured, so the panel node must live as long as its button.
    results.button("closeResults", [&results] { results.setShown(false); });

    Node& reprintObj = root().group("reprintObj");
    reprintObj.setShown(false);
    // The document receives a callback instead of the data, so the ticket number, draw time and
    // cells are read when it asks for them and not fixed while the screen is being built.
    print_ = std::make_unique<TicketDocument>(
        ticketLayout(table_.game),
        TicketDocument::Services{runtime(), context_.clock, context_.fileOpener,
                                 context_.printCommand, context_.state.login,
                                 context_.folders.privateStorage, PdfWriter::kDefaultFontFolder,
                                 TicketCode::enabled(context_.settings)},
        [this] { return ticketSource(); }, reprintObj);
    std::vector<std::string> pictures;
    // Pictures follow the order of the cells, so the position in this list equals the result
    // number that selects a picture.
    for (std::size_t i = 0; i < table_.cells.size(); ++i) {
        pictures.push_back(resultPicture(static_cast<int>(i)));
    }
    abinfo_ = std::make_unique<infoAB>(context_.server, tasks(), root().group("abinfo"),
                                       serverKind(table_.game), pictures, kRecentResults);
    setScanInput("abinfo/scanNum");
    menuPanel_ = std::make_unique<menuPanel>(context_, tasks(), root());
}

std::string ChipBoardController::resultPicture(int index) const {
    // With the folder "abc", index 7 gives "abc-7". The index is the zero-based cell position also
    // used for highlights and blinking.
    return table_.folder + "-" + std::to_string(index);
}

// Use this instead of touchDisable_ alone, so that the overlay and the send button do not get out
// of step.
void ChipBoardController::setTouchDisable(bool active) {
    touchDisable_.setShown(active);
    // The overlay covers the board and the Bet OK button alike.
    require("showList").setUsable(!active);
}

void ChipBoardController::start() {
    imeii = context_.device.deviceId();
    // The clock runs from the start on the provisional time, and firstFrame makes onLastResults()
    // restore a held ticket or waiting winnings once, on the first reply.
    timeBool = true;
    nextRound = true;
    firstFrame = true;
    auto& login = context_.state.login;
    if (table_.announcesScreen) {
        require("id").setText(login.logedId);
        login.sceneBack = buildIndex();
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, so a folder that cannot be made is
    // logged and the screen still starts.
    std::filesystem::create_directories(context_.folders.privateStorage / table_.folder, ec);
    if (ec) Log::write("ERROR : " + ec.message());
    board_.selectChipValue(table_.defaultChip);
    for (const char* name : kGameSwitches) {
        // node() is tested for null because the screen's own name gets no switch button in
        // buildNodes(). Games without a registered screen have their button hidden.
        if (Node* button = node(name)) button->setShown(runtime().hasScreen(name));
    }
    login.urlFour = gameBase(context_.bases, table_.game);
    board_.showBalance();
    requestBalance();
    requestLastResults();
}

// One frame of the round. While timeBool is false the countdown stands still, but unless
// skipTickWhenStopped is set the two limit checks below go on running.
void ChipBoardController::update(double dt) {
    animation_.sweep();
    board_.updateBlinkers(runtime().timeSinceStart());
    if (!timeBool && table_.skipTickWhenStopped) return;
    if (timeBool) {
        timer -= dt;
        timetext_.setText(clockText(timer));
    }
    // Closing is checked before the draw, so a long frame that jumps past both limits still sends
    // or refunds the bet before drawEnd() moves on to the result.
    if (timer < table_.betCloseBelow) betClose();
    if (timer < 0) drawEnd();
}

// Called on each frame below the limit. The board is covered every time, while the rest runs once
// until oneTime is cleared again, for example by winCheck() or resetAfterSettlement().
void ChipBoardController::betClose() {
    setTouchDisable(true);
    if (oneTime) return;
    const bool refunds = table_.unsentAtClose == UnsentBetAtClose::Refund;
    // A held cell must not go on laying chips into a bet that is being refunded.
    if (refunds) runtime().select(nullptr);
    if (table_.locksTicketButtons) require("deleteticket").setUsable(false);
    // Without a stake there is nothing to send, so the glow of the previous result is stopped
    // here.
    if (board_.betMoneyTarget() == 0 && !refunds) board_.disableGlow();
    require("exit").setUsable(false);
    nextRound = true;
    instructions_.setText(kBetTimeOver);
    // oneFunc: the highlights go, and a bet still on the board is sent now.
    board_.hideHighlights();
    // submitBet keeps a bet that is already on its way from being sent a second time or refunded
    // while the server holds it.
    if (board_.betMoneyTarget() > 0 && !submitBet) {
        if (refunds) {
            board_.cancelBetOpti();
        } else {
            showList();
        }
    }
    oneTime = true;
    if (table_.locksTicketButtons) require("previousBet").setUsable(false);
}

void ChipBoardController::drawEnd() {
    // Raising the timer first keeps update() from calling drawEnd() again on the next frame; the
    // reply then replaces this value with the real time left.
    timer = table_.provisionalClock;
    // animresult() counts its steps in timeCount, so a new run has to begin at zero.
    timeCount = 0;
    presentResult();
    requestLastResults();
    requestBalance();
}

void ChipBoardController::requestLastResults() {
    tasks().spawn(lastfiveAPI());
}

void ChipBoardController::requestBalance() {
    tasks().spawn(balanceAPI());
}

Task<> ChipBoardController::balanceAPI() {
    const auto row = co_await server_.balance();
    // Without a reply the last known balance stays on display.
    if (!row) co_return;
    context_.state.mainMoney = row->BALANCE_POINTS;
    board_.showBalance();
}

Task<> ChipBoardController::lastfiveAPI() {
    if (table_.drawNaming == DrawNaming::LastDraw) {
        const auto reply = co_await server_.lastResultFootball();
        // The emptiness check is needed because readReply() takes front() of the list. The type of
        // the reply selects the matching overload.
        if (reply && !reply->api_result.empty()) onLastResults(readReply(*reply));
        co_return;
    }
    const auto reply = co_await server_.lastResults();
    if (reply && !reply->api_result.empty()) onLastResults(readReply(*reply));
}

ChipBoardController::DrawReply ChipBoardController::readReply(const lastfiveObj& reply) const {
    const lastfive& now = reply.api_result.front();
    DrawReply read;
    read.drawId = now.CURRENTDRAWID;
    read.drawTime = now.CURRENTDRAWTIME;
    read.result = resultNumber(now.RESULT);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    read.winnings = roundHalfToEven(now.winamoiunt);
    for (const auto& draw : reply.api_result) {
        if (read.recent.size() >= kRecentResults) break;
        const auto number = resultNumber(draw.RESULT);
        // An unreadable result is stored as an empty string and not skipped, so that recent and
        // recentTimes keep matching positions.
        read.recent.push_back(number ? std::to_string(*number) : std::string());
        read.recentTimes.push_back(draw.drawtime1);
    }
    read.closes = DateTime::parse(now.CURRENTDRAWTIME);
    read.reference = DateTime::parse(now.ServerTime);
    // The reply is still used when a time is unreadable; onLastResults() then leaves the timer as
    // it is.
    if (!read.closes || !read.reference) {
        Log::write("ERROR : unreadable draw times " + now.CURRENTDRAWTIME + " / " + now.ServerTime);
    }
    read.ticketHeld = now.playstatus == 1;
    read.lastTicket = now.lastticketnuber;
    return read;
}

ChipBoardController::DrawReply ChipBoardController::readReply(
    const lastfiveObjFootball& reply) const {
    // This reply describes the draw that has just taken place, so the coming one is derived from
    // it using a fixed period of five minutes.
    constexpr int kPeriodSeconds = 5 * 60;
    const lastfiveFootball& last = reply.api_result.front();
    DrawReply read;
    // Draw "41" makes the current one "42". An unreadable number counts as 0 and gives "1".
    read.drawId = std::to_string(parseWholeNumber(last.DrawID).value_or(0) + 1);
    read.result = resultNumber(last.result);
    read.winnings = roundHalfToEven(last.winningval);
    for (const auto& draw : reply.api_result) {
        if (read.recent.size() >= kRecentResults) break;
        read.recent.push_back(draw.drawtime + "  " + withoutCommas(draw.result));
        read.recentTimes.push_back(draw.drawtime1);
    }
    if (const auto drawn = DateTime::parse(last.drawtimeFULL)) {
        // A draw made at 10:55 closes the next one at 11:00, and that time also becomes the
        // drawTime sent with a ticket.
        read.closes = drawn->addSeconds(kPeriodSeconds);
        read.drawTime = format(*read.closes, "HH:mm");
    } else {
        Log::write("ERROR : unreadable draw time " + last.drawtimeFULL);
    }
    // Time left is measured against the device's clock here, while the other overload uses the
    // server time in its reply. A wrong device clock therefore shifts this countdown.
    read.reference = context_.clock.localNow();
    read.ticketHeld = last.drawstatus == 1;
    return read;
}

// Common end of both readReply() overloads: it stores the draw, corrects the clock, and covers or
// restores the board according to winnings and held tickets.
void ChipBoardController::onLastResults(const DrawReply& reply) {
    board_.showBalance();
    currentdrawid = reply.drawId;
    datetime3 = reply.drawTime;
    // An unreadable result keeps the previous number, since this value is used as a cell index for
    // pictures and blinking.
    resultNum = reply.result.value_or(resultNum);
    remMoney = reply.winnings;
    splitArray = reply.recent;
    timetexts = reply.recentTimes;
    if (reply.closes && reply.reference) {
        dateValue5 = *reply.closes;
        datevalue2 = *reply.reference;
        nextDrawTime_.setText(format(dateValue5, "h:mm"));
        // With a reference of 10:03:20 and a close at 10:05:00 the timer becomes 100 seconds,
        // shown as 01:40.
        timer = DateTime::secondsBetween(datevalue2, dateValue5);
    }
    if (table_.inquiryEveryReply) abinfo_->results(splitArray, timetexts);

    if (remMoney > 0) {
        // nextRound is false after winnings were put up for collection. A server time under the
        // threshold is then replaced by 30 seconds: with a threshold of 60, 45 becomes 30 and 80
        // stays.
        if (timer < table_.winWaitThreshold && !nextRound) {
            timer = 30;
            if (table_.winReplySetsSubmit) submitBet = true;
        }
        setTouchDisable(true);
        if (table_.winReplyTakesLastTicket) {
            ticketNumprint = reply.lastTicket;
            lastTicketNumber_.setText(ticketNumprint);
        }
        if (table_.winReplySetsSubmit) submitBet = true;
        if (table_.winReplyShowsSavedBet) {
            takeMoneyAnim_.setState("takeMoneyHighlight");
            saveBetLocally();
        }
    }
    // Copied because firstFrame is cleared below, while afterDrawReply() still has to learn
    // whether this was the first reply.
    const bool first = firstFrame;
    if (first) {
        if (!table_.inquiryEveryReply) abinfo_->results(splitArray, timetexts);
        resultImage_.setPicture(resultPicture(resultNum));
        // A ticket already held for the draw is put back on the board and covered, so it cannot be
        // changed or sent again. Winnings are offered through enterWinWaiting() only when no
        // ticket is held.
        if (reply.ticketHeld) {
            submitBet = true;
            saveBetLocally();
            if (table_.heldTicketShowsAccepted) instructions_.setText(kBetAccepted);
            setTouchDisable(true);
        } else {
            if (table_.tracksRoundMinute) localRoundCount = datevalue2.minute;
            if (remMoney > 0) enterWinWaiting();
        }
        firstFrame = false;
    } else if (table_.tracksRoundMinute) {
        localRoundCount = datevalue2.minute;
    }
    disableAll_.setShown(false);
    afterDrawReply(first);
}

// Does nothing here. It is called last in onLastResults(), when the draw, clock and flags are
// already up to date.
void ChipBoardController::afterDrawReply(bool) {}

// Does nothing here. sendInfoAPI() calls it once the accepted ticket's texts, document and balance
// have been dealt with.
void ChipBoardController::ticketAccepted() {}

// Puts the screen in the state winCheck() leaves after a win, for winnings found when the screen
// opens. The clock stops, and the earlier bet is shown again, until the points are taken or
// claimed.
void ChipBoardController::enterWinWaiting() {
    submitBet = true;
    timeBool = false;
    nextRound = false;
    takeGlow_.setShown(true);
    takeMoneyAnim_.setState("takeMoneyHighlight");
    require("takeMoney").setUsable(true);
    saveBetLocally();
    timer = 30;
    result_.setText(plainNumberText(remMoney));
    setTouchDisable(true);
}

void ChipBoardController::applicationPause(bool paused) {
    context_.state.login.urlFour = gameBase(context_.bases, table_.game);
    if (paused) {
        // A sent bet belongs to the server and stays. An unsent one is cancelled below, because
        // its chips have already been taken from the shared balance.
        if (submitBet) return;
        runtime().select(nullptr);
        board_.cancelBetOpti();
        // The overlay stays up until a draw reply hides it in onLastResults(), so nobody plays on
        // a countdown that went stale during the pause.
        disableAll_.setShown(true);
        return;
    }
    requestLastResults();
    requestBalance();
}

// --- sending and settling --------------------------------------------------------------------

SaveTicketForm ChipBoardController::ticketForm() const {
    SaveTicketForm form;
    form.drawtime = datetime3;
    form.drawid = currentdrawid;
    form.retailerid = context_.state.login.logedId;
    // This is still the previous ticket's number; sendInfoAPI() overwrites it with the new one
    // before saving.
    form.ticketnumber = ticketNumprint;
    form.totalqty = plainNumberText(board_.betMoneyTarget());
    form.totalpoints = form.totalqty;
    // Builds parallel lists with an entry for each cell, including those without a stake, so
    // positions match. Cells A and B give number "A,B," and point "1,1,", each with a trailing
    // comma.
    for (const auto& cell : board_.all()) {
        form.number += cell.names + ",";
        form.qty += plainNumberText(cell.Money) + ",";
        form.point += "1,";
    }
    form.numbers1 = form.number;
    form.setnames = form.point;
    form.IMEIno = imeii;
    return form;
}

void ChipBoardController::showList() {
    // An empty board sends nothing and stays open.
    if (board_.betMoneyTarget() <= 0) return;
    // Flag and overlay are set before the request starts, so betClose() cannot send the same bet
    // again while the reply is pending.
    submitBet = true;
    setTouchDisable(true);
    tasks().spawn(sendInfoAPI(ticketForm()));
    // Stored while the ticket-number call is on its way; any reply is handled after this.
    board_.rememberSentBet(context_.state.login.logedId);
}

// Fetches a ticket number, saves the sale under it, and only then writes the document. The form is
// taken by value because the coroutine outlives the call that started it.
Task<> ChipBoardController::sendInfoAPI(SaveTicketForm form) {
    const auto refused = [this] {
        board_.cancelBetOpti();
        lastTransaction_.setText("Ticket Not Saved");
        if (!table_.refusalReopensBoard) return;
        submitBet = false;
        // The board reopens only with more than two seconds left before closing: with a limit of
        // 10, a timer of 12 keeps it covered and 12.5 opens it.
        if (timer > table_.betCloseBelow + 2) setTouchDisable(false);
    };
    const auto number = co_await server_.ticketNumber();
    if (!number) co_return;
    if (!safeTicketNumber(*number)) {
        Log::write("ERROR : refused ticket number " + *number);
        refused();
        co_return;
    }
    // Stored before prepare(), because ticketSource() supplies this member to the document.
    ticketNumprint = *number;
    ticketNumLength = static_cast<int>(number->size());
    form.ticketnumber = ticketNumprint;
    auto saving = server_.saveTicket(std::move(form));
    saving.start();
    // Laid out while the back office stores the sale; written only once it is accepted.
    auto document = print_->prepare();
    const auto saved = co_await std::move(saving);
    // Without a reply it is unknown whether the sale was stored, so the stake is not refunded and
    // no document is written.
    if (!saved) co_return;
    // Lets betClose() run once more. If this reply arrives after closing, the next frame then
    // locks the deleteticket button that is enabled below; submitBet still prevents a second
    // sending.
    if (table_.locksTicketButtons) oneTime = false;
    if (!ticketSaved(*saved)) {
        refused();
        co_return;
    }
    context_.state.lastSoldTicket = ticketNumprint;
    // A failed write is only logged, since the server has already accepted the sale and the ticket
    // stays valid.
    if (const auto error = print_->write(std::move(document))) Log::write("ERROR : " + *error);
    lastTransaction_.setText("Ticket Saved");
    lastTicketNumber_.setText(ticketNumprint);
    instructions_.setText(std::string(" ") + kBetAccepted);
    betSent_.setShown(true);
    if (table_.locksTicketButtons) require("deleteticket").setUsable(true);
    if (table_.saveReplySetsBalance) {
        context_.state.mainMoney = saved->Balance;
        board_.showBalance();
    }
    ticketAccepted();
}

TicketSource ChipBoardController::ticketSource() const {
    // The values are given by position, so their order must follow the fields of TicketSource. The
    // empty list is filled from the cells below.
    TicketSource source{
        ticketNumprint, dateValue5, board_.betMoneyTarget(), {}, nextDrawTime_.text()};
    for (const auto& cell : board_.all()) source.all.push_back({cell.names, cell.Money});
    return source;
}

void ChipBoardController::saveBetLocally() {
    board_.saveBetLocally(context_.state.login.logedId);
}

// Settles the draw on screen. Winnings stop the clock and keep the board covered until they are
// collected; otherwise the stake is cleared and the board opens for the next round.
void ChipBoardController::winCheck() {
    disableGlowObj_.setShown(true);
    disableAll_.setShown(false);
    if (table_.winCheckRefreshesInquiry) abinfo_->results(splitArray, timetexts);
    if (table_.winCheckShowsPicture) resultImage_.setPicture(resultPicture(resultNum));
    submitBet = false;
    result_.setText(plainNumberText(remMoney));
    board_.hideHighlights();
    board_.startBlink(static_cast<std::size_t>(resultNum));
    Node& previous = require("previousBet");
    if (table_.locksTicketButtons) {
        previous.setUsable(false);
        if (table_.game == ChipGame::FootballGame) previous.setShown(true);
    }
    if (remMoney > 0) {
        timeBool = false;
        instructions_.setText(kYouWin + plainNumberText(remMoney));
        takeGlow_.setShown(true);
        takeMoneyAnim_.setState("takeMoneyHighlight");
        if (table_.winCheckEnablesTake) require("takeMoney").setUsable(true);
        playTick("stop");
        setTouchDisable(true);
        nextRound = false;
    } else {
        setTouchDisable(false);
        // Clears without a refund, as the stake was lost in the draw.
        board_.cancelbetClear();
        instructions_.setText(kGameOver);
        if (table_.game == ChipGame::FootballGame) previous.setUsable(true);
        if (table_.locksTicketButtons && board_.betMoneyTarget() == 0) previous.setShown(false);
    }
    oneTime = false;
    if (table_.winCheckEnablesExit) require("exit").setUsable(true);
    board_.selectChipValue(table_.chipAfterResult);
}

void ChipBoardController::playTick(const char* state) {
    // The sound node exists only in games with tickSound set, so a null is passed over quietly.
    if (Node* sound = node("tickSound")) sound->setState(state);
}

void ChipBoardController::animresult() {
    // Each call is one step and schedules the next. If kRandomSteps were 3, calls one to three
    // would light random cells and the fourth would show the result.
    ++timeCount;
    if (timeCount <= kRandomSteps) {
        // The previous cell goes dark before the next one is chosen, otherwise the run would leave
        // a trail of lit cells.
        board_.showHighlight(static_cast<std::size_t>(randTwo), false);
        // The last cells are never lit by the random steps, only as a result.
        randTwo = context_.random.range(0, table_.randomRunCells);
        board_.showHighlight(static_cast<std::size_t>(randTwo), true);
        // Scheduled through animation_, so that clearing it stops the run.
        runtime().delay(animation_, kStepSeconds, [this] { animresult(); });
        return;
    }
    board_.showHighlight(static_cast<std::size_t>(resultNum), true);
    board_.startBlink(static_cast<std::size_t>(resultNum));
    resultImage_.setPicture(resultPicture(resultNum));
    disableGlowObj_.setShown(true);
    // Opened before winCheck(), which covers the board again when there are winnings.
    setTouchDisable(false);
    if (!table_.randomRunEndsInWinCheck) {
        board_.cancelbetClear();
        return;
    }
    abinfo().results(splitArray, timetexts);
    require("exit").setUsable(true);
    winCheck();
}

void ChipBoardController::restartAnimationAt(int step) {
    // The pending step must go first, or two chains of steps would advance timeCount together.
    animation_.clear();
    // animresult() adds one before testing, so 0 starts a full run and kRandomSteps goes straight
    // to the result.
    timeCount = step;
    animresult();
}

void ChipBoardController::resetAfterSettlement() {
    takeMoneyAnim_.setState("New State");
    takeGlow_.setShown(false);
    require("takeMoney").setUsable(false);
    // The stake was spent on the ticket: clearing it without a refund keeps the balance true.
    board_.cancelbetClear();
    board_.disableGlow();
    nextRound = true;
    remMoney = 0;
    result_.setText("0");
    timeBool = true;
    oneTime = false;
    board_.setStake(0);
    setTouchDisable(false);
    submitBet = false;
    // Asked for after the winnings and flags are cleared, so the reply is applied to a settled
    // round.
    requestLastResults();
    // With under ten seconds left the board stays covered even though the round has been reset.
    if (timer < 10) setTouchDisable(true);
    playTick("play");
}

void ChipBoardController::takeMoney() {
    // The amount is passed by value, because resetAfterSettlement() sets remMoney to zero.
    tasks().spawn(takeAPI(remMoney));
}

Task<> ChipBoardController::takeAPI(float winnings) {
    co_await server_.take(winnings);
    resetAfterSettlement();
    if (table_.locksTicketButtons) {
        require("previousBet").setUsable(true);
        require("previousBet").setShown(true);
    }
    // The credited balance is fetched from the server, not added up here.
    requestBalance();
}

void ChipBoardController::claimPointsFunc() {
    if (remMoney <= 0) return;
    if (table_.claimBy == ClaimBy::Winnings) {
        tasks().spawn(claimWinningsApi(remMoney));
        return;
    }
    tasks().spawn(claimPointsApi(ticketNumprint));
}

Task<> ChipBoardController::claimWinningsApi(float winnings) {
    const auto reply = co_await server_.claimByWinnings(winnings);
    // Without a reply nothing is reset, so the winnings remain and can be claimed again.
    if (!reply) co_return;
    context_.state.mainMoney = reply->Balance;
    board_.showBalance();
    takeGlow_.setShown(false);
    takeMoneyAnim_.setState("New State");
    setTouchDisable(false);
    remMoney = 0;
    timeBool = true;
    result_.setText("0");
    require("takeMoney").setUsable(false);
    board_.cancelbetClear();
    requestLastResults();
    playTick("play");
}

Task<> ChipBoardController::claimPointsApi(std::string ticket) {
    const auto reply = co_await server_.claimByTicket(std::move(ticket));
    if (!reply) co_return;
    resetAfterSettlement();
    // Set after the reset, so that the balance from the reply is the value finally shown.
    context_.state.mainMoney = reply->BALANCE_POINTS;
    board_.showBalance();
}

void ChipBoardController::deleteticket() {
    tasks().spawn(deleteAPI(ticketNumprint));
}

Task<> ChipBoardController::deleteAPI(std::string ticket) {
    // Read before the wait, because the stake is cleared at the end and the message needs the
    // amount.
    const float refunded = board_.betMoneyTarget();
    const auto reply = co_await server_.deleteLastTicket(ticket);
    // Without a reply the ticket counts as still sold, and the bet stays on the board.
    if (!reply) co_return;
    print_->markDeleted();
    context_.state.mainMoney = reply->Balance;
    board_.showBalance();
    // The status says what happened, not what was true before the delete.
    lastTransaction_.setText("Ticket Deleted");
    instructions_.setText("Ticket " + ticket + " deleted, " + plainNumberText(refunded) +
                          " points refunded");
    betSent_.setShown(false);
    setTouchDisable(false);
    require("deleteticket").setUsable(false);
    submitBet = false;
    // The balance in the reply has already been put in place, so the stake is cleared without
    // returning it to the balance a second time.
    board_.cancelbetClear();
}

void ChipBoardController::Reprint() {
    require("reprintObj").setShown(true);
    print_->reprint();
}

// --- results by date -------------------------------------------------------------------------

void ChipBoardController::openResults() {
    // The panel and its selectors are created in buildNodes(), which is why the pointers from
    // find() are used without a null test.
    Node& panel = require("resultsPanel");
    Node& year = *panel.find("yearSelect");
    Node& month = *panel.find("monthSelect");
    Node& day = *panel.find("daySelect");
    const DateTime today = context_.clock.localNow();
    std::vector<std::string> years;
    // Offers three years with the current one last: in 2025 the list is 23, 24, 25 and index 2 is
    // selected.
    for (int y = today.year - 2; y <= today.year; ++y)
        years.push_back(format(DateTime{y, 1, 1, 0, 0, 0, 0}, "yy"));
    year.setOptions(years);
    year.setIndex(static_cast<int>(years.size()) - 1);
    month.setIndex(today.month - 1);
    // The index counts from 0, as kDayContain does: March is 2 and is found, April is 3 and is
    // not.
    const bool longMonth = std::find(std::begin(kDayContain), std::end(kDayContain),
                                     month.index()) != std::end(kDayContain);
    std::vector<std::string> days;
    // The labels are formatted with a January date, which has 31 days, so each day number makes a
    // valid date.
    for (int d = 1; d <= (longMonth ? 31 : 30); ++d)
        days.push_back(format(DateTime{2000, 1, d, 0, 0, 0, 0}, "dd"));
    day.setOptions(days);
    day.setIndex(today.day - 1);
    day.setText(today.day == 1 ? "1" : day.currentOption());
    panel.setShown(true);
    // Loads the draws of the preselected day at once, without waiting for a selector to change.
    dateChange();
}

void ChipBoardController::dateChange() {
    Node& panel = require("resultsPanel");
    tasks().spawn(resultsAPI(panel.find("yearSelect")->currentOption(),
                             panel.find("monthSelect")->currentOption(),
                             panel.find("daySelect")->currentOption()));
}

Task<> ChipBoardController::resultsAPI(std::string year, std::string month, std::string day) {
    const auto reply =
        co_await server_.resultsByDate(std::move(year), std::move(month), std::move(day));
    // Checked before the rows are cleared, so a failed request leaves the earlier list standing.
    if (!reply) co_return;
    Node& rows = *require("resultsPanel").find("indiParent");
    rows.clearRows();
    for (const auto& draw : reply->api_result) {
        Node& row = rows.addRow();
        row.find("nums")->setText(draw.drawtime);
        // A result without a winning index keeps its row and time but gets an empty picture name.
        const auto index = winningIndex(draw.result);
        row.find("image")->setPicture(index ? resultPicture(*index) : std::string());
    }
}

// --- navigation ------------------------------------------------------------------------------

void ChipBoardController::exit() {
    runtime().openScreen(table_.exitScreen);
}

void ChipBoardController::reportScene() {
    runtime().openScreen(1);
}

void ChipBoardController::loadOtherGame() {
    // One handler serves all the switch buttons: the selected button's name is the name of the
    // screen to open.
    runtime().openScreen(runtime().selectedName());
}

}  // namespace dd
