// The first frame of the real till as the X server gets it, against the same
// window once it has settled, in the same run: whatever start-up does for
// speed, the server must never be handed a blank, grey or partial window
// first. On the desktop of support/desktop/run_in_desktop (Xvfb, openbox) the observer
// starts the till as the menu does, takes the first damage to its window as
// the first frame, stops the till there (SIGSTOP) and reads the window's
// pixels; where the window was mapped before the observer could watch it
// (the observer was slow), that damage may be a later frame, and the till
// starts again instead. Then it lets the till go on and, round by round, waits until the
// till has answered a _NET_WM_PING (its event loop has handled all that came
// before), has it repaint the whole window (an Expose) and reads the pixels
// again; the window has settled when two readings agree. The first frame
// must equal it pixel for pixel. On a difference both pictures are saved in
// ARTIFACT_DIR as PPM files.
//
//   form1_first_frame_test PATH/TO/quennet ARTIFACT_DIR
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/x11_damage.h"

namespace {

// Readings of the settling window before it is taken never to settle.
constexpr int kSettleRounds = 50;
// Starts of the till, each one the observer came too late for, before the
// test gives up.
constexpr int kStarts = 5;
// Milliseconds of the till doing nothing visible before it is taken to hang.
constexpr int kStepTimeoutMs = 60000;

// The till dies with this program (PR_SET_PDEATHSIG), so failing is exiting.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "FAIL: %s\n", message.c_str());
    std::exit(1);
}

using x11_damage::Own;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgrx;
    bool operator==(const Frame&) const = default;
};

