// A plain X client for the exam-mode tests, made with xcb alone:
//   dock X Y WIDTH HEIGHT   a panel: a dock-type window there, reserving the screen's edge (a strut
//                           at the top or the bottom, whichever it touches), filled with green;
//   pushy                   an ordinary window that raises itself and asks to be made active
//                           every 200 ms, filled with red.
// It prints its window id once the window is mapped, then runs until it is killed.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

int main(int argc, char** argv) {
    const int dock = argc == 6 && strcmp(argv[1], "dock") == 0;
    const int pushy = argc == 2 && strcmp(argv[1], "pushy") == 0;
    if (!dock && !pushy) {
        fprintf(stderr, "usage: %s dock X Y WIDTH HEIGHT | pushy\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int x = dock ? atoi(argv[2]) : 100, y = dock ? atoi(argv[3]) : 100;
    const int w = dock ? atoi(argv[4]) : 300, h = dock ? atoi(argv[5]) : 200;
    const uint32_t pixel = dock ? 0x00c000 : 0xe00000;
    const uint32_t values[] = {pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const xcb_window_t win = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, (int16_t)x, (int16_t)y,
                      (uint16_t)w, (uint16_t)h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char* name = dock ? "test-dock" : "test-pushy";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)strlen(name), name);
    // A position of the program's own, which the window manager keeps.
    uint32_t hints[18] = {0};
    hints[0] = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
    hints[1] = (uint32_t)x, hints[2] = (uint32_t)y, hints[3] = (uint32_t)w, hints[4] = (uint32_t)h;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    if (dock) {
        const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &type);
        const uint32_t strut[4] = {0, 0, y == 0 ? (uint32_t)h : 0,
                                   y == 0 ? 0 : (uint32_t)(screen->height_in_pixels - y)};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut);
    }
    xcb_map_window(c, win);
    xcb_flush(c);
    printf("0x%x\n", win);
    fflush(stdout);
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    for (;;) {
        free(xcb_poll_for_event(c));
        if (xcb_connection_has_error(c)) return 1;
        if (pushy) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, win, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_client_message_event_t m;
            memset(&m, 0, sizeof m);
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = win;
            m.type = active;
            m.data.data32[0] = 2;  // as a pager asks: the window manager does not refuse it
            m.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(
                c, 0, screen->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                (const char*)&m);
            xcb_flush(c);
        }
        usleep(200000);
    }
}
