// Start-up as the user sees it: the time from exec to the first draw into the
// program's window, as the X server reports it through the Damage extension,
// under a running window manager. Nothing in the programs measured takes part:
// the observer watches the root window for new top-level windows, keeps those
// whose _NET_WM_PID is the program's, and takes the first damage to one of
// them as the first frame. It then kills the program; wait4 gives the peak
// resident memory up to that moment. Where a window was mapped (or gone)
// before the observer could watch it, its first draw may have gone by
// unseen, and the round is run again. bench/run runs it on the tests' desktop
// (support/desktop/run_in_desktop), which starts with the window manager up.
//
//   first_draw_compare [--runs N] [--frames DIR] [--warm-up-bare PROGRAM]
//                      TILL BARE [LABEL=PROGRAM...]
//
// With --frames, the first frame of the last run of each program but the
// bare windows (which end themselves after their first paint) is saved as
// DIR/LABEL.ppm (the till's as DIR/till.ppm): the window's pixels as the X
// server holds them at the first draw, for comparing builds pixel by pixel.
//
// --warm-up-bare names the bare window built to start fontconfig on a second
// thread while it connects to the display. It gets rows against the bare
// window (what that overlap gives any program), and the till gets rows
// against it (the till beside a program that makes that overlap).
//
// Each round runs every program once, each round starting one program further
// along the list, so that no program always runs on another's heels (with
// two, ABBA order); the rows give each program's median and
// the median of its per-round ratios to the bare window. The till's window
// and the bare window must be of the same size. Extra programs (desktop
// calculators, earlier builds of the till) get rows without a goal.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/table.h"
#include "support/x11_damage.h"

namespace {

using bench::Fail;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpRounds = 2;
// Attempts at a round, each one the observer came too late for, before the
// benchmark gives up.
constexpr int kRoundAttempts = 5;
constexpr double kTimeGoal = 1.00;
constexpr double kMemoryGoal = 1.06;
// A program that has not drawn by then is taken to be broken.
constexpr auto kDrawTimeout = std::chrono::seconds(60);
// Lets the window manager finish with the last program's window.
constexpr auto kSettle = std::chrono::milliseconds(100);

struct Program {
    std::string label;
    std::string path;
};

struct Sample {
    double seconds = 0;
    double peakKibibytes = 0;
    int width = 0;
    int height = 0;
};

using x11_damage::Own;

class DamageObserver {
public:
    DamageObserver() {
        const x11_damage::Display display =
            x11_damage::Open(Fail, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        connection_ = display.connection;
        root_ = display.root;
        damageNotify_ = display.damageNotify;
        netWmPid_ = display.netWmPid;
        RequireWindowManager();
    }
    ~DamageObserver() { xcb_disconnect(connection_); }

    // Saves the first frame to `framePath` unless it is empty. Nothing where
    // the observer came to the program's window too late to be sure of
    // seeing its first draw.
    std::optional<Sample> Run(const std::string& program, bench::ChildOutput& output,
                              const std::string& framePath = {}) {
        Drain();
        output.Empty();
        windows_.clear();
        late_ = false;
        const auto start = Clock::now();
        const pid_t pid = bench::Spawn(program, output);
        const Window* drawn = WaitForFirstDraw(program, pid, output);
        const auto end = Clock::now();
        if (!drawn || late_) {
            kill(pid, SIGKILL);
            bench::Reap(pid);
            std::this_thread::sleep_for(kSettle);
            return std::nullopt;
        }
        Sample sample;
        sample.seconds = std::chrono::duration<double>(end - start).count();
        sample.width = drawn->width;
        sample.height = drawn->height;
        if (!framePath.empty())
            SaveFrame(drawn->id, drawn->width, drawn->height, framePath);
        kill(pid, SIGKILL);
        sample.peakKibibytes = bench::Reap(pid).peakKibibytes;
        std::this_thread::sleep_for(kSettle);
        return sample;
    }

private:
    struct Window {
        xcb_window_t id = 0;
        int width = 0;
        int height = 0;
        bool ownerKnown = false;
        bool owned = false;
        // Mapped already when its Damage object was made.
        bool late = false;
    };

    // A running window manager announces itself on the root window; the
    // desktop the program runs on has waited for it already.
    void RequireWindowManager() {
        const xcb_atom_t check = x11_damage::Atom(connection_, "_NET_SUPPORTING_WM_CHECK", Fail);
        auto reply = Own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            Fail(
                "no window manager is running on the display: run it under "
                "support/desktop/run_in_desktop");
    }

    bool OwnedBy(xcb_window_t window, pid_t pid) {
        return x11_damage::OwnedBy(connection_, netWmPid_, window, pid);
    }

    // The window's pixels as a binary PPM.
    void SaveFrame(xcb_window_t window, int width, int height, const std::string& path) {
        auto image = Own(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
            nullptr));
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        if (!image || image->depth != 24 ||
            static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != pixels * 4)
            Fail("cannot read the first frame of a 24-bit window");
        if (!x11_damage::WritePpm(path, width, height, xcb_get_image_data(image.get())))
            Fail("cannot write " + path);
    }

