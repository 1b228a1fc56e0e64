/*
 * Asks the game's server about a typed ticket number and turns the reply into pictures and texts.
 * Submitting the field or pressing the button runs scanfunc, which spawns scanAPI; that awaits the
 * server and hands the row to the verdict routine for game_. The verdict routines share the anim_
 * and ticketInfoText_ groups, which stay shown until gifDone hides them. Separately, results fills
 * the strip of latest results from lists the caller passes in, using the same picture lookup as a
 * win.
 */
#include "documents/infoAB.h"

#include <cassert>
#include <string_view>
#include <utility>

#include "platform/Log.h"
#include "platform/NumberText.h"

namespace dd {
namespace {

// Verdict words of the Card-16 and Horse Game servers, in the order they are tried. The "YOU
// WIN" picture is the winning result's own.
struct Verdict {
    // Compared with the whole first piece of NARRATION, or with the whole Football Game message,
    // so case, spacing and full stops must match exactly.
    std::string_view word;
    // Null means the picture is chosen by the result number that follows the word in the reply.
    const char* picture;
    const char* caption;
    // Whether the ticketInfoText group accompanies the pictures.
    bool infoShown;
};
constexpr Verdict kVerdicts[] = {
    {"ALREADY CLAIMED", "alreadyClaimed", "alreadyText", true},
    {"YOU WIN", nullptr, "winImtext", true},
    {"YOU LOSE", "lost", "lostText", false},
    {"DELETED", "deleted", "deleteText", false},
    {"INVALID TICKET", "invalid", "invalidtext", false},
    {"RESULT NOT DECLARED", "notDeclared", "notDecText", false},
    {"INVALID COUNTER", "counter", "invalidtext", false},
};

// The Football Game's sentences; an absent sentence is a win and is handled apart.
constexpr Verdict kFootballVerdicts[] = {
    {"Ticket is already Claimed.", "alreadyClaimed", "alreadyText", true},
    {"No Winning.", "lost", "lostText", false},
    {"Ticket is Cancelled.", "deleted", "deleteText", false},
    {"Invalid Ticket.", "invalid", "invalidtext", false},
    {"Result not declared yet.", "notDeclared", "notDecText", false},
    {"Invalid Counter.", "counter", "invalidtext", false},
};

// Keeps empty pieces: "a,,b" gives "a", "" and "b". Empty text gives one empty piece, so a caller
// may read front() without a check.
std::vector<std::string> splitAtCommas(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (true) {
        const auto comma = text.find(',', from);
        // With no comma left, comma - from is still larger than the rest of the text, and substr
        // cuts it to what remains.
        pieces.emplace_back(text.substr(from, comma - from));
        if (comma == std::string_view::npos) return pieces;
        from = comma + 1;
    }
}

// Counts UTF-8 characters, not bytes: continuation bytes have the form 10xxxxxx and are skipped,
// so a two-byte letter counts once.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

// The members are initialised in the order the class declares them, so anim_ and ticketInfoText_
// must stay declared before the nodes built inside them.
infoAB::infoAB(ServerContext& server, TaskScope& tasks, Node& abinfo, GameServerKind game,
               std::vector<std::string> imageRef, std::size_t resultSlots)
    : server_(server, game),
      tasks_(tasks),
      game_(game),
      imageRef_(std::move(imageRef)),
      scanNum_(abinfo.textInput("scanNum")),
      anim_(abinfo.group("anim")),
      winImage_(anim_.image("winImage")),
      textIm_(anim_.image("textIm")),
      ticketInfoText_(abinfo.group("ticketInfoText")),
      scanText_(ticketInfoText_.label("scanText")),
      latestResults_(abinfo.rows("latestResults", [](Node& row) {
          row.image("image");
          row.label("texts");
      })) {
    assert(game != GameServerKind::Lottery && "the lottery has no inquiry panel");
    // Stays null for the other games. showFootballVerdict uses it unchecked, which holds because
    // scanAPI goes there only for the Football Game.
    if (game_ == GameServerKind::FootballGame) winText_ = &ticketInfoText_.label("winText");
    // Enter in the field, or a scanner's Enter, inquires as the button does.
    scanNum_.onSubmit = [this] { scanfunc(); };
    abinfo.button("scanfunc", [this] { scanfunc(); });
    abinfo.button("gifDone", [this] { gifDone(); });
    for (std::size_t i = 0; i < resultSlots; ++i) latestResults_.addRow();
    anim_.setShown(false);
    ticketInfoText_.setShown(false);
}

void infoAB::scanfunc() {
    // An empty field or a single character sends no request.
    if (characterCount(scanNum_.text()) <= 1) return;
    tasks_.spawn(scanAPI());
}

Task<> infoAB::scanAPI() {
    // Copied before the wait, since the field can be edited while the reply is on its way.
    const std::string ticketNumber = scanNum_.text();
    if (game_ == GameServerKind::FootballGame) {
        const auto row = co_await server_.ticketDetailsFootball(ticketNumber);
        if (row) showFootballVerdict(*row);
        co_return;
    }
    const auto row = co_await server_.ticketDetails(ticketNumber);
    // Without a row the panel stays as it was.
    if (row) showVerdict(*row);
}

void infoAB::showVerdict(const scanclass& row) {
    const auto pieces = splitAtCommas(row.NARRATION);
    anim_.setShown(true);
    const Verdict* verdict = nullptr;
    for (const auto& candidate : kVerdicts) {
        if (candidate.word == pieces.front()) {
            verdict = &candidate;
            break;
        }
    }
    if (!verdict) return;
    Log::write(row.NARRATION);
    const std::string detail = pieces.size() > 1 ? pieces[1] : std::string{};
    if (verdict->picture) {
        winImage_.setPicture(verdict->picture);
    } else {
        // For a win the second piece is the result number: "YOU WIN,7" shows imageRef_[7].
        const std::string* picture = resultPicture(detail);
        if (!picture) return;
        winImage_.setPicture(*picture);
    }
    textIm_.setPicture(verdict->caption);
    ticketInfoText_.setShown(verdict->infoShown);
    if (!verdict->infoShown) return;
    // An already claimed ticket shows the reply's second piece; a win shows its amount instead, as
    // its second piece was used for the picture.
    scanText_.setText(verdict->picture ? detail : "Win Points : " + wholeNumberText(row.WINAMOUNT));
}

void infoAB::showFootballVerdict(const scanclassFootball& row) {
    anim_.setShown(true);
    if (row.Message.empty()) {
        Log::write(row.NARRATION);
        winImage_.setPicture("");
        textIm_.setPicture("winImtext");
        ticketInfoText_.setShown(true);
        scanText_.setText("Win Points : " + std::to_string(row.winningpoints));
        winText_->setText(withoutCommas(row.number));
        return;
    }
    for (const auto& verdict : kFootballVerdicts) {
        if (verdict.word != row.Message) continue;
        Log::write(row.NARRATION);
        winImage_.setPicture(verdict.picture);
        textIm_.setPicture(verdict.caption);
        ticketInfoText_.setShown(verdict.infoShown);
        scanText_.setText(verdict.infoShown ? row.Message : std::string{});
        // Clears the number a previous win may have left there.
        winText_->setText("");
        return;
    }
}

void infoAB::gifDone() {
    anim_.setShown(false);
    ticketInfoText_.setShown(false);
}

void infoAB::results(const std::vector<std::string>& splitArray,
                     const std::vector<std::string>& timetexts) {
    for (std::size_t i = 0; i < latestResults_.rowCount(); ++i) {
        Node& slot = latestResults_.row(i);
        Node* texts = slot.child("texts");
        Node* image = slot.child("image");
        const bool labelled =
            game_ == GameServerKind::Card16 || game_ == GameServerKind::FootballGame;
        // The Football Game writes its results as text, Card-16 writes times beside its pictures,
        // and the Horse Game has pictures only. Slots beyond the end of a list keep what they
        // show.
        const auto& labels = game_ == GameServerKind::FootballGame ? splitArray : timetexts;
        if (labelled && texts && i < labels.size()) texts->setText(labels[i]);
        if (game_ == GameServerKind::FootballGame || !image || i >= splitArray.size()) continue;
        if (const std::string* picture = resultPicture(splitArray[i])) image->setPicture(*picture);
    }
}

// Null when the text is no whole number, is negative or is past the end: with 12 pictures "11"
// finds the last and "12" finds none. The pointer refers into imageRef_, so it must not be kept
// across a change of that vector.
const std::string* infoAB::resultPicture(const std::string& number) const {
    const auto index = parseWholeNumber(number);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= imageRef_.size())
        return nullptr;
    return &imageRef_[static_cast<std::size_t>(*index)];
}

}  // namespace dd
