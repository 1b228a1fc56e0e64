/*
 * Runs one lottery screen, in either edition, from draw clock to sale and winnings. start() asks
 * the server for the balance and the last result, and the reply in onLastResult() sets the closing
 * time, the clock and whether the board takes bets. update() counts down, closes betting below 10
 * s and, past zero, searches for the next result, which leads back to onLastResult(). A sale goes
 * from showList() through encodeBet() into a coroutine that fetches a ticket number and saves the
 * ticket. These paths meet in shared flags: submitBet protects a bet from being cleared, timeBool
 * runs the clock and oneTime marks bet close as handled.
 */
#include "lottery/apiMain.h"

#include <cassert>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "documents/LotteryTicketDocument.h"
#include "documents/TicketCode.h"
#include "documents/TicketLayout.h"
#include "lottery/LotteryResultsPanel.h"
#include "lottery/LotteryTable.h"
#include "lottery/advanceBet.h"
#include "lottery/thousandmainLogic.h"
#include "platform/DateTimeFormat.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Preferences.h"
#include "presentations/kickStart.h"
#include "shell/GameStatusLines.h"
#include "shell/ScreenTable.h"
#include "shell/disableOnenable.h"
#include "shell/menuPanel.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

constexpr int kHideButtons = 3;

// Gives at least one piece, and a trailing separator adds an empty last one: "a,b," becomes "a",
// "b", "". storedBetReadable() relies on both.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        // On the last piece `end` is npos, so the length is far too large; substr() cuts it at the
        // end of the text.
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// An empty file comes back as an empty string, not as nullopt: copying nothing sets the fail bit
// of `text`, while the check below looks at `in`.
std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// Replaced whole: a crash mid-write leaves the previous copy, never half of one.
bool writeWhole(const fs::path& file, const std::string& text) {
    // The partial file sits in the same folder as its target, so the rename does not have to cross
    // file systems.
    const fs::path partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushed before the check, because a full disk may show up only when the buffered text is
        // written out. The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
    return !ec;
}

// A stored copy is used only when every quantity reads and both lists have the same length.
bool storedBetReadable(std::string_view names, std::string_view values) {
    // Both lists are stored with a comma after every entry, so "A12,B07," splits into two keys and
    // an empty tail. The tail must be empty in both lists, and a text cut off inside its last
    // entry fails that test. Two empty texts pass as a bet without entries.
    const auto keys = splitAt(names, ',');
    const auto quantities = splitAt(values, ',');
    if (keys.size() != quantities.size() || !keys.back().empty() || !quantities.back().empty()) {
        return false;
    }
    // Stops before the last piece, which is the empty tail checked above.
    for (std::size_t i = 0; i + 1 < quantities.size(); ++i) {
        if (keys[i].empty() || !parseWholeNumber(quantities[i])) return false;
    }
    return true;
}

}  // namespace