    // Events of the last program's windows, which are gone.
    void Drain() {
        Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // The program's window at its first draw, or null where the observer came
    // too late for it.
    const Window* WaitForFirstDraw(const std::string& program, pid_t pid,
                                   bench::ChildOutput& output) {
        const auto deadline = Clock::now() + kDrawTimeout;
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (true) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const Window* drawn = Handle(event, pid);
                std::free(event);
                if (drawn)
                    return drawn;
            }
            if (xcb_connection_has_error(connection_))
                Fail("lost the X display");
            if (poll(&fd, 1, 100) == 0) {
                // A bare window ends itself soon after its first draw, which
                // went unseen if its window was gone or mapped when watched.
                // The program is left to be reaped (WNOWAIT) by Run.
                siginfo_t ended{};
                if (waitid(P_PID, pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                    ended.si_pid == pid) {
                    if (late_)
                        return nullptr;
                    Fail(program + " ended before it drew:\n" + output.Err());
                }
                if (Clock::now() > deadline) {
                    kill(pid, SIGKILL);
                    Fail(program + " drew nothing within a minute:\n" + output.Err());
                }
            }
        }
    }

    const Window* Handle(xcb_generic_event_t* event, pid_t pid) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent != root_ || created->override_redirect)
                return nullptr;
            Window& window = windows_[created->window];
            window = {created->window, created->width, created->height};
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
            switch (x11_damage::Watch(connection_, created->window)) {
                case x11_damage::Watched::kBeforeMap:
                    break;
                case x11_damage::Watched::kMapped:
                    window.late = true;
                    break;
                case x11_damage::Watched::kGone:
                    // Whose it was can no longer be asked; the program's own,
                    // or its frame, when the program has ended already.
                    late_ = true;
                    break;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            // A program names its pid before it maps the window, and may
            // destroy the window soon after its first draw.
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
            Tracked(mapped->window, pid);
        } else if (type == damageNotify_) {
            const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            Window* window = Tracked(damaged->drawable, pid);
            if (window && window->owned) {
                late_ = window->late;
                return window;
            }
        }
        return nullptr;
    }

    // The tracked window, its owner looked up the first time.
    Window* Tracked(xcb_window_t id, pid_t pid) {
        const auto found = windows_.find(id);
        if (found == windows_.end())
            return nullptr;
        Window& window = found->second;
        if (!window.ownerKnown) {
            window.owned = OwnedBy(id, pid);
            window.ownerKnown = true;
        }
        return &window;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageNotify_ = 0;
    xcb_atom_t netWmPid_ = 0;
    std::map<xcb_window_t, Window> windows_;
    // Whether the observer came too late for the program's first draw.
    bool late_ = false;
};

std::string SizeText(const Sample& sample) {
    return std::to_string(sample.width) + "x" + std::to_string(sample.height);
}

}  // namespace

