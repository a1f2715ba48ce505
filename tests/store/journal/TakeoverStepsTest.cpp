// A run taken over by a spare PC, step by step: the real take-over, recovery, journal writes and
// finish, each program on a thread of its own, are made to take their file steps (store/
// FileSteps.h) one at a time in every order there is, and to end (as a program killed) between
// any two of them. Each order is run from a fresh folder. The orders are enumerated by a search
// in depth that skips an order differing from one already run only in two neighbouring steps
// that do not touch a common name, or only read it (a sleep set): such orders leave the same
// files. At the end of each order, once every program still alive has ended and each PC has
// started again (its recovery), the run has exactly one line in its results file and no journal
// is left.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/formats/Journal.h"
#include "core/quiz/Texts.h"
#include "store/FileSteps.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/Resume.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion::testing_support {
namespace {

// One step as the search tells steps apart: whose, and the names it touches.
struct Pending {
    std::string what;
    std::vector<std::string> names;  // file names without the folder; "*" for the folder's list
    bool changes = false;
};

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Whether two steps of different programs may be swapped without a difference on disk.
bool Independent(const Pending& a, const Pending& b) {
    if (!a.changes && !b.changes) return true;
    for (const std::string& x : a.names)
        for (const std::string& y : b.names)
            if (x == y || (x == "*" && b.changes) || (y == "*" && a.changes)) return false;
    return true;
}

// The programs of one order, each a function on its thread; their steps wait for the search's
// turn. Steps of a thread no program started (a journal's writer) are its program's: only one
// program runs at a time.
class Stepper {
  public:
    // `unseen`: whether a program's step is one no other program can tell from not yet taken
    // (on names no other program touches while the orders run); it is no point of choice.
    Stepper(int programs, std::function<bool(int, const Pending&)> unseen)
        : unseen_(std::move(unseen)), pending_(programs), done_(programs), dead_(programs) {}

    // The watcher's side: called on the thread taking `step`.
    bool Step(const step::Step& s) {
        std::unique_lock guard(mutex_);
        if (!scheduling_) return true;
        const int who = Whose();
        if (dead_[who]) return false;
        Pending p{std::string(s.what), {NameOf(s.path)}, s.changes};
        if (!s.other.empty()) p.names.push_back(NameOf(s.other));
        if (s.what == "ListFolder") p.names = {"*"};
        if (unseen_(who, p)) return true;
        if (pending_[who]) twoAtOnce_ = true;
        pending_[who] = std::move(p);
        turn_ = -1;
        changed_.notify_all();
        changed_.wait(guard, [&] { return turn_ == who; });
        pending_[who].reset();
        if (dying_ == who) {
            dead_[who] = true;
            return false;
        }
        return true;
    }

    // Starts the programs; returns once each waits at its first step or has ended.
    void Begin(std::vector<std::function<void()>> programs) {
        std::unique_lock guard(mutex_);
        scheduling_ = true;
        for (size_t i = 0; i < programs.size(); ++i) {
            turn_ = int(i);
            threads_.emplace_back([this, i, body = std::move(programs[i])] {
                {
                    std::lock_guard g(mutex_);
                    owners_[std::this_thread::get_id()] = int(i);
                }
                body();
                std::lock_guard g(mutex_);
                // Its threads have ended (a journal's writer with its journal): their ids may
                // be given to new threads.
                std::erase_if(owners_, [&](const auto& owner) { return owner.second == int(i); });
                done_[i] = true;
                turn_ = -1;
                changed_.notify_all();
            });
            changed_.wait(guard, [&] { return turn_ == -1; });
        }
    }

    // The programs that can take a step now, with the step each will take.
    std::vector<std::pair<int, Pending>> Ready() {
        std::lock_guard guard(mutex_);
        std::vector<std::pair<int, Pending>> ready;
        for (size_t i = 0; i < pending_.size(); ++i)
            if (!done_[i] && pending_[i]) ready.emplace_back(int(i), *pending_[i]);
        return ready;
    }

    // Program `who` takes its step (or, with `die`, ends before it, as a program killed, and
    // runs out with every later step refused); returns once it waits at its next step or ended.
    void Run(int who, bool die) {
        std::unique_lock guard(mutex_);
        if (die) dying_ = who;
        turn_ = who;
        changed_.notify_all();
        changed_.wait(guard, [&] { return turn_ == -1 && (!dead_[who] || done_[who]); });
        dying_ = -1;
    }

