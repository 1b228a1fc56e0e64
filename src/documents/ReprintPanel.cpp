/*
 * Keeps a fixed set of rows that show ticket files of one folder and lets the user view or reprint
 * one. reprint lists and prunes the folder and fills the rows; pathSelect then stores the chosen
 * row and its path, which ReprintButton and ViewFile act on until closePrint clears them. The
 * Rules choose between two listing orders and decide what a reprint does to its row. File system
 * calls here report through error codes, which are mostly logged, so a bad folder does not throw
 * into the frame.
 */
#include "documents/ReprintPanel.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>

#include "documents/FileOpener.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PrintCommand.h"
#include "platform/Runtime.h"

namespace dd {
namespace fs = std::filesystem;
namespace {

struct Listed {
    fs::path file;
    std::int64_t created;
    std::int64_t written;
};

// Seconds and the nanosecond remainder are joined into one number, so files made within the same
// second still sort by time.
std::int64_t nanoseconds(const struct statx_timestamp& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(time.tv_nsec);
}

// Birth time where the file system keeps one, the last-write time otherwise.
Listed timesOf(fs::path file) {
    struct statx info {};
    if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        // A file whose times cannot be read counts as very old: zero sorts behind any time after
        // 1970.
        return {std::move(file), 0, 0};
    }
    const std::int64_t written = nanoseconds(info.stx_mtime);
    // statx can succeed without a birth time; the returned mask tells whether the field was really
    // filled in.
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    return {std::move(file), born ? nanoseconds(info.stx_btime) : written, written};
}

void logReprintError(const std::error_code& ec) {
    Log::write("ERROR : " + ec.message());
}

// The folder's files in the order it lists them; nullopt (logged) when it cannot be read.
std::optional<std::vector<fs::path>> listFiles(const fs::path& folder, bool pdfOnly) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        logReprintError(ec);
        return std::nullopt;
    }
    std::vector<fs::path> files;
    // A failed increment turns the iterator into the end iterator, so the loop stops by itself and
    // ec has to be checked afterwards to tell an error from a complete listing.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so one entry whose type cannot be read is skipped without failing
        // the whole listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (pdfOnly && it->path().extension() != ".pdf") continue;
        files.push_back(it->path());
    }
    if (ec) {
        logReprintError(ec);
        return std::nullopt;
    }
    return files;
}

std::vector<fs::path> newestFirst(std::vector<fs::path> files) {
    std::vector<Listed> listed;
    listed.reserve(files.size());
    for (auto& file : files) listed.push_back(timesOf(std::move(file)));
    // Creation time decides, then the last write, then the name in descending text order, so that
    // files with equal times still get a fixed order.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        if (a.created != b.created) return a.created > b.created;
        if (a.written != b.written) return a.written > b.written;
        return a.file.filename() > b.file.filename();
    });
    std::vector<fs::path> sorted;
    sorted.reserve(listed.size());
    for (auto& entry : listed) sorted.push_back(std::move(entry.file));
    return sorted;
}

// A file that is already gone counts as removed, because fs::remove sets no error for it.
bool removeFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) logReprintError(ec);
    return !ec;
}

}  // namespace

ReprintPanel::ReprintPanel(Rules rules, Services services, fs::path folder, Node& reprintObj)
    : rules_(rules), services_(services), folder_(std::move(folder)), reprintObj_(reprintObj) {
    Node& container = reprintObj_.rows("reprintRows", [this](Node& row) {
        row.label("textName");
        // A row shows nothing to pick until the list is first built.
        row.button("button", [this] { pathSelect(); }).setUsable(false);
    });
    // The rows are all created here and none is added later, so reprintT_ can safely point into
    // rows_.
    rows_.reserve(kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        Node& row = container.addRow();
        rows_.push_back({{}, *row.child("textName"), *row.child("button")});
    }
    reprintObj_.button("ReprintButton", [this] { ReprintButton(); });
    reprintObj_.button("ViewFile", [this] { ViewFile(); });
    reprintObj_.button("closePrint", [this] { closePrint(); });
}