class Observer {
public:
    Observer() {
        // New top-level windows, and the till's answers to pings (Qt sends
        // them to the root window for StructureNotify).
        const x11_damage::Display display = x11_damage::Open(
            Fail, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        connection_ = display.connection;
        root_ = display.root;
        damageNotify_ = display.damageNotify;
        netWmPid_ = display.netWmPid;
        wmProtocols_ = x11_damage::Atom(connection_, "WM_PROTOCOLS", Fail);
        netWmPing_ = x11_damage::Atom(connection_, "_NET_WM_PING", Fail);
    }
    ~Observer() {
        StopTill();
        xcb_disconnect(connection_);
    }

    // Runs the till until its window's first draw and stops it there. Where
    // the till had mapped its window before the observer could watch it, that
    // draw may have gone by unseen and a later one would pass for it: the
    // till starts afresh then, a few times at most.
    Frame FirstFrame(const char* path) {
        for (int start = 1; start <= kStarts; ++start) {
            if (std::optional<Frame> frame = TryFirstFrame(path))
                return std::move(*frame);
            std::fprintf(stderr,
                         "start %d of %d: the till's window was mapped before the observer "
                         "could watch it, so its first draw may have gone by unseen; starting "
                         "the till again\n",
                         start, kStarts);
            StopTill();
        }
        Fail("in each of " + std::to_string(kStarts) +
             " starts the till's window was mapped before the observer could watch it: its "
             "first frame went unseen");
    }

    // Lets the till go on; the window once two readings after a full
    // repaint agree.
    Frame SettledFrame() {
        kill(till_, SIGCONT);
        Frame last;
        for (int round = 0; round < kSettleRounds; ++round) {
            Ping();
            xcb_clear_area(connection_, 1, window_, 0, 0, 0, 0);
            Ping();
            Ping();
            Frame frame = Read();
            if (round > 0 && frame == last)
                return frame;
            last = std::move(frame);
        }
        Fail("the window did not settle in " + std::to_string(kSettleRounds) + " repaints");
    }

private:
    void StopTill() {
        if (till_ > 0) {
            kill(till_, SIGKILL);
            waitpid(till_, nullptr, 0);
        }
        till_ = 0;
    }

    // The till's first frame, or nothing where the observer came too late
    // to be sure of seeing it.
    std::optional<Frame> TryFirstFrame(const char* path) {
        till_ = fork();
        if (till_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        // Top-level windows that were mapped already when their Damage
        // object was made.
        std::set<xcb_window_t> late;
        while (true) {
            auto event = Next("the till to draw its window");
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                // A window already gone is none the till draws its frame into.
                if (created->parent == root_ && !created->override_redirect &&
                    x11_damage::Watch(connection_, created->window) == x11_damage::Watched::kMapped)
                    late.insert(created->window);
            } else if (type == damageNotify_) {
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
                if (!OwnedByTill(damaged->drawable))
                    continue;
                if (late.count(damaged->drawable))
                    return std::nullopt;
                kill(till_, SIGSTOP);
                window_ = damaged->drawable;
                return Read();
            }
        }
    }

    // The next event; fails when the till ends or does nothing for too long.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Next(const char* what) {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (true) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
                return Own(event);
            if (xcb_connection_has_error(connection_))
                Fail("lost the X display");
            int status = 0;
            if (waitpid(till_, &status, WNOHANG) == till_)
                Fail(std::string("the till ended while waiting for ") + what);
            if (poll(&fd, 1, kStepTimeoutMs) == 0)
                Fail(std::string("waited a minute in vain for ") + what);
        }
    }

    bool OwnedByTill(xcb_window_t window) {
        return x11_damage::OwnedBy(connection_, netWmPid_, window, till_);
    }

    // Sends the window a _NET_WM_PING and waits for the till to send it back
    // to the root window, which it does from its event loop.
    void Ping() {
        const uint32_t serial = ++pings_;
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window_;
        ping.type = wmProtocols_;
        ping.data.data32[0] = netWmPing_;
        ping.data.data32[1] = serial;
        ping.data.data32[2] = window_;
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(connection_);
        while (true) {
            auto event = Next("the till to answer a ping");
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event.get());
            if (answer->type == wmProtocols_ && answer->data.data32[0] == netWmPing_ &&
                answer->data.data32[1] == serial)
                return;
        }
    }

    Frame Read() {
        auto geometry = Own(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
        if (!geometry)
            Fail("the till's window is gone");
        Frame frame{geometry->width, geometry->height, {}};
        auto image =
            Own(xcb_get_image_reply(connection_,
                                    xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_,
                                                  0, 0, frame.width, frame.height, ~0u),
                                    nullptr));
        const std::size_t bytes = static_cast<std::size_t>(frame.width) * frame.height * 4;
        if (!image || image->depth != 24 ||
            static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != bytes)
            Fail("cannot read the pixels of a 24-bit window");
        const uint8_t* data = xcb_get_image_data(image.get());
        frame.bgrx.assign(data, data + bytes);
        for (std::size_t i = 3; i < bytes; i += 4)
            frame.bgrx[i] = 0;  // the padding byte holds nothing
        return frame;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    uint8_t damageNotify_ = 0;
    xcb_atom_t wmProtocols_ = 0;
    xcb_atom_t netWmPing_ = 0;
    xcb_atom_t netWmPid_ = 0;
    uint32_t pings_ = 0;
    pid_t till_ = 0;
};

void Save(const Frame& frame, const std::string& path) {
    if (!x11_damage::WritePpm(path, frame.width, frame.height, frame.bgrx.data()))
        Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: form1_first_frame_test PATH/TO/quennet ARTIFACT_DIR\n");
        return 2;
    }
    Frame first;
    Frame settled;
    {
        Observer observer;
        first = observer.FirstFrame(argv[1]);
        settled = observer.SettledFrame();
    }

    long differing = 0;
    if (first.width == settled.width && first.height == settled.height) {
        for (std::size_t i = 0; i < first.bgrx.size(); i += 4)
            differing += std::memcmp(&first.bgrx[i], &settled.bgrx[i], 4) != 0;
    }
    const std::string artifacts = argv[2];
    if (first.width != settled.width || first.height != settled.height || differing > 0) {
        Save(first, artifacts + "/first_frame.ppm");
        Save(settled, artifacts + "/settled_frame.ppm");
        std::fprintf(stderr,
                     "FAIL: the first frame the X server got (%dx%d) is not the settled window "
                     "(%dx%d): %ld pixels differ; both are in %s (first_frame.ppm, "
                     "settled_frame.ppm)\n",
                     first.width, first.height, settled.width, settled.height, differing,
                     artifacts.c_str());
        return 1;
    }
    std::printf("PASS: the first frame the X server got is the settled window (%dx%d)\n",
                first.width, first.height);
    return 0;
}