// Fractions are dropped, not rounded: 65.7 gives "01:05" and 0.4 gives "00:00". Negative time is
// held at zero, since update() can pass it a timer just below zero.
std::string drawClockText(double secondsLeft) {
    if (secondsLeft < 0) secondsLeft = 0;
    const auto whole = static_cast<long long>(secondsLeft);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

// The initialisers bind the node references, which must exist before the body runs. The body then
// makes the board, and buildNodes() comes last because it reads the board's table and edition.
apiMain::apiMain(Runtime& runtime, AppContext& context, int sceneNum)
    : Screen(runtime, sceneNum == screens::kHockey ? "Hockey" : "Vorla", sceneNum),
      context_(context),
      sceneNum_(sceneNum),
      server_(context.server, GameServerKind::Lottery),
      timetext_(root().label("timetext")),
      mainMoneyText_(root().label("mainMoneyText")),
      nextDrawText_(root().label("nextDrawText")),
      playerID_(root().label("playerID")),
      ticketNumPrint_(root().label("ticketNumPrint")),
      lastPoints_(root().label("lastPoints")),
      result_(root().label("result")),
      takeButton_(root().button("takeButton", [this] { claimPointsFunc(); })),
      takeGlow_(root().image("takeGlow")),
      takeMoneyAnim_(root().animator("takeMoneyAnim")),
      disableAll_(root().group("disableAll")),
      betSent_(root().group("betSent")),
      camOne_(root().group("camOne")),
      camTwo_(root().group("camTwo")) {
    const LotteryTable* table = lotteryTableFor(sceneNum);
    assert(table && "a lottery screen is screen 2 or 3");
    TmainLogic_ = std::make_unique<thousandmainLogic>(root(), runtime, *table);
    buildNodes();
}

// Pending coroutines hold `this` and use members such as server_ and print_. Clearing them here
// ends them before the members are destroyed, which happens after this body.
apiMain::~apiMain() {
    tasks().clear();
}

bool apiMain::hockey() const {
    return TmainLogic_->hockey();
}

void apiMain::buildNodes() {
    // Stays unusable until onLastResult() or winCheck() finds winnings to take.
    takeButton_.setUsable(false);
    takeGlow_.setShown(false);
    disableAll_.setShown(false);
    betSent_.label("betSentText", kTicketSaved);
    betSent_.setShown(false);
    // The banner lies over the game switches: it goes after 3 s, the blocked bet stays.
    addObject(std::make_unique<disableOnenable>(runtime(), betSent_));
    camTwo_.setShown(false);
    root().group("anim");
    root().label("ticketInfoText");
    Node& labels = root().group("resultText");
    for (int i = 0; i < TmainLogic_->table().setCount(); ++i) {
        // One label per set, named by its number. The Vorla edition looks labels up by set index,
        // while the Hockey edition fills them in reply order.
        resultText_.push_back(&labels.label(std::to_string(i)));
    }
    root().button("showList", [this] { showList(); });
    root().button("winCheck", [this] { winCheck(); });
    root().button("gifDone", [this] { gifDone(); });
    root().button("reports", [this] { reports(); });
    root().button("advanceBetSend", [this] { advanceBetSend(); });
    root().button("exitFunc", [this] { exitFunc(); });
    // A switch is made for each game except this screen's own. start() later hides those whose
    // screen the runtime does not have.
    for (const char* name : kGameSwitches) {
        if (name != this->name()) root().button(name, [this] { loadOtherGame(); });
    }
    Node& hideButtons = root().group("hideButtons");
    for (int i = 0; i < kHideButtons; ++i)
        hideButtons.button(std::to_string(i), [this] { hide(); });

    advancebet_ = std::make_unique<advanceBet>(require("advanceObj"), *TmainLogic_);
    TmainLogic_->onAdvanceCleared = [this] { advancebet_->boardCleared(); };

    const LotteryTicketLayout* layout = LotteryTicketLayout::forSceneNum(sceneNum_);
    assert(layout && "both lottery editions have a ticket layout");
    print_ = std::make_unique<LotteryTicketDocument>(
        *layout,
        LotteryTicketDocument::Services{
            runtime(), context_.clock, context_.fileOpener, context_.printCommand, context_.prefs,
            context_.folders.privateStorage, PdfWriter::kDefaultFontFolder,
            TicketCode::enabled(context_.settings)},
        root().group("rePrintObj"));
    require("rePrintObj").setShown(false);
    root().button("Reprint", [this] { print_->reprint(); });

    resultPanel_ =
        std::make_unique<LotteryResultsPanel>(root(), server_, tasks(), context_.clock, hockey());
    menuPanel_ = std::make_unique<menuPanel>(context_, tasks(), root());
    addObject(std::make_unique<GameStatusLines>(*this, context_.printCommand, context_.fileOpener,
                                                context_.state));

    // The kick presentation belongs to the Hockey edition alone, so kickMain_ stays null in the
    // other one.
    if (hockey()) {
        kickStart::Host host;
        // Reads resultNum when called, so the kick gets the result placed by the latest reply and
        // not the one known at construction.
        host.apimainResult = [this] { return resultNum; };
        host.resetScene = [this](int buildIndex) { runtime().openScreen(buildIndex); };
        auto kick = std::make_unique<kickStart>(*this, root().group("kickObj"), std::move(host),
                                                context_.random);
        // The raw pointer is taken before the move. addObject() receives the ownership, and
        // kickMain_ is just a way to reach the object.
        kickMain_ = kick.get();
        addObject(std::move(kick));
    }
}

void apiMain::setBlocked(bool blocked) {
    TmainLogic_->setBlocked(blocked);
    // The blocker covers the save control as well: nothing is sent after bet close.
    require("showList").setUsable(!blocked);
}

// Each edition has its own pair of files, so a bet sent in one does not overwrite the bet kept for
// the other.
std::filesystem::path apiMain::betFile(bool names) const {
    const char* file = hockey() ? (names ? "hockeyname.txt" : "hockeyvalue.txt")
                                : (names ? "vorlaname.txt" : "vorlavalue.txt");
    return context_.folders.privateStorage / file;
}

void apiMain::showBalance(float balance) {
    TmainLogic_->setMainMoney(balance);
    // The board keeps its own copy, but the account panel and the transfers over this screen
    // read and check the shared balance: it follows every balance the server gives here.
    context_.state.mainMoney = balance;
    mainMoneyText_.setText(wholeNumberText(balance));
}

// --- opening, clock, pause -------------------------------------------------------------------

void apiMain::start() {
    auto& login = context_.state.login;
    // Both editions share one login state, so the address is set again here and on every resume.
    login.url = hockey() ? context_.bases.hockey : context_.bases.vorla;
    login.sceneBack = buildIndex();
    imei = context_.device.deviceId();
    timeBool = true;
    nextRound = true;
    firstFrame = true;
    for (const char* folder : {"hockey", "vorla"}) {
        std::error_code ec;
        fs::create_directories(context_.folders.privateStorage / folder, ec);
        // A folder that cannot be made is logged and the screen still opens.
        if (ec) Log::write("ERROR : " + ec.message());
    }
    advancebet_->setOpenedMinute(context_.clock.localNow().minute);
    playerID_.setText(login.logedId);
    for (const char* name : kGameSwitches) {
        if (Node* button = node(name)) button->setShown(runtime().hasScreen(name));
    }
    // A stand-by value until the first reply sets the real time. If none arrives, update() closes
    // betting after about 20 s, when 30 has fallen below 10.
    timer = 30;
    requestBalance();
    requestLastResult();
}

void apiMain::update(double dt) {
    TmainLogic_->update();
    // The clock stands still while winnings wait to be taken, so neither bet close nor a result
    // search can start meanwhile.
    if (!timeBool) return;
    timer -= dt;
    timetext_.setText(drawClockText(timer));
    // The block is set again on every frame below 10 s, but the board is cleared at most once,
    // guarded by oneTime. A bet with submitBet set stays on the board.
    if (timer < kBetCloseBelow) {
        setBlocked(true);
        if (!oneTime) {
            if (TmainLogic_->betMoney() > 0 && !submitBet) TmainLogic_->clearFunc();
            oneTime = true;
        }
    }
    if (timer < 0) {
        // Set back to 300 at once, or the next frame would start another search. The value is
        // provisional until the reply brings the real closing time. Betting stays blocked
        // meanwhile, as nothing here lifts the block.
        timer = kDrawPeriod;
        searchResultFunc();
    }
}

void apiMain::applicationPause(bool paused) {
    if (paused) {
        // A paused application may be ended without another frame.
        context_.deferred.runAll();
        // A sent bet stays on the board as it is. An unsent one is cleared, and disableAll_ covers
        // the screen until the last-result reply asked for on resume hides it again.
        if (submitBet) return;
        runtime().select(nullptr);
        TmainLogic_->clearFunc();
        disableAll_.setShown(true);
        return;
    }
    context_.state.login.url = hockey() ? context_.bases.hockey : context_.bases.vorla;
    requestBalance();
    requestLastResult();
}

void apiMain::searchResultFunc() {
    tasks().spawn(searchResultTask());
}

// Waits first, 3 s for Hockey and 2 s for Vorla, then asks. oneTime is set so that onLastResult()
// treats the reply as a possible new draw and runs its closing step.
Task<> apiMain::searchResultTask() {
    co_await runtime().seconds(hockey() ? 3.0 : 2.0);
    oneTime = true;
    requestLastResult();
    requestBalance();
}

void apiMain::requestLastResult() {
    tasks().spawn(lastfiveAPI());
}

void apiMain::requestBalance() {
    tasks().spawn(balanceAPI());
}

Task<> apiMain::balanceAPI() {
    const auto row = co_await server_.balance();
    // Without a row the balance shown before stays.
    if (row) showBalance(row->BALANCE_POINTS);
}

Task<> apiMain::lastfiveAPI() {
    const auto reply = co_await server_.lastResultLottery();
    if (reply) onLastResult(*reply);
}

// --- last result -----------------------------------------------------------------------------

void apiMain::onLastResult(const lastfiveObjLottery& reply) {
    // The first entry is the newest draw and the source of all state below, so the reply must hold
    // at least one entry.
    const lastfiveLottery& now = reply.api_result.front();
    mainMoneyText_.setText(wholeNumberText(TmainLogic_->mainMoney()));
    currentdrawid = now.DrawID;
    const auto drawn = DateTime::parse(now.drawtimeFULL);
    if (!drawn) {
        Log::write("ERROR : unreadable draw time " + now.drawtimeFULL);
        return;
    }
    // The open draw closes one period after the last one. With a last draw at 14:05, closing is
    // 14:10, and at 14:08:00 local time the timer becomes 120. The server's time is compared with
    // the device's clock here.
    const DateTime closing = drawn->addSeconds(kDrawPeriod);
    datevalue1 = closing;
    datevalueSix = closing;
    datetimeThree = format(closing, "h:mm");
    nextDrawText_.setText(datetimeThree);
    advancebet_->setOpenDraw(closing);
    remMoney = roundHalfToEven(now.winningval);
    timer = DateTime::secondsBetween(context_.clock.localNow(), closing);
    disableAll_.setShown(false);
    // More than 300 s to closing means that the time of `drawn` itself is still ahead, which is
    // why the message names that time as the opening.
    if (timer > kDrawPeriod) {
        // No draw closes within the period (outside the opening hours, or the device's clock is
        // behind the server's): betting opens once the next draw is that close.
        context_.state.login.networkError = "Betting opens at " + format(*drawn, "H:mm");
        runtime().openScreen(screens::kLogin);
        return;
    }
    // Comes before the kick can start below, because the kick reads the resultNum set here.
    placeResults(reply);

    // Winnings come before anything else: the clock stops and the board is blocked until they are
    // taken.
    if (remMoney > 0) {
        if (timer < 54 && !nextRound) timer = 30;
        timeBool = false;
        setBlocked(true);
        result_.setText(plainNumberText(remMoney));
        takeMoneyAnim_.setState("takeMoneyHighlight");
        takeGlow_.setShown(true);
        // No new bet was sent here. The flag keeps applicationPause() from clearing the board, and
        // claimPointsApi() lowers it again.
        submitBet = true;
        takeButton_.setUsable(true);
    } else if (now.drawstatus == 0) {
        // Reopens the board when nothing is to be taken and drawstatus is 0. With another status
        // and no winnings, the block and the clock stay as they were.
        setBlocked(false);
        TmainLogic_->setSetTogglesUsable(true);
        timeBool = true;
    }

    if (firstFrame) {
        // The starting point for later comparison: in the Hockey edition a reply with a different
        // closing time means that the draw has moved on.
        hockeyCheck = closing;
        disableAll_.setShown(false);
        // The first reply after opening may find a bet already sent, so the copy kept on the
        // device is shown again, then blocked and locked. The early return below keeps the
        // new-draw step from running on this reply.
        if (now.drawstatus == 1) {
            submitBet = true;
            saveBetLocally();
            // Comes after the restore, since saveBetLocally() lifts the board's block for a while
            // and puts back whatever it found.
            setBlocked(true);
            lockSets();
        } else if (remMoney > 0) {
            takeButton_.setUsable(true);
            submitBet = true;
            timeBool = false;
            nextRound = false;
            takeMoneyAnim_.setState("takeMoneyHighlight");
            saveBetLocally();
            result_.setText(plainNumberText(remMoney));
            timer = 30;
            setBlocked(true);
            TmainLogic_->setSetTogglesUsable(false);
        }
        firstFrame = false;
        return;
    }

    // Runs for the first suitable reply after bet close or a result search, because oneTime is
    // lowered at the end.
    if (timer < kDrawPeriod && oneTime) {
        if (hockey()) {
            if (closing != hockeyCheck) {
                hockeyCheck = closing;
                camOne_.setShown(false);
                camTwo_.setShown(true);
                if (kickMain_) kickMain_->kickMainFunc();
            } else {
                // The server has not moved on yet; the clock must not start a second search.
                timer = kDrawPeriod;
                // This search raises oneTime again after its 3 s wait, so lowering it below does
                // not stop the next reply from being examined.
                searchResultFunc();
            }
        } else if (remMoney <= 0) {
            // Empties the board for the next draw, unless winnings hold it.
            TmainLogic_->clearFunc();
        }
        oneTime = false;
    }
}

void apiMain::placeResults(const lastfiveObjLottery& reply) {
    if (hockey()) {
        if (reply.api_result.size() > resultText_.size()) {
            Log::write("ERROR : more results than result labels");
        }
        // Results beyond the number of labels are logged above and left out.
        for (std::size_t j = 0; j < reply.api_result.size() && j < resultText_.size(); ++j) {
            resultText_[j]->setText(reply.api_result[j].result);
        }
        resultNum = reply.api_result.front().result;
        return;
    }
    for (Node* label : resultText_) label->setText("");
    // Two draws are needed to fill the table. With fewer, the labels just emptied stay blank.
    if (reply.api_result.size() < 2) return;
    for (std::size_t element = 0; element < 2; ++element) {
        for (const auto& raw : splitAt(reply.api_result[element].result, ',')) {
            const std::string piece = trimmed(raw);
            // A piece is a three-digit set index followed by the result: "01247" puts "47" on
            // label 12. Shorter pieces and indexes outside the labels are skipped.
            if (piece.size() < 3) continue;
            const auto index = parseWholeNumber(piece.substr(0, 3));
            if (!index || *index < 0 || static_cast<std::size_t>(*index) >= resultText_.size()) {
                continue;
            }
            Node& label = *resultText_[static_cast<std::size_t>(*index)];
            // The newer draw is placed first and wins.
            if (label.text().empty()) label.setText(piece.substr(3));
        }
    }
}

// --- sending ---------------------------------------------------------------------------------

bool apiMain::encodeBet() {
    // Fills three comma-terminated lists in step, so the n-th number, quantity and kind belong
    // together. A false return leaves them half filled, and showList() then sends nothing and
    // clears the board.
    infoToSend.clear();
    qtytosend.clear();
    onetosend.clear();
    const LotteryTable& table = TmainLogic_->table();
    for (const auto& [key, quantity] : TmainLogic_->betvalue()) {
        std::string number = key;
        std::string kind = "A";
        int sent = quantity;
        if (!hockey()) {
            // The key starts with its set's letter and ends with two digits. If the set's index is
            // 2, a key ending in 47 is sent as "0247". An unknown set or a key under three
            // characters stops the encoding.
            const int position = key.empty() ? -1 : table.setIndex(key.substr(0, 1));
            if (position < 0 || key.size() < 3) {
                Log::write("ERROR : bet key cannot be sent: " + key);
                return false;
            }
            char digits[16];
            std::snprintf(digits, sizeof digits, "%02d", position);
            number = digits + key.substr(key.size() - 2);
        } else {
            // Hockey quantities are sent times ten, so 3 goes out as 30.
            sent = quantity * 10;
            const auto star = key.find('*');
            const auto box = key.find('B');
            if (star != std::string::npos) {
                number.erase(star, 1);
                // The star's place decides the kind, and the number goes without it: "*45" is sent
                // as 45 with BP, "4*5" as 45 with SP, and "45*" as 45 with FP.
                kind = star == 0 ? "BP" : star == 1 ? "SP" : "FP";
            } else if (box != std::string::npos) {
                number.erase(box, 1);
                kind = "BOX";
            } else {
                kind = "STRAIGHT";
            }
        }
        infoToSend += number + ",";
        qtytosend += std::to_string(sent) + ",";
        onetosend += kind + ",";
    }
    return true;
}

void apiMain::lockSets() {
    thousandmainLogic& board = *TmainLogic_;
    if (hockey()) {
        board.setSetTogglesUsable(false);
        return;
    }
    for (int i = 0; i < board.table().setCount(); ++i) board.setToggle(i).setUsable(false);
}

// Copies the board's texts, so the result stays valid after the board is cleared. The preference
// keys must match those read by saveBetLocally().
apiMain::SentBet apiMain::sentBet() const {
    thousandmainLogic& board = *TmainLogic_;
    SentBet sent;
    if (hockey()) {
        sent.preferences.emplace_back("Hbet", board.betDoubleText().text());
    } else {
        for (int i = 0; i < board.table().setCount(); ++i) {
            sent.preferences.emplace_back("Trow" + std::to_string(i), board.rowText(i).text());
        }
        sent.preferences.emplace_back("Tbet", board.betText().text());
        // The points shown depend on the row multiplier the bet was made at.
        sent.preferences.emplace_back("Tpoints", board.betDoubleText().text());
    }
    sent.names = board.betNamesText();
    sent.values = board.betValuesText();
    sent.namesFile = betFile(true);
    sent.valuesFile = betFile(false);
    return sent;
}

// Static, and given all it needs by argument, so it can run later without touching the screen.
void apiMain::storeSentBet(Preferences& prefs, const SentBet& sent) {
    {
        // The batch ends with this block, before the files are written.
        Preferences::Batch batch(prefs);
        for (const auto& [key, value] : sent.preferences) prefs.setString(key, value);
    }
    if (!writeWhole(sent.namesFile, sent.names) || !writeWhole(sent.valuesFile, sent.values)) {
        Log::write("ERROR : the sent bet could not be stored");
    }
}

// Both arguments are taken by value, so the coroutine owns them across its suspension. `selling`
// is released as soon as the sale ends, which lets the store queued in showList() go ahead.
Task<> apiMain::sellHolding(Task<> sale, std::shared_ptr<const bool> selling) {
    co_await std::move(sale);
    selling.reset();
}

// The checks run in order: an empty bet does nothing, a low balance is refused by the board, and a
// bet that cannot be encoded is cleared. The encoding must be finished before the sale starts, as
// sendInfoAPI() sends the three lists from the members.
void apiMain::showList() {
    thousandmainLogic& board = *TmainLogic_;
    if (board.betMoney() <= 0) return;
    if (board.refuseLowBalance()) return;
    if (!encodeBet()) {
        board.clearFunc();
        ticketNumPrint_.setText(kTicketNotSaved);
        return;
    }
    // Only a reopened screen reads the sent bet back: its durable commit and two files wait
    // until the sale's outcome is on screen, off the way from Bet OK to "Ticket Saved".
    auto selling = std::make_shared<const bool>(true);
    // sentBet() is taken now, while the board still shows the bet. A refusal or a finished advance
    // run clears the board before the store runs.
    context_.deferred.afterRelease(
        selling, [&prefs = context_.prefs, sent = sentBet()] { storeSentBet(prefs, sent); });
    lockSets();
    // Set before the sale starts, so a bet close or a pause during the request leaves the bet on
    // the board.
    submitBet = true;
    setBlocked(true);
    // Any chosen advance times replace the single sale for the open draw.
    tasks().spawn(sellHolding(advancebet_->selectedTimes().empty() ? singleTicket() : advanceEnum(),
                              std::move(selling)));
}

void apiMain::advanceBetSend() {
    if (advancebet_->selectedTimes().empty()) return;
    tasks().spawn(advanceEnum());
}

Task<> apiMain::singleTicket() {
    taskdone = false;
    co_await ticketInfAPI(format(datevalueSix, "HH:mm"));
}

// The server's number comes first because the sale is saved under it. Without a number the outcome
// is Failed and no sale is attempted. `drawtime` is taken by value, since the caller's text may be
// gone by the time the coroutine resumes.
Task<apiMain::TicketOutcome> apiMain::ticketInfAPI(std::string drawtime) {
    const auto number = co_await server_.ticketNumber();
    if (!number) co_return TicketOutcome::Failed;
    co_return co_await sendInfoAPI(*number, std::move(drawtime));
}

Task<apiMain::TicketOutcome> apiMain::sendInfoAPI(std::string ticketNumber, std::string drawtime) {
    // The number names the ticket document: one that could leave the folder is refused.
    if (!TicketLayout::safeTicketNumber(ticketNumber) || ticketNumber.empty()) {
        Log::write("ERROR : refused ticket number " + ticketNumber);
        refuseTicket();
        co_return TicketOutcome::Refused;
    }
    // The ticket is for the draw after the last known one: a last id of 1041 is sent as 1042. An
    // id that is not a number refuses the ticket before anything is sent.
    const auto lastDraw = parseWholeNumber(currentdrawid);
    if (!lastDraw) {
        Log::write("ERROR : unreadable draw id " + currentdrawid);
        refuseTicket();
        co_return TicketOutcome::Refused;
    }
    // Kept for advanceEnum(), which adds it to its list once the ticket is saved.
    ticketNumPrintstr = ticketNumber;
    thousandmainLogic& board = *TmainLogic_;
    SaveTicketForm form;
    form.drawtime = drawtime;
    form.drawid = std::to_string(*lastDraw + 1);
    form.retailerid = context_.state.login.logedId;
    form.ticketnumber = ticketNumber;
    form.totalqty = board.betText().text();
    form.totalpoints = board.betDoubleText().text();
    form.number = infoToSend;
    form.numbers1 = infoToSend;
    form.qty = qtytosend;
    form.point = onetosend;
    form.setnames = onetosend;
    form.IMEIno = imei;
    auto saving = server_.saveTicket(form);
    saving.start();
    // Laid out from the ticket as sent while the server stores the sale; written only once
    // the sale is accepted.
    auto document = print_->prepare(boardTicket(ticketNumber, drawtime));
    const auto saved = co_await std::move(saving);
    // A missing reply and a refusal are kept apart: here the board is left alone, while a refusal
    // clears and reopens it.
    if (!saved) co_return TicketOutcome::Failed;
    if (!ticketSaved(*saved)) {
        refuseTicket();
        co_return TicketOutcome::Refused;
    }
    showBalance(saved->Balance);
    context_.state.lastSoldTicket = ticketNumber;
    if (const auto error = print_->write(std::move(document))) Log::write("ERROR : " + *error);
    betSent_.setShown(true);
    // Lets update() run its bet-close step again. submitBet is still set, so that step does not
    // clear the sold bet.
    oneTime = false;
    ticketNumPrint_.setText(kTicketSaved);
    if (!hockey()) lastPoints_.setText(std::to_string(board.betMoney() * board.pointsPerUnit()));
    taskdone = true;
    co_return TicketOutcome::Saved;
}

// Puts the screen back to taking bets after a refusal. submitBet is lowered so that the next
// unsent bet is discarded at bet close, and advanceDate returns to 0 so that a later advance run
// starts with its first time.
void apiMain::refuseTicket() {
    TmainLogic_->clearFunc();
    TmainLogic_->setSetTogglesUsable(true);
    setBlocked(false);
    ticketNumPrint_.setText(kTicketNotSaved);
    submitBet = false;
    advanceDate = 0;
    taskdone = true;
}

LotteryTicket apiMain::boardTicket(std::string tickNum, std::string time) const {
    thousandmainLogic& board = *TmainLogic_;
    LotteryTicket ticket;
    ticket.tickNum = std::move(tickNum);
    ticket.time = std::move(time);
    ticket.betvalue = board.betvalue();
    ticket.betMoney = board.betMoney();
    ticket.betDoubleText = board.betDoubleText().text();
    ticket.logedId = context_.state.login.logedId;
    ticket.nextDrawText = nextDrawText_.text();
    ticket.datevalue1 = datevalue1;
    return ticket;
}

std::optional<std::string> apiMain::advanceDrawTime(const std::string& times) const {
    const DateTime today = context_.clock.localNow();
    // Today's date is put in front so that the text parses as a full date and time. The result
    // keeps the 24-hour time alone.
    const auto time = DateTime::parse(format(today, "yyyy-MM-dd") + " " + times);
    if (!time) return std::nullopt;
    return format(*time, "HH:mm");
}

Task<> apiMain::advanceEnum() {
    timeTotal.clear();
    // A copy, because the panel's list may change while a ticket is being saved.
    const std::vector<std::string> times = advancebet_->selectedTimes();
    std::size_t saved = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        taskdone = false;
        // advanceDate picks the time to send and must be 0 when a run starts. It moves on before
        // the request, and a position past the end gives no draw time, which stops the run.
        const std::size_t at = static_cast<std::size_t>(advanceDate);
        const auto drawtime = at < times.size() ? advanceDrawTime(times[at]) : std::nullopt;
        ++advanceDate;
        if (!drawtime) {
            // Clears and reopens the board. Tickets saved earlier in the run stay sold.
            refuseTicket();
            stopAdvanceRun(saved, times.size(), "unreadable advance time");
            co_return;
        }
        const TicketOutcome outcome = co_await ticketInfAPI(*drawtime);
        // A transport error has already taken the operator back to the login screen.
        if (outcome == TicketOutcome::Failed) co_return;
        // Going on would send the remaining tickets for the wrong draw times.
        if (outcome == TicketOutcome::Refused) {
            stopAdvanceRun(saved, times.size(), "ticket refused");
            co_return;
        }
        ++saved;
        // Collects the sold numbers for the closing document: tickets 71 and 72 give "71,72".
        timeTotal += (timeTotal.empty() ? "" : ",") + ticketNumPrintstr;
    }
    require("showList").setUsable(true);
    // Must come before clearFunc(), because boardTicket() reads the bet from the board. The joined
    // numbers stand in for the ticket number, and the time is left empty.
    print_->generateTextFile(boardTicket(timeTotal, {}));
    setBlocked(false);
    advanceDate = 0;
    TmainLogic_->clearFunc();
    // The board is open again with nothing pending: a new bet left unsent is discarded at close.
    submitBet = false;
}