    // Waits for every thread; the steps from here on are not held.
    void End() {
        for (std::thread& t : threads_) t.join();
        std::lock_guard guard(mutex_);
        scheduling_ = false;
    }

    bool TwoAtOnce() const { return twoAtOnce_; }

  private:
    int Whose() {
        const auto id = std::this_thread::get_id();
        if (auto it = owners_.find(id); it != owners_.end()) return it->second;
        // A thread of the program whose turn it is (its journal's writer).
        owners_[id] = turn_;
        return turn_;
    }

    std::function<bool(int, const Pending&)> unseen_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool scheduling_ = false;
    int turn_ = -1;
    int dying_ = -1;
    bool twoAtOnce_ = false;
    std::vector<std::optional<Pending>> pending_;
    std::vector<bool> done_;
    std::vector<bool> dead_;
    std::map<std::thread::id, int> owners_;
    std::vector<std::thread> threads_;
};

const Registration kTeam{"Петров Илья, Орлова Вера", "8", "27"};
const RunState kAtStage5{"5", "00:12:30", std::string(kNoteEarly)};
const RunState kAtStage6{"6", "00:14:10", std::string(kNoteEarly)};
constexpr char kFirstPc[] = "pc-a";

// The first PC's program during the orders: started again after it was killed (its recovery),
// alive (one more answer and its way out), or dead until the end (when it starts again).
enum class First { Restarting, Alive, Dead };

struct Scenario {
    const char* name;
    First first;
    int spares;
    bool deaths;  // whether every program may also be ended between any two of its steps
    // Whether a spare's way out with the run's line is among the steps ordered; else it comes
    // after them (the orders that matter there are a spare's against the first PC's).
    bool sparesLeaveInOrder = true;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// What one order left, told when it is not what it must be.
struct Verdict {
    int lines = 0;
    std::vector<std::string> journals;
    std::string outcomes;
};

class Order {
  public:
    Order(const Scenario& scenario, Stepper& stepper) : scenario_(scenario), stepper_(stepper) {}