int main(int argc, char* argv[]) {
    int runs = 21;
    std::string framesDir;
    std::string warmUpBare;
    int first = 1;
    for (; argc - first > 2 && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--runs") == 0) {
            runs = std::atoi(argv[first + 1]);
        } else if (std::strcmp(argv[first], "--frames") == 0) {
            framesDir = argv[first + 1];
        } else if (std::strcmp(argv[first], "--warm-up-bare") == 0) {
            warmUpBare = argv[first + 1];
        } else {
            runs = 0;
            break;
        }
    }
    if (argc - first < 2 || runs < 1)
        Fail(
            "usage: first_draw_compare [--runs N] [--frames DIR] [--warm-up-bare PROGRAM] TILL "
            "BARE "
            "[LABEL=PROGRAM...]");
    // programs[0] is the till, programs[1] the bare window, programs[2] the
    // bare window with the warm-up if there is one.
    std::vector<Program> programs = {{"till", argv[first]}, {"bare", argv[first + 1]}};
    const std::size_t warmUp = warmUpBare.empty() ? 0 : programs.size();
    if (warmUp)
        programs.push_back({"bare window with the fontconfig warm-up", warmUpBare});
    for (int i = first + 2; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals)
            Fail(std::string("not LABEL=PROGRAM: ") + argv[i]);
        programs.push_back(
            {std::string(argv[i], static_cast<std::size_t>(equals - argv[i])), equals + 1});
    }

    DamageObserver observer;
    bench::ChildOutput output;
    // samples[program][round]
    std::vector<std::vector<Sample>> samples(programs.size());
    for (int round = -kWarmUpRounds; round < runs; ++round) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < programs.size(); ++i)
            order.push_back((i + kWarmUpRounds + round) % programs.size());
        std::vector<Sample> results(programs.size());
        const bool last = round == runs - 1;
        // A round the observer came too late for in one of its programs is run
        // again whole, so that each ratio stays within one round.
        for (int attempt = 1;; ++attempt) {
            bool seen = true;
            for (std::size_t index : order) {
                const bool bare = index == 1 || (warmUp && index == warmUp);
                const std::string frame = last && !bare && !framesDir.empty()
                                              ? framesDir + "/" + programs[index].label + ".ppm"
                                              : "";
                const std::optional<Sample> sample =
                    observer.Run(programs[index].path, output, frame);
                if (!sample) {
                    std::fprintf(stderr,
                                 "\nfirst_draw_compare: the window of %s was mapped or gone "
                                 "before it was watched, so its first draw may have gone by "
                                 "unseen; running the round again\n",
                                 programs[index].path.c_str());
                    seen = false;
                    break;
                }
                results[index] = *sample;
            }
            if (seen)
                break;
            if (attempt == kRoundAttempts)
                Fail("in " + std::to_string(kRoundAttempts) +
                     " attempts at one round the observer each time came too late for a "
                     "program's first draw");
        }
        if (SizeText(results[0]) != SizeText(results[1])) {
            Fail("the windows differ in size: till " + SizeText(results[0]) + ", bare " +
                 SizeText(results[1]));
        }
        if (round < 0)
            continue;
        for (std::size_t i = 0; i < programs.size(); ++i)
            samples[i].push_back(results[i]);
        std::fprintf(stderr, "\rfirst draw under a window manager: %d of %d", round + 1, runs);
    }
    std::fprintf(stderr, "\n");

    const std::string what = "First draw seen by the X server (Xvfb, openbox), ";
    const std::string runsText = std::to_string(runs) + " rounds";
    // The rows of program i against program floor, each round's ratio taken
    // within the round.
    const auto printRows = [&](std::size_t i, std::size_t floor, const std::string& whose,
                               double timeGoal, double memoryGoal) {
        std::vector<double> seconds, floorSeconds, secondsRatios, peak, floorPeak, peakRatios;
        for (int round = 0; round < runs; ++round) {
            const Sample& sample = samples[i][round];
            const Sample& under = samples[floor][round];
            seconds.push_back(sample.seconds);
            floorSeconds.push_back(under.seconds);
            secondsRatios.push_back(sample.seconds / under.seconds);
            peak.push_back(sample.peakKibibytes);
            floorPeak.push_back(under.peakKibibytes);
            peakRatios.push_back(sample.peakKibibytes / under.peakKibibytes);
        }
        bench::PrintRow(what + "wall time (" + runsText + ")" + whose,
                        bench::FormatSeconds(bench::Median(seconds)),
                        bench::FormatSeconds(bench::Median(floorSeconds)),
                        bench::Median(secondsRatios), timeGoal);
        bench::PrintRow(what + "peak resident memory" + whose,
                        bench::FormatKibibytes(bench::Median(peak)),
                        bench::FormatKibibytes(bench::Median(floorPeak)), bench::Median(peakRatios),
                        memoryGoal);
    };
    printRows(0, 1, "", kTimeGoal, kMemoryGoal);
    if (warmUp) {
        printRows(0, warmUp, ", against the " + programs[warmUp].label, 0, 0);
        printRows(warmUp, 1, ", the " + programs[warmUp].label + " in Quennet's column", 0, 0);
    }
    for (std::size_t i = warmUp ? warmUp + 1 : 2; i < programs.size(); ++i)
        printRows(i, 1, ", " + programs[i].label + " in Quennet's column", 0, 0);
    return 0;
}
