// What the programs that watch another program's window on an X server share
// (the first-frame test, the first-draw benchmark): a connection with the
// Damage extension that hears of new top-level windows, atoms, a Damage
// object on a window that says whether it came in time for the window's
// first draw, the _NET_WM_PID of a window, and the window's pixels written as
// a PPM picture. Failures go back to the caller, which fails in its own way.
#pragma once

#include <sys/types.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace x11_damage {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// An xcb reply or event, freed as xcb asks.
template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

using FailFunction = void (*)(const std::string&);

// The atom of `name`, or calls `fail`.
inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name, FailFunction fail) {
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE)
        fail(std::string("cannot intern ") + name);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Display {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    // The event type of a DamageNotify on this server.
    uint8_t damageNotify = 0;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
};

// Connects to $DISPLAY, sets up Damage 1.1 and selects `rootEvents` on the
// root window (SubstructureNotify, to hear of new top-level windows), or
// calls `fail`.
inline Display Open(FailFunction fail, uint32_t rootEvents) {
    Display display;
    display.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(display.connection))
        fail("cannot open the X display");
    display.root = xcb_setup_roots_iterator(xcb_get_setup(display.connection)).data->root;
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(display.connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail("the X server has no Damage extension");
    display.damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    Own(xcb_damage_query_version_reply(
        display.connection, xcb_damage_query_version(display.connection, 1, 1), nullptr));
    display.netWmPid = Atom(display.connection, "_NET_WM_PID", fail);
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(display.connection);
    return display;
}

// How a window stood when its Damage object came into being.
enum class Watched {
    // Not mapped: nothing drawn into it has shown, so every draw is reported.
    kBeforeMap,
    // Mapped already: its first draw may be past, unreported.
    kMapped,
    // Destroyed already.
    kGone,
};

// Creates a Damage object on `window`. The observer hears of a new window
// only after the fact, and its owner may map it and draw into it before the
// observer gets round to this (a descheduled observer on a loaded machine),
// so the window's state is read with the server grabbed around both
// requests: no other client acts in between.
inline Watched Watch(xcb_connection_t* connection, xcb_window_t window) {
    xcb_grab_server(connection);
    const xcb_void_cookie_t created = xcb_damage_create_checked(
        connection, xcb_generate_id(connection), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const xcb_get_window_attributes_cookie_t state = xcb_get_window_attributes(connection, window);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    xcb_generic_error_t* stateError = nullptr;
    auto attributes = Own(xcb_get_window_attributes_reply(connection, state, &stateError));
    std::free(stateError);
    auto createError = Own(xcb_request_check(connection, created));
    if (!attributes || createError)
        return Watched::kGone;
    return attributes->map_state == XCB_MAP_STATE_UNMAPPED ? Watched::kBeforeMap : Watched::kMapped;
}

// Whether the window's _NET_WM_PID (atom `netWmPid`) is `pid`.
inline bool OwnedBy(xcb_connection_t* connection, xcb_atom_t netWmPid, xcb_window_t window,
                    pid_t pid) {
    auto reply = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<uint32_t*>(xcb_get_property_value(reply.get())) ==
               static_cast<uint32_t>(pid);
}

// Writes pixels of a 24-bit window (B, G, R and a pad byte each) as a binary
// PPM; whether it could.
inline bool WritePpm(const std::string& path, int width, int height, const uint8_t* bgrx) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (std::size_t i = 0; i < pixels; ++i)
        ppm += {char(bgrx[4 * i + 2]), char(bgrx[4 * i + 1]), char(bgrx[4 * i])};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(ppm.data(), 1, ppm.size(), file) == ppm.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace x11_damage