    // The folder as the order begins: the first PC's run on stage 5, its journal old enough to
    // be offered, each spare showing the offer.
    void SetUp() {
        auto first = std::make_unique<RunJournal>(".", kFirstPc, [] { return 1; });
        first->Start(kTeam, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
        first->Update(kAtStage5, "00:12:45");
        first->Flush();
        stem_ = JournalStem(kFirstPc, RunIdText(1));
        if (scenario_.first == First::Alive)
            first_ = std::move(first);
        else
            first.reset();  // killed: its journal stays, its lock is free
        for (int i = 0; i < scenario_.spares; ++i) {
            const std::string host = "spare" + std::to_string(i + 1);
            std::vector<InterruptedRun> offers =
                FindInterruptedRuns(".", host, std::chrono::seconds(0));
            ASSERT_EQ(offers.size(), 1u);
            offers_.push_back(std::move(offers[0]));
        }
    }

    std::vector<std::function<void()>> Programs() {
        std::vector<std::function<void()>> programs;
        if (scenario_.first == First::Alive) {
            programs.push_back([this] {
                // One more answer, then the way out (as the screens leave: Leaving).
                first_->Update(kAtStage6, "00:14:20");
                first_->Flush();
                if (first_->BeforeSave(kTeam, kAtStage6)) Save(kTeam, kAtStage6, "pc-a saved");
                first_->Finish();
                first_.reset();
            });
        } else if (scenario_.first == First::Restarting) {
            programs.push_back([this] {
                for (const RecoveredRun& r : RecoverJournals(".", kFirstPc))
                    Note("pc-a recovery " + std::to_string(int(r.outcome)));
            });
        }
        for (int i = 0; i < scenario_.spares; ++i)
            programs.push_back([this, i] {
                const std::string host = "spare" + std::to_string(i + 1);
                auto spare = std::make_unique<RunJournal>(".", host, [i] { return 100 + i; });
                const InterruptedRun& offer = offers_[i];
                const TakeoverResult taken =
                    spare->TakeOver(offer.stem, offer.record, offer.resultsBefore);
                Note(host + " takeover " + std::to_string(int(taken.outcome)));
                if (taken.outcome != TakeoverResult::Outcome::Taken) return;
                spare->Flush();
                if (!scenario_.sparesLeaveInOrder) {
                    std::lock_guard guard(notes_);
                    leaving_.push_back(std::move(spare));
                    return;
                }
                Leave(*spare, host);
            });
        return programs;
    }

    // Every PC starts again (the spares first), then the folder is judged.
    Verdict Judge() {
        for (size_t i = 0; i < leaving_.size(); ++i) Leave(*leaving_[i], "a spare");
        leaving_.clear();
        for (InterruptedRun& offer : offers_) UnlockFile(&offer.lock, false);
        for (int i = 0; i < scenario_.spares; ++i)
            RecoverJournals(".", "spare" + std::to_string(i + 1));
        RecoverJournals(".", kFirstPc);
        Verdict verdict;
        std::string text = testsupport::ReadBytes("res_27.txt");
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
            ++verdict.lines;
        for (const auto& e : std::filesystem::directory_iterator("."))
            if (const std::string name = testsupport::Utf8(e.path().filename());
                name.ends_with(".run") || name.ends_with(".run.tmp"))
                verdict.journals.push_back(name);
        std::lock_guard guard(notes_);
        verdict.outcomes = outcomes_;
        return verdict;
    }

  private:
    void Leave(RunJournal& spare, const std::string& host) {
        const RunState& run = offers_[0].record.run;
        if (spare.BeforeSave(kTeam, run)) Save(kTeam, run, host + " saved");
        spare.Finish();
    }
    void Save(const Registration& who, const RunState& run, const std::string& note) {
        try {
            step::SaveResult(who, run);
            Note(note);
        } catch (const IoFailure&) {
        }
    }
    void Note(const std::string& text) {
        std::lock_guard guard(notes_);
        outcomes_ += text + "; ";
    }

    const Scenario& scenario_;
    Stepper& stepper_;
    std::string stem_;
    std::unique_ptr<RunJournal> first_;
    std::vector<InterruptedRun> offers_;
    std::vector<std::unique_ptr<RunJournal>> leaving_;  // spares that took the run, to leave
    std::mutex notes_;
    std::string outcomes_;
};

// One choice at a point of an order: a program's step, or its end before the step.
struct Choice {
    int who = 0;
    bool die = false;
    Pending step;
};

struct Point {
    std::vector<Choice> choices;
    std::vector<Choice> asleep;  // choices whose orders were run from an earlier point
    size_t chosen = 0;
    std::vector<size_t> tried;
};

bool Same(const Choice& a, const Choice& b) { return a.who == b.who && a.die == b.die; }
bool Contains(const std::vector<Choice>& set, const Choice& c) {
    for (const Choice& x : set)
        if (Same(x, c)) return true;
    return false;
}
bool LockStep(const Pending& p) {
    return p.what == "LockFile" || p.what == "CreateLockedFile" || p.what == "UnlockFile";
}
// A program's end changes nothing on disk but its locks, which the system lets go of.
bool Commute(const Choice& a, const Choice& b) {
    if (a.who == b.who) return false;
    if (a.die && b.die) return true;
    if (a.die) return !LockStep(b.step);
    if (b.die) return !LockStep(a.step);
    return Independent(a.step, b.step);
}

struct Search {
    long orders = 0;
    std::optional<std::string> fault;  // the first order that broke the rule, told
};

// Runs every order of `scenario`, stopping at the first that leaves the run without exactly one
// line or leaves a journal.
Search RunEveryOrder(const Scenario& scenario) {
    Search search;
#ifndef _WIN32
    // Each order's folder in memory where the system has a memory file system: what is tested is
    // the order of the steps, not the disk, and a disk's flushes would make the orders take hours.
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    struct Restore {
        bool had;
        std::string value;
        ~Restore() { had ? setenv("TMPDIR", value.c_str(), 1) : unsetenv("TMPDIR"); }
    } restore{before != nullptr, kept};
#endif
    std::vector<Point> points;  // the order being run: the choices made so far
    for (;;) {
        testsupport::ScratchDir folder;
        const int firsts = scenario.first == First::Dead ? 0 : 1;
        Stepper stepper(firsts + scenario.spares, [&scenario, firsts](int who, const Pending& p) {
            for (const std::string& name : p.names) {
                // A mark's scratch copy is its writer's alone (named after the writer's run).
                if (name.ends_with(".mark") || name.ends_with(".mark.tmp")) continue;
                // A spare's own run files: before its mark no program knows of them, and after
                // it the first PC's only look at them, once the spare has left its run.
                if (!scenario.sparesLeaveInOrder && who >= firsts &&
                    name.starts_with(".erudion-spare" + std::to_string(who - firsts + 1) + "-"))
                    continue;
                return false;
            }
            return true;
        });
        step::Watch([&stepper](const step::Step& s) { return stepper.Step(s); });
        std::string told;
        {
            Order order(scenario, stepper);
            order.SetUp();
            stepper.Begin(order.Programs());
            for (size_t depth = 0;; ++depth) {
                const auto ready = stepper.Ready();
                if (ready.empty()) break;
                if (depth == points.size()) {
                    Point point;
                    for (const auto& [who, p] : ready) {
                        point.choices.push_back({who, false, p});
                        if (scenario.deaths) point.choices.push_back({who, true, p});
                    }
                    if (depth > 0) {
                        const Point& parent = points[depth - 1];
                        const Choice& made = parent.choices[parent.chosen];
                        std::vector<Choice> before = parent.asleep;
                        for (size_t t : parent.tried) before.push_back(parent.choices[t]);
                        for (const Choice& c : before)
                            if (Commute(c, made) && Contains(point.choices, c))
                                point.asleep.push_back(c);
                    }
                    point.chosen = point.choices.size();
                    for (size_t i = 0; i < point.choices.size(); ++i)
                        if (!Contains(point.asleep, point.choices[i])) {
                            point.chosen = i;
                            break;
                        }
                    if (point.chosen == point.choices.size()) {
                        // Every choice here was run from an earlier point: nothing new below.
                        points.push_back(std::move(point));
                        break;
                    }
                    points.push_back(std::move(point));
                }
                const Choice& c = points[depth].choices[points[depth].chosen];
                stepper.Run(c.who, c.die);
                told += (c.die ? "end " : "") + std::to_string(c.who) + ":" + c.step.what + " " +
                        c.step.names[0] + "\n";
            }
            // Let whatever still waits run out (an order cut short where nothing new lies below).
            for (auto ready = stepper.Ready(); !ready.empty(); ready = stepper.Ready())
                stepper.Run(ready[0].first, false);
            stepper.End();
            step::Watch({});
            const Verdict verdict = order.Judge();
            if (++search.orders % 2000 == 0) std::cerr << search.orders << " orders\n";
            if (stepper.TwoAtOnce()) told = "two steps of one program at once\n" + told;
            if (verdict.lines != 1 || !verdict.journals.empty() || stepper.TwoAtOnce()) {
                std::string files;
                for (const std::string& j : verdict.journals) files += j + " ";
                search.fault = std::to_string(verdict.lines) + " lines, journals left: " + files +
                               "\n" + verdict.outcomes + "\n" + told;
                return search;
            }
        }
        // The next order: the deepest point with a choice not yet run.
        while (!points.empty()) {
            Point& p = points.back();
            if (p.chosen < p.choices.size()) p.tried.push_back(p.chosen);
            size_t next = p.choices.size();
            for (size_t i = 0; i < p.choices.size(); ++i) {
                bool tried = false;
                for (size_t t : p.tried) tried = tried || t == i;
                if (!tried && !Contains(p.asleep, p.choices[i])) {
                    next = i;
                    break;
                }
            }
            if (next < p.choices.size()) {
                p.chosen = next;
                break;
            }
            points.pop_back();
        }
        if (points.empty()) return search;
    }
}

class TakeoverSteps : public ::testing::TestWithParam<Scenario> {};

TEST_P(TakeoverSteps, EveryOrderOfTheStepsLeavesTheRunExactlyOneLine) {
    const Search search = RunEveryOrder(GetParam());
    std::cout << GetParam().name << ": " << search.orders << " orders" << std::endl;
    EXPECT_FALSE(search.fault) << *search.fault;
}

// Under Wine each file step costs many times what it costs on Linux: the Windows build orders the
// scenario of the fault and one with deaths; the Linux build orders them all.
INSTANTIATE_TEST_SUITE_P(Scenarios, TakeoverSteps,
                         ::testing::Values(
#ifdef _WIN32
                             Scenario{"FirstRestartingOneSpare", First::Restarting, 1, false},
                             Scenario{"FirstAliveOneSpareEitherKilled", First::Alive, 1, true}
#else
        Scenario{"FirstRestartingOneSpareEitherKilled", First::Restarting, 1, true},
        Scenario{"FirstAliveOneSpareEitherKilled", First::Alive, 1, true},
        Scenario{"TwoSparesEitherKilled", First::Dead, 2, true},
        Scenario{"FirstRestartingTwoSpares", First::Restarting, 2, false, false}
#endif
                             ),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace erudion::testing_support
