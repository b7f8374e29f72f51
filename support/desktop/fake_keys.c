/* Types keys into a KWin Wayland session through KWin's fake-input protocol
 * (org_kde_kwin_fake_input), as the desktop tests' keyboard there: KWin hands
 * them to the window that has the focus, as keys from a real keyboard.
 *
 *     fake_keys KEY...     e.g. fake_keys a l i e n alt+d Return click:120,400
 *
 * A KEY is a letter, a digit, space, Return, Escape or Tab, optionally after
 * alt+, shift+ or ctrl+ (a capital letter is Shift and the letter), or
 * click:X,Y, a click of the left button at X,Y of the screen. Each key
 * is pressed and released, its modifiers held around it, in the order given,
 * on the one connection to WAYLAND_DISPLAY; the program ends once KWin has
 * taken them all. Exit status 1 when KWin offers no fake input or a key has
 * no name here. KWin offers the protocol to this client only where it checks
 * no permissions (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, as the harness starts
 * it). */
#include <ctype.h>
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

/* Row by row as on a US keyboard, the evdev code of each letter and digit. */
static const char* const rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
static const int row_start[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};

static int code_of(const char* name) {
    static const struct {
        const char* name;
        int code;
    } named[] = {
        {"Return", KEY_ENTER}, {"Escape", KEY_ESC}, {"Tab", KEY_TAB}, {"space", KEY_SPACE}};
    for (size_t i = 0; i < sizeof named / sizeof named[0]; i++)
        if (strcmp(name, named[i].name) == 0)
            return named[i].code;
    if (strlen(name) != 1)
        return -1;
    for (size_t row = 0; row < sizeof rows / sizeof rows[0]; row++) {
        const char* at = strchr(rows[row], tolower((unsigned char)name[0]));
        if (at)
            return row_start[row] + (int)(at - rows[row]);
    }
    return -1;
}

static void key(int code, int pressed) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)code, pressed ? 1 : 0);
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_keys: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "fake_keys: the compositor offers no org_kde_kwin_fake_input v4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Quennet desktop tests", "typing keys");
    for (int i = 1; i < argc; i++) {
        double x, y;
        if (sscanf(argv[i], "click:%lf,%lf", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, 1);
            org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, 0);
            wl_display_roundtrip(display);
            continue;
        }
        int modifiers[4], held = 0;
        const char* rest = argv[i];
        for (;;) {
            if (strncmp(rest, "alt+", 4) == 0)
                modifiers[held++] = KEY_LEFTALT, rest += 4;
            else if (strncmp(rest, "shift+", 6) == 0)
                modifiers[held++] = KEY_LEFTSHIFT, rest += 6;
            else if (strncmp(rest, "ctrl+", 5) == 0)
                modifiers[held++] = KEY_LEFTCTRL, rest += 5;
            else
                break;
            if (held == 3)
                break;
        }
        const int code = code_of(rest);
        if (code < 0) {
            fprintf(stderr, "fake_keys: no key named %s\n", argv[i]);
            return 1;
        }
        if (strlen(rest) == 1 && isupper((unsigned char)rest[0]))
            modifiers[held++] = KEY_LEFTSHIFT;
        for (int m = 0; m < held; m++)
            key(modifiers[m], 1);
        key(code, 1);
        key(code, 0);
        for (int m = held - 1; m >= 0; m--)
            key(modifiers[m], 0);
        wl_display_roundtrip(display);
    }
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