// Reports how far the run got, as the saved tickets are not taken back. The board itself has
// already been reopened by refuseTicket().
void apiMain::stopAdvanceRun(std::size_t saved, std::size_t total, const std::string& why) {
    Log::write("ERROR : advance run stopped (" + why + ") after " + std::to_string(saved) + " of " +
               std::to_string(total) + " tickets");
    ticketNumPrint_.setText(kTicketNotSaved);
    advanceDate = 0;
}

// --- restoring, winnings ---------------------------------------------------------------------

void apiMain::saveBetLocally() {
    // A bet sent moments ago may still be waiting to be stored.
    context_.deferred.runAll();
    // Despite the method's name, the bet is read from the device and put on the board from here
    // on. Everything is read and checked before the board is touched, so an unreadable copy leaves
    // the board as it was.
    const auto names = readWhole(betFile(true));
    const auto values = readWhole(betFile(false));
    if (!names || !values || !storedBetReadable(*names, *values)) {
        Log::write("ERROR : the sent bet cannot be restored");
        return;
    }
    auto& prefs = context_.prefs;
    thousandmainLogic& board = *TmainLogic_;
    const std::string stored = prefs.getString(hockey() ? "Hbet" : "Tbet");
    const auto total = parseWholeNumber(stored);
    if (!total) {
        Log::write("ERROR : the sent bet's total is not a number: " + stored);
        return;
    }
    board.restoreBetTable(*names, *values);
    // Remembered so that the restore ends in the same state, since onLastResult() can call this
    // with the board open or blocked.
    const bool wasBlocked = board.blocked();
    // The board ignores its own controls while blocked; showing a set is not betting.
    board.setBlocked(false);
    if (hockey()) {
        board.betText().setText(stored);
        board.betDoubleText().setText(stored);
        board.normalBox();
    } else {
        for (int i = 0; i < board.table().setCount(); ++i) {
            board.rowText(i).setText(prefs.getString("Trow" + std::to_string(i)));
        }
        board.betText().setText(stored);
        const std::string points = prefs.getString("Tpoints");
        // Without stored points, twice the total is shown: 15 gives "30".
        board.betDoubleText().setText(points.empty() ? std::to_string(*total * 2) : points);
        if (Node* first = node("setsObj/setsView/" + board.table().alphaNames.front())) {
            // Selected before its handler is called, as in a real press: handlers such as hide()
            // read the selected node to learn which button was used.
            runtime().select(first);
            if (first->onClick) first->onClick();
        }
    }
    board.setBlocked(wasBlocked);
}

