/*
 * Checks that preferences keep their values and types in a file, survive the sudden death of the
 * process, and fall back to memory when the file cannot be used. Persistence is tested by closing
 * one Preferences object and opening another on the same path. The crash tests write from a forked
 * child that reports over a pipe, and the parent opens the file only after waitpid has shown the
 * child to be gone.
 */
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

using test::LogCapture;
using test::TempFolder;

// Gives each test its own temporary folder and a file path inside it. The prefs folder is not
// created here, so opening the file has to create it.
class PreferencesTest : public ::testing::Test {
  protected:
    // Runs `writer` in a child process on a fresh file; the child reports through the pipe end
    // it is given and ends only when killed or when `writer` leaves. The parent gets the child's
    // id and the pipe's read end.
    std::pair<pid_t, int> forkWriter(const std::function<void(int report)>& writer) {
        // Removing the whole folder also takes away any files the database keeps beside its main
        // one, so a second run in the same test starts from nothing.
        std::filesystem::remove_all(file.parent_path());
        int fds[2];
        if (pipe(fds) != 0) return {-1, -1};
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            writer(fds[1]);
            // The child must not return into the test, or it would go on running the rest of the
            // suite as a second copy. _exit also skips the exit handlers and stream flushing
            // inherited from the parent.
            _exit(0);
        }
        // The parent has to drop its copy of the write end. A pipe reports its end only when no
        // writer is left, so otherwise a read after the child's death would block forever.
        close(fds[1]);
        return {child, fds[0]};
    }

    // Declared before file, whose initialiser uses it; members are initialised in this order.
    TempFolder folder;
    std::filesystem::path file = folder / "prefs" / "preferences.db";
};

TEST_F(PreferencesTest, ValuesSurviveReopeningWithTheirTypes) {
    {
        Preferences prefs(file);
        ASSERT_TRUE(prefs.persistent());
        prefs.setString("playerName", "R 1001");
        prefs.setInt("count", -42);
        prefs.setFloat("stake", 12.75f);
        prefs.setString("overwritten", "first");
        // The key changes from text to integer here, and the last write decides both value and
        // type.
        prefs.setInt("overwritten", 7);
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.getString("playerName"), "R 1001");
    EXPECT_EQ(prefs.getInt("count"), -42);
    EXPECT_EQ(prefs.getFloat("stake"), 12.75f);
    EXPECT_EQ(prefs.getInt("overwritten"), 7);
    // The keys come back sorted, not in the order they were written.
    EXPECT_EQ(prefs.keys(),
              (std::vector<std::string>{"count", "overwritten", "playerName", "stake"}));
}

TEST_F(PreferencesTest, ReadingAsAnotherTypeOrAMissingKeyGivesTheFallback) {
    Preferences prefs(file);
    prefs.setString("text", "12");
    prefs.setInt("number", 12);
    prefs.setFloat("real", 1.5f);
    prefs.setString("emptyText", "");

    // The text 12 is not converted to a number, nor the number to text. A key read as a type other
    // than the stored one acts as if it were missing and gives the caller's fallback.
    EXPECT_EQ(prefs.getInt("text", -1), -1);
    EXPECT_EQ(prefs.getFloat("text", -1.f), -1.f);
    EXPECT_EQ(prefs.getString("number", "fb"), "fb");
    EXPECT_EQ(prefs.getFloat("number", -1.f), -1.f);
    EXPECT_EQ(prefs.getInt("real", -1), -1);
    EXPECT_EQ(prefs.getString("missing", "fb"), "fb");
    EXPECT_EQ(prefs.getInt("missing", 9), 9);
    // An empty string is a value, not an absence.
    EXPECT_EQ(prefs.getString("emptyText", "fb"), "");
    EXPECT_TRUE(prefs.hasKey("emptyText"));
    EXPECT_TRUE(prefs.hasKey("number"));
    EXPECT_FALSE(prefs.hasKey("missing"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllPersist) {
    {
        Preferences prefs(file);
        for (const char* key : {"a", "b", "c"}) prefs.setString(key, key);
        prefs.deleteKey("b");
        // Deleting a key that does not exist is allowed and changes nothing.
        prefs.deleteKey("never there");
        EXPECT_FALSE(prefs.hasKey("b"));
    }
    {
        Preferences prefs(file);
        EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"a", "c"}));
        prefs.deleteAll();
        EXPECT_TRUE(prefs.keys().empty());
        prefs.setInt("after", 1);
    }
    Preferences prefs(file);
    EXPECT_EQ(prefs.keys(), std::vector<std::string>{"after"});
}

TEST_F(PreferencesTest, KeysAndValuesWithOddCharactersRoundTrip) {
    // Each entry serves as a key and as part of a value, so quotes, SQL text and wildcards must be
    // stored as plain data. The explicit length of 10 keeps the part after the NUL, where a plain
    // literal would stop at three characters.
    const std::string odd[] = {
        "",
        "with space",
        "quote' \" quote",
        "'; DROP TABLE preferences; --",
        "percent%_like",
        "unicode \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC",
        std::string("nul\0inside", 10),
        std::string(5000, 'k'),
    };
    {
        Preferences prefs(file);
        for (const auto& key : odd) prefs.setString(key, "value of " + key);
    }
    Preferences prefs(file);
    for (const auto& key : odd) {
        SCOPED_TRACE(key.substr(0, 40));
        EXPECT_TRUE(prefs.hasKey(key));
        EXPECT_EQ(prefs.getString(key), "value of " + key);
    }
    // Counting the keys shows that no two of them were merged, for example by being cut at the
    // NUL.
    EXPECT_EQ(prefs.keys().size(), std::size(odd));
    // "percent%_like" must not act as a pattern.
    EXPECT_FALSE(prefs.hasKey("percentX_like"));
    prefs.deleteKey("percent%_like");
    EXPECT_EQ(prefs.keys().size(), std::size(odd) - 1);
}