void ReprintPanel::fill(std::size_t row, const fs::path& file) {
    rePrintTwelve& target = rows_[row];
    const std::string name = file.filename().string();
    target.dataPath = folder_.string() + "/" + name;
    // A name with "rep" or "del" anywhere in it marks a finished ticket; its row stays visible but
    // cannot be picked.
    const bool done =
        name.find("rep") != std::string::npos || name.find("del") != std::string::npos;
    target.button.setUsable(!done);
    target.textName.setText(TicketLayout::rowText(name, rules_.rowParenSpaces));
}

void ReprintPanel::reprint() {
    if (rules_.listing == TicketListing::NewestFirst) {
        // Takes in regular files of every extension, so anything else placed in this folder is
        // counted, shown and pruned too.
        auto listed = listFiles(folder_, false);
        if (!listed) return;
        const auto files = newestFirst(std::move(*listed));
        // The list runs from newest to oldest, so the surplus is its tail: with 8 kept and 10
        // files, entries 8 and 9 are deleted. A failed deletion ends the refresh before any row is
        // changed.
        for (std::size_t i = rules_.keptDocuments; i < files.size(); ++i) {
            if (!removeFile(files[i])) return;
        }
        const std::size_t shown = std::min({files.size(), rules_.keptDocuments, rows_.size()});
        for (std::size_t i = 0; i < shown; ++i) fill(i, files[i]);
        return;
    }

    // This mode takes PDFs in the folder's own listing order, without looking at times. The
    // surplus is deleted from the front, and the folder is then listed again so the rows show what
    // is left.
    auto files = listFiles(folder_, true);
    if (!files) return;
    if (files->size() > rules_.keptDocuments) {
        const std::size_t surplus = files->size() - rules_.keptDocuments;
        for (std::size_t i = 0; i < surplus; ++i) {
            if (!removeFile((*files)[i])) return;
        }
        files = listFiles(folder_, true);
        if (!files) return;
    }
    const std::size_t shown = std::min(files->size(), rows_.size());
    // Filled from the back: with 3 files, row 0 gets entry 2, row 1 entry 1 and row 2 entry 0.
    for (std::size_t i = 0; i < shown; ++i) fill(i, (*files)[files->size() - 1 - i]);
}

// Finds the row by comparing its button's address with the runtime's selected node; when none
// matches, the earlier choice stays.
void ReprintPanel::pathSelect() {
    const Node* chosen = services_.runtime.selected();
    for (auto& row : rows_) {
        if (&row.button != chosen) continue;
        reprintT_ = &row;
        CurrentDataPath_ = row.dataPath;
        return;
    }
}

void ReprintPanel::ReprintButton() {
    // Happens before the file check, so the row is disabled even when its file turns out to be
    // missing.
    if (rules_.reprintDisablesRow && reprintT_) reprintT_->button.setUsable(false);
    const std::string file = CurrentDataPath_.value_or(std::string());
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) {
        Log::write("file not found");
        return;
    }
    Log::write("file found");
    if (rules_.reprintMarksRow && reprintT_) {
        // The label changes as soon as the file is sent, while the file itself is renamed only
        // once the print reports no failure.
        reprintT_->textName.setText(reprintT_->textName.text() + "(reprinted)");
        Log::write(reprintT_->textName.text());
    }
    // Holds only the file that was sent: a later selection never changes what gets renamed.
    // A failure is the print command's to log and to show.
    const auto renameWhenPrinted = [file](const std::optional<std::string>& failure) {
        if (failure) return;
        std::error_code renameError;
        fs::rename(file, TicketLayout::renamedPath(file, TicketLayout::kReprintedEnding),
                   renameError);
        if (renameError) logReprintError(renameError);
    };
    services_.printCommand.print(file, nullptr, renameWhenPrinted);
}

void ReprintPanel::ViewFile() {
    if (!CurrentDataPath_) return;
    if (rules_.logsViewedPath) Log::write(*CurrentDataPath_);
    // The opener's failures are its own; they end here rather than escape the frame.
    try {
        services_.fileOpener.OpenFile(*CurrentDataPath_, kPdfType);
    } catch (const std::exception& e) {
        Log::write(std::string("ERROR : ") + e.what());
    }
}

// Dropping the choice along with the panel means that, until a row is picked again, ReprintButton
// only logs "file not found" and ViewFile does nothing.
void ReprintPanel::closePrint() {
    CurrentDataPath_.reset();
    reprintT_ = nullptr;
    reprintObj_.setShown(false);
}

}  // namespace dd