void apiMain::claimPointsFunc() {
    if (remMoney <= 0) return;
    // The amount is passed by value, so a reply that changes remMoney during the request does not
    // alter the claim.
    tasks().spawn(claimPointsApi(remMoney));
}

Task<> apiMain::claimPointsApi(float winnings) {
    const auto reply = co_await server_.claimByWinnings(winnings);
    // Without a reply the button, the glow and remMoney stay, and the operator can try again.
    if (!reply) co_return;
    showBalance(reply->Balance);
    takeButton_.setUsable(false);
    takeGlow_.setShown(false);
    remMoney = 0;
    takeMoneyAnim_.setState("New State");
    result_.setText("");
    // The winnings are taken: the next unsent bet must be discarded at bet close again.
    submitBet = false;
    TmainLogic_->clearFunc();
    // The clock was stopped when the winnings appeared. This reply starts it again once it shows
    // no winnings and drawstatus 0.
    requestLastResult();
}

// Decides from the remMoney of the latest reply, without asking the server: winnings stop the
// clock and block the board, otherwise the board is cleared for new bets.
void apiMain::winCheck() {
    disableAll_.setShown(false);
    submitBet = false;
    if (remMoney > 0) {
        timeBool = false;
        result_.setText(plainNumberText(remMoney));
        takeMoneyAnim_.setState("takeMoneyHighlight");
        takeButton_.setUsable(true);
        setBlocked(true);
        nextRound = false;
    } else {
        setBlocked(false);
        TmainLogic_->clearFunc();
    }
    // Lets the next bet close clear an unsent bet again.
    oneTime = false;
}

void apiMain::gifDone() {
    require("anim").setShown(false);
    require("ticketInfoText").setShown(false);
}

void apiMain::hide() {
    const std::string pressed = runtime().selectedName();
    // The pressed button becomes unusable and its siblings usable, so one at a time is marked as
    // chosen.
    for (const auto& button : require("hideButtons").children()) {
        button->setUsable(button->name() != pressed);
    }
}

void apiMain::reports() {
    runtime().openScreen(screens::kReports);
}

void apiMain::exitFunc() {
    runtime().openScreen(hockey() ? screens::kVorla : screens::kLogin);
}

void apiMain::loadOtherGame() {
    // Works without a table of numbers because the switches are named after their screens. start()
    // hides those without a screen.
    runtime().openScreen(runtime().selectedName());
}

}  // namespace dd