// A child process writes one key after another and reports each finished write through a pipe;
// then it dies without closing anything. Every reported write must be in the file.
TEST_F(PreferencesTest, ProcessDyingMidWriteKeepsEveryCommittedWrite) {
    // Killed can strike at any point in a write, while ExitWithoutCleanup ends at a known point
    // without running the Preferences destructor.
    enum class Death { Killed, ExitWithoutCleanup };
    for (const auto death : {Death::Killed, Death::ExitWithoutCleanup}) {
        SCOPED_TRACE(death == Death::Killed ? "SIGKILL" : "_exit");
        const auto [child, reports] = forkWriter([&](int report) {
            Preferences prefs(file);
            for (int i = 0;; ++i) {
                prefs.setInt("n" + std::to_string(i), i);
                prefs.setString("s" + std::to_string(i), std::string(100, 'a' + i % 26));
                // The number is sent only after both setters have returned, so receiving i means
                // that n and s for i, and for every number before it, must be in the file.
                if (write(report, &i, sizeof i) != sizeof i) _exit(2);
                if (death == Death::ExitWithoutCleanup && i == 49) _exit(0);
            }
        });
        ASSERT_GE(child, 0);
        int acknowledged = -1;
        int value = 0;
        // Waits for number 49, which is 50 finished pairs, so the kill hits a child that is busy
        // writing. The loop also ends when the child dies early, and the assertion further down
        // then reports it.
        while (acknowledged < 49 && read(reports, &value, sizeof value) == sizeof value) {
            acknowledged = value;
        }
        if (death == Death::Killed) kill(child, SIGKILL);
        int status = 0;
        // Waiting first means the child can add nothing more to the pipe or the file. The loop
        // below then empties the pipe and ends by itself, since the last write end closed with the
        // child.
        waitpid(child, &status, 0);
        // The child may have finished more writes than it reported before it died.
        while (read(reports, &value, sizeof value) == sizeof value) acknowledged = value;
        close(reports);
        ASSERT_GE(acknowledged, 49);

        Preferences prefs(file);
        ASSERT_TRUE(prefs.persistent());
        // Checks up to the last reported number. A later pair may exist in whole or in part,
        // because the child can die between a write and its report, so nothing is claimed about
        // it.
        for (int i = 0; i <= acknowledged; ++i) {
            ASSERT_EQ(prefs.getInt("n" + std::to_string(i), -1), i) << i;
            ASSERT_EQ(prefs.getString("s" + std::to_string(i)), std::string(100, 'a' + i % 26))
                << i;
        }
        // Still writable after the crash.
        prefs.setInt("after", 1);
        EXPECT_EQ(prefs.getInt("after"), 1);
    }
}

// A batch's writes reach the file together when it closes: a process killed with the batch open
// leaves none of them, and one killed after it closed leaves all of them.
TEST_F(PreferencesTest, ABatchIsKeptWholeOrNotAtAll) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "killed after the batch closed" : "killed inside the batch");
        const auto [child, reports] = forkWriter([&](int report) {
            Preferences prefs(file);
            prefs.setInt("before", 1);
            // The optional lets the child choose when the batch ends: reset closes it before the
            // report, otherwise it is still open when the kill comes.
            std::optional<Preferences::Batch> batch;
            batch.emplace(prefs);
            for (int i = 0; i < 3; ++i) prefs.setFloat("cell" + std::to_string(i), 10.f * i);
            if (closed) batch.reset();
            const char ready = 'r';
            if (write(report, &ready, 1) != 1) _exit(2);
            // Keeps the child alive without leaving the scope; returning would run the batch's
            // destructor and close it after all.
            for (;;) pause();
        });
        ASSERT_GE(child, 0);
        char ready = 0;
        // Blocks until the child has made all its writes, so the kill cannot come too early and
        // make the open batch look right by chance.
        ASSERT_EQ(read(reports, &ready, 1), 1);
        close(reports);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        Preferences prefs(file);
        EXPECT_EQ(prefs.getInt("before"), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(prefs.hasKey("cell" + std::to_string(i)), closed) << i;
        }
        // The cells hold 10 times their index, so cell2 is 20 when the batch was kept and the
        // fallback of -1 when it was not.
        EXPECT_EQ(prefs.getFloat("cell2", -1.f), closed ? 20.f : -1.f);
    }
}

TEST_F(PreferencesTest, UnopenableFileIsLoggedAndPreferencesWorkInMemory) {
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
    };
    const Case cases[] = {
        {"path is a folder",
         [&] {
             std::filesystem::create_directories(folder / "adir");
             return folder / "adir";
         }},
        {"file is not a database",
         [&] {
             std::ofstream(folder / "garbage.db") << std::string(4096, 'G');
             return folder / "garbage.db";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before Preferences is constructed, because the error is logged while
        // opening.
        LogCapture log;
        const auto path = c.make();
        Preferences prefs(path);
        EXPECT_FALSE(prefs.persistent());
        ASSERT_FALSE(log.errors.empty());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(log.errors.front().rfind("ERROR : ", 0), 0u) << log.errors.front();
        prefs.setString("k", "v");
        EXPECT_EQ(prefs.getString("k"), "v");
    }
    // The garbage file is left as it was.
    EXPECT_EQ(std::filesystem::file_size(folder / "garbage.db"), 4096u);
}

}  // namespace
}  // namespace dd
